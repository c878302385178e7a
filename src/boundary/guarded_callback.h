#pragma once
// The wrapper every exported function is registered through. A C++ exception that unwound
// into Node-API would end the process; here it stops at the callback and becomes a host Error,
// so the caller sees a failed call and the process goes on. Inside the add-on failures are
// values; what can still be thrown is a failed allocation (std::bad_alloc) and, as a last
// resort, anything else the standard library throws.

#include <node_api.h>

#include <exception>
#include <new>
#include <string_view>

#include "boundary/throw_call_error.h"

namespace tv::boundary {

// The `code` of the Error thrown for a failed allocation, and for any other C++ exception.
inline constexpr std::string_view kOutOfMemoryCode = "OutOfMemory";
inline constexpr std::string_view kNativeExceptionCode = "NativeException";

template <napi_callback kCallback>
napi_value guardedCallback(napi_env env, napi_callback_info info) noexcept {
  try {
    return kCallback(env, info);
  } catch (const std::bad_alloc&) {
    throwNativeFailure(env, kOutOfMemoryCode, "Not enough memory to complete the call");
  } catch (const std::exception& error) {
    throwNativeFailure(env, kNativeExceptionCode, error.what());
  } catch (...) {
    throwNativeFailure(env, kNativeExceptionCode, "Unknown native exception");
  }
  return nullptr;
}

}  // namespace tv::boundary
