#pragma once
// Turning native results into host values, and ending a callback with its value or a throw.

#include <node_api.h>

#include <string_view>

#include "boundary/call_error.h"

namespace tv::boundary {

CallResult<napi_value> returnText(napi_env env, std::string_view text);

CallResult<napi_value> returnBoolean(napi_env env, bool value);

// The dual result object of the two texts (dual_result_object.h).
CallResult<napi_value> returnDualTexts(napi_env env, std::string_view masked, std::string_view raw);

// What a callback hands back to the host: the value, or a null handle after throwing.
napi_value settleCall(napi_env env, const CallResult<napi_value>& result);
napi_value settleCall(napi_env env, const CallError& error);

}  // namespace tv::boundary
