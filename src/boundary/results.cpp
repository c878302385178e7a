#include "boundary/results.h"

#include <string>

#include "boundary/throw_call_error.h"

namespace tv::boundary {

namespace {

CallStatus setTextProperty(napi_env env, napi_value object, const char* name,
                           std::string_view text) {
  auto value = returnText(env, text);
  if (!value) return fail(value.error());
  napi_status status = napi_set_named_property(env, object, name, *value);
  if (status != napi_ok) {
    return callFailure(status, "Failed to set property with field `" + std::string(name) + "`");
  }
  return {};
}

}  // namespace

CallResult<napi_value> returnText(napi_env env, std::string_view text) {
  napi_value value = nullptr;
  napi_status status = napi_create_string_utf8(env, text.data(), text.size(), &value);
  if (status != napi_ok) {
    return callFailure(status, "Cannot convert the native text into a JavaScript string");
  }
  return value;
}

CallResult<napi_value> returnBoolean(napi_env env, bool value) {
  napi_value result = nullptr;
  napi_status status = napi_get_boolean(env, value, &result);
  if (status != napi_ok) {
    return callFailure(status, "Cannot convert the native boolean into a JavaScript value");
  }
  return result;
}

CallResult<napi_value> returnDualTexts(napi_env env, std::string_view masked,
                                       std::string_view raw) {
  napi_value object = nullptr;
  napi_status status = napi_create_object(env, &object);
  if (status != napi_ok) return callFailure(status);
  if (auto set = setTextProperty(env, object, "masked", masked); !set) return fail(set.error());
  if (auto set = setTextProperty(env, object, "raw", raw); !set) return fail(set.error());
  return object;
}

napi_value settleCall(napi_env env, const CallResult<napi_value>& result) {
  if (result) return *result;
  return settleCall(env, result.error());
}

napi_value settleCall(napi_env env, const CallError& error) {
  throwCallError(env, error);
  return nullptr;
}

}  // namespace tv::boundary
