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

void throwNewError(napi_env env, const CallError& error) {
  const std::string_view code = statusCodeText(error.status);
  napi_value codeText = nullptr;
  napi_value messageText = nullptr;
  napi_value thrown = nullptr;
  if (napi_create_string_utf8(env, code.data(), code.size(), &codeText) != napi_ok) return;
  if (napi_create_string_utf8(env, error.message.data(), error.message.size(), &messageText) !=
      napi_ok) {
    return;
  }
  if (napi_create_error(env, codeText, messageText, &thrown) != napi_ok) return;
  napi_throw(env, thrown);
}

}  // namespace

void throwCallError(napi_env env, const CallError& error) {
  // The reference is released on every path, even when the caught value is not thrown.
  napi_value caught = error.hostException ? takeHostException(env, error.hostException) : nullptr;

  if (error.status == StatusCode::PendingException) return;

  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value exception = nullptr;
    if (napi_get_and_clear_last_exception(env, &exception) == napi_ok) napi_throw(env, exception);
    return;
  }

  if (isErrorObject(env, caught)) {
    napi_throw(env, caught);
    return;
  }
  throwNewError(env, error);
}

}  // namespace tv::boundary
