#pragma once
// The bytes of a host string.

#include <node_api.h>

#include <string>
#include <string_view>

#include "base/result.h"

namespace tv::boundary {

// Exactly the bytes the host reports as written: embedded NUL characters are kept, no
// terminator is searched for, there is no length limit and the UTF-8 is taken as it is.
// Fails with the status of whichever read failed (napi_string_expected for a non-string).
Result<std::string, napi_status> readHostString(napi_env env, napi_value value);

// The same bytes, read into `buffer`, whose whole size is room to write in (it only grows);
// the text is a view into it. One host call when the text fits the room, one or two more
// otherwise.
Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                         std::string& buffer);

}  // namespace tv::boundary
