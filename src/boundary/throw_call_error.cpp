#include "boundary/throw_call_error.h"

namespace tv::boundary {

namespace {

// Reads the caught exception and releases its reference; null when it cannot be read.
napi_value takeHostException(napi_env env, napi_ref reference) {
  napi_value value = nullptr;
  if (napi_get_reference_value(env, reference, &value) != napi_ok) value = nullptr;
  napi_delete_reference(env, reference);
  return value;
}

bool isErrorObject(napi_env env, napi_value value) {
  bool isError = false;
  return value != nullptr && napi_is_error(env, value, &isError) == napi_ok && isError;
}

void throwNewError(napi_env env, std::string_view code, std::string_view message) {
  napi_value codeText = nullptr;
  napi_value messageText = nullptr;
  napi_value thrown = nullptr;
  if (napi_create_string_utf8(env, code.data(), code.size(), &codeText) != napi_ok) return;
  if (napi_create_string_utf8(env, message.data(), message.size(), &messageText) != napi_ok) {
    return;
  }
  if (napi_create_error(env, codeText, messageText, &thrown) != napi_ok) return;
  napi_throw(env, thrown);
}

// An exception already pending in the host is thrown again, and stays the call's outcome.
bool rethrowPending(napi_env env) {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok || !pending) return false;
  napi_value exception = nullptr;
  if (napi_get_and_clear_last_exception(env, &exception) == napi_ok) napi_throw(env, exception);
  return true;
}

}  // namespace

void throwCallError(napi_env env, const CallError& error) {
  // The reference is released on every path, even when the caught value is not thrown.
  napi_value caught = error.hostException ? takeHostException(env, error.hostException) : nullptr;

  if (error.status == StatusCode::PendingException) return;

  if (rethrowPending(env)) return;

  if (isErrorObject(env, caught)) {
    napi_throw(env, caught);
    return;
  }
  throwNewError(env, statusCodeText(error.status), error.message);
}

void throwNativeFailure(napi_env env, std::string_view code, std::string_view message) noexcept {
  if (!rethrowPending(env)) throwNewError(env, code, message);
}

}  // namespace tv::boundary
