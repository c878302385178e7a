#pragma once
// Raises a CallError in the host: the exception already pending wins, then a caught host
// error, then a new Error carrying the code text and the message.

#include <node_api.h>

#include "boundary/call_error.h"

namespace tv::boundary {

void throwCallError(napi_env env, const CallError& error);

}  // namespace tv::boundary
