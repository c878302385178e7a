#include "boundary/module_pin.h"

#include <atomic>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#elif defined(__APPLE__)
#include <dlfcn.h>
#endif

namespace tv::boundary {

namespace {

#if defined(_WIN32) || defined(__APPLE__)
// Any address inside this module names it to the loader.
const char kModuleAnchor = 0;
#endif

void pinOnce() {
#if defined(_WIN32)
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&kModuleAnchor), &module);
#elif defined(__APPLE__)
  Dl_info info{};
  if (dladdr(&kModuleAnchor, &info) != 0 && info.dli_fname != nullptr) {
    // The handle is never closed: it is the reference that keeps the bundle loaded.
    dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
#endif
  // ELF: the module is linked with -z nodelete, so the loader never unmaps it.
}

}  // namespace

void pinModuleForProcess() {
  static std::atomic<bool> pinned{false};
  if (!pinned.exchange(true, std::memory_order_acq_rel)) pinOnce();
}

}  // namespace tv::boundary
