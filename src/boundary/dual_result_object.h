#pragma once
// The dual call's result object, apart from its texts: the benchmark's build of the add-on puts
// a file of its own in place of dual_result_object.cpp to measure the call without it.

#include <node_api.h>

#include "boundary/call_error.h"

namespace tv::boundary {

// A plain object whose own enumerable data properties are the strings `masked` and then
// `raw`, made by this environment's factory function.
CallResult<napi_value> makeDualResultObject(napi_env env, napi_value masked, napi_value raw);

}  // namespace tv::boundary
