#pragma once
// The bytes of a host string, read in two steps (length, then content).

#include <node_api.h>

#include <string>

#include "base/result.h"

namespace tv::boundary {

// Exactly the bytes the host reports as written: embedded NUL characters are kept, no
// terminator is searched for, there is no length limit and the UTF-8 is taken as it is.
// Fails with the status of whichever read failed (napi_string_expected for a non-string).
Result<std::string, napi_status> readHostString(napi_env env, napi_value value);

}  // namespace tv::boundary
