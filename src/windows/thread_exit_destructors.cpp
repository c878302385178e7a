// Built with mingw-w64 only. The destructors of thread_local objects, run when their thread
// ends. The C++ runtime of mingw-w64 runs them from its thread-detach TLS callback, which also
// releases a module reference there; a Node worker thread that had used a thread_local object
// then never finished exiting (seen under Wine). Fiber-local storage calls its callback as the
// thread ends, before the modules' thread-detach notifications, and for the main thread at
// exit; this definition takes the place of the runtime's.
#include <windows.h>

#include <cstdlib>

namespace {

// The destructors one thread registered, the latest first (destruction is in reverse order of
// construction).
struct Destructor {
  void (*destroy)(void*);
  void* object;
  Destructor* next;
};

DWORD slot = FLS_OUT_OF_INDEXES;
INIT_ONCE slotOnce = INIT_ONCE_STATIC_INIT;

void NTAPI runDestructors(void* list) {
  for (auto* entry = static_cast<Destructor*>(list); entry != nullptr;) {
    Destructor* const next = entry->next;
    entry->destroy(entry->object);
    std::free(entry);
    entry = next;
  }
}

BOOL CALLBACK allocateSlot(PINIT_ONCE, PVOID, PVOID*) {
  // The callback lives in this module: it stays loaded until the process ends (as Node keeps
  // add-ons anyway), so no thread can end after its code is gone.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&runDestructors), &self);
  slot = FlsAlloc(runDestructors);
  return slot != FLS_OUT_OF_INDEXES;
}

}  // namespace

// Called by the compiler's code the first time a thread constructs a thread_local object with
// a destructor. Non-zero when the destructor cannot be registered.
extern "C" int __cxa_thread_atexit(void (*destroy)(void*), void* object, void* /*module*/) {
  if (!InitOnceExecuteOnce(&slotOnce, allocateSlot, nullptr, nullptr)) return -1;
  auto* entry = static_cast<Destructor*>(std::malloc(sizeof(Destructor)));
  if (entry == nullptr) return -1;
  *entry = {destroy, object, static_cast<Destructor*>(FlsGetValue(slot))};
  if (!FlsSetValue(slot, entry)) {
    std::free(entry);
    return -1;
  }
  return 0;
}
