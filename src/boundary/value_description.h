#pragma once
// How a rejected argument is named in an error message: its type and, where it helps, its
// text ("Number 42 ", "Object {\"a\":1}", "function parse(..) ", "Undefined").

#include <node_api.h>

#include <string>
#include <string_view>

#include "boundary/call_error.h"

namespace tv::boundary {

// The type name for a host type code; codes without a name (a BigInt, say) are "Unknown".
std::string_view typeName(napi_valuetype type);

// Fails with the napi_typeof status when the type cannot be learned; with GenericFailure
// and the caught exception when JSON.stringify throws on an object; with StringExpected
// when JSON.stringify gives no text.
CallResult<std::string> valueDescription(napi_env env, napi_value value);

}  // namespace tv::boundary
