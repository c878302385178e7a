/*
 * Maps host status numbers to StatusCode kinds and kinds to their texts. Both directions stop at
 * the same last known number, so a number outside 0 to 22 becomes Unknown, whose text is
 * "Unknown".
 */
#include "boundary/status_code.h"

#include <array>

namespace tv::boundary {

namespace {

// Sizes the table below: raising it without adding a text still compiles and leaves an empty text
// at the end.
constexpr int kLastKnownStatus = static_cast<int>(StatusCode::NoExternalBuffersAllowed);

// Indexed by status number.
constexpr std::array<std::string_view, kLastKnownStatus + 1> kCodeTexts = {
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
};

}  // namespace

StatusCode statusCodeOf(int statusNumber) {
  if (statusNumber < 0 || statusNumber > kLastKnownStatus) return StatusCode::Unknown;
  return static_cast<StatusCode>(statusNumber);
}

// Unknown is 65535, far past the 23 entries, so it takes the fallback.
std::string_view statusCodeText(StatusCode code) {
  const auto index = static_cast<uint32_t>(code);
  return index < kCodeTexts.size() ? kCodeTexts[index] : "Unknown";
}

}  // namespace tv::boundary
