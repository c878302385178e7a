// The add-on imports Node-API from node.exe, delay-loaded (MSVC: /DELAYLOAD:node.exe;
// mingw-w64: a delay-import library). When the delay loader is about to load that DLL, this
// hook hands it the module of the running process instead, so the functions are taken from
// whichever executable loaded the add-on, whatever its file name.
#include <windows.h>

#include <delayimp.h>

#include <cstring>

namespace {

FARPROC WINAPI useHostProcess(unsigned event, PDelayLoadInfo info) {
  if (event != dliNotePreLoadLibrary || _stricmp(info->szDll, "node.exe") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
}

}  // namespace

// Declared by delayimp.h: const in MSVC's, not in mingw-w64's; decltype keeps either. Inside
// the linkage block the definition has external linkage even where the type is const.
extern "C" {
decltype(__pfnDliNotifyHook2) __pfnDliNotifyHook2 = useHostProcess;
}
