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

// Room for reading host strings, reused from one to the next, each buffer's whole size room to
// write in (they only grow). The host writes the UTF-8 form of ASCII text about as fast as it
// copies it, but encodes other text character by character, while it copies text of one-byte
// characters into UTF-16 unit by unit: a text is read through its UTF-16 form, and made UTF-8
// here, when the text before it had characters beyond ASCII (texts come in streams of a kind).
struct HostTextRoom {
  std::u16string units;
  std::string bytes;
  bool throughUtf16 = false;
};

// The same bytes (a lone surrogate is U+FFFD on either path, as the host writes it), read
// through `room` and a view into it. One host call when the text fits the room, one or two more
// otherwise.
Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                         HostTextRoom& room);

}  // namespace tv::boundary
