#pragma once
// Raises a CallError in the host: the exception already pending wins, then a caught host
// error, then a new Error carrying the code text and the message.

#include <node_api.h>

#include <string_view>

#include "boundary/call_error.h"

namespace tv::boundary {

void throwCallError(napi_env env, const CallError& error);

// Raises a failure of the add-on itself (a failed allocation, say) with a code of its own: the
// exception already pending wins, as above. Makes no C++ allocation, so it still works when
// memory has run out.
void throwNativeFailure(napi_env env, std::string_view code, std::string_view message) noexcept;

}  // namespace tv::boundary
