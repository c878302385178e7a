// Built with MSVC only. The add-on imports Node-API from node.exe, delay-loaded
// (/DELAYLOAD:node.exe). When the delay loader is about to load that DLL, this hook hands it
// the module of the running process instead, so the functions are taken from whichever
// executable loaded the add-on, whatever its file name.
#include <windows.h>

#include <delayimp.h>

#include <cstring>

namespace {

FARPROC WINAPI useHostProcess(unsigned event, PDelayLoadInfo info) {
  if (event != dliNotePreLoadLibrary || _stricmp(info->szDll, "node.exe") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
}

}  // namespace

extern "C" const PfnDliHook __pfnDliNotifyHook2 = useHostProcess;
