#include "allocation_failure_hook.h"

#include <cstddef>
#include <cstdint>
#include <new>

// The linker sends the add-on's calls of the four throwing operator new forms here
// (-Wl,--wrap=SYMBOL; the __real_ names are the originals). Only calls made by the add-on's
// own objects are sent, so allocations inside the host and the shared C++ library are untouched.
extern "C" {
void* __real__Znwm(std::size_t size);
void* __real__Znam(std::size_t size);
void* __real__ZnwmSt11align_val_t(std::size_t size, std::align_val_t alignment);
void* __real__ZnamSt11align_val_t(std::size_t size, std::align_val_t alignment);
}

namespace {

// Allocations this thread makes before the failing one; negative while disarmed.
thread_local int64_t allocationsBeforeFailure = -1;

void countAllocation() {
  if (allocationsBeforeFailure < 0) return;
  if (allocationsBeforeFailure-- == 0) throw std::bad_alloc();
}

napi_value failAllocationAfter(napi_env env, napi_callback_info info) {
  size_t count = 1;
  napi_value argument = nullptr;
  int64_t allocations = -1;
  if (napi_get_cb_info(env, info, &count, &argument, nullptr, nullptr) != napi_ok ||
      napi_get_value_int64(env, argument, &allocations) != napi_ok) {
    napi_throw_type_error(env, nullptr, "failAllocationAfter expects a number");
    return nullptr;
  }
  const bool stillToCome = allocationsBeforeFailure >= 0;
  allocationsBeforeFailure = allocations < 0 ? -1 : allocations;
  napi_value answer = nullptr;
  napi_get_boolean(env, stillToCome, &answer);
  return answer;
}

}  // namespace

extern "C" {
void* __wrap__Znwm(std::size_t size) {
  countAllocation();
  return __real__Znwm(size);
}
void* __wrap__Znam(std::size_t size) {
  countAllocation();
  return __real__Znam(size);
}
void* __wrap__ZnwmSt11align_val_t(std::size_t size, std::align_val_t alignment) {
  countAllocation();
  return __real__ZnwmSt11align_val_t(size, alignment);
}
void* __wrap__ZnamSt11align_val_t(std::size_t size, std::align_val_t alignment) {
  countAllocation();
  return __real__ZnamSt11align_val_t(size, alignment);
}
}

void registerAllocationFailureHook(napi_env env, napi_value exports) {
  napi_value function = nullptr;
  if (napi_create_function(env, "failAllocationAfter", NAPI_AUTO_LENGTH, failAllocationAfter,
                           nullptr, &function) == napi_ok) {
    napi_set_named_property(env, exports, "failAllocationAfter", function);
  }
}
