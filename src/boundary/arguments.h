#pragma once
// Reading a callback's argument slots and converting them into native texts and numbers.

#include <node_api.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "boundary/call_error.h"
#include "host/host_string_read.h"

namespace tv::boundary {

inline constexpr size_t kMaxArgumentSlots = 5;
using ArgumentSlots = std::array<napi_value, kMaxArgumentSlots>;

// The first `slotCount` argument handles; slots the caller left empty hold undefined and
// arguments beyond the count are not read.
CallResult<ArgumentSlots> readCallArguments(napi_env env, napi_callback_info info,
                                            size_t slotCount);

// A host string's bytes; any other value is rejected with its description in the message.
CallResult<std::string> readTextArgument(napi_env env, napi_value value);

CallResult<double> readNumberArgument(napi_env env, napi_value value);

// Where a call's three entry texts are read: one room each, so that each text stays a view
// into its own room and is not copied. The call keeps them on its stack, which gives a nested
// call (from a getter the host walk meets) rooms of its own.
struct EntryTextRooms {
  host::InlineHostStringBuffer level;
  host::InlineHostStringBuffer message;
  host::InlineHostStringBuffer service;
};

// The four leading slots every serializing function shares, converted in slot order, and
// the metadata slot left as the host value it is. The texts are views into the rooms they
// were read through.
struct EntryArguments {
  std::string_view level;
  std::string_view message;
  double timestamp = 0;
  std::string_view service;
  napi_value metadata = nullptr;
};

CallResult<EntryArguments> readEntryArguments(napi_env env, napi_callback_info info,
                                              EntryTextRooms& rooms);

// The same, with the metadata slot read as JSON text after the four leading slots. The text
// lies in a buffer the calling thread reuses: it stays valid until the thread's next
// readJsonEntryArguments (no host code runs between reading it and the end of its use).
struct JsonEntryArguments {
  EntryArguments entry;
  std::string_view metadataText;
};

CallResult<JsonEntryArguments> readJsonEntryArguments(napi_env env, napi_callback_info info,
                                                      EntryTextRooms& rooms);

}  // namespace tv::boundary
