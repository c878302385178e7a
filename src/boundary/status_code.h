#pragma once
// Failure kinds of the boundary, numbered like the host's Node-API status values. The code
// text is what a caller finds in the `code` property of a thrown error.

#include <cstdint>
#include <string_view>

namespace tv::boundary {

enum class StatusCode : uint32_t {
  Ok = 0,
  InvalidArg = 1,
  ObjectExpected = 2,
  StringExpected = 3,
  NameExpected = 4,
  FunctionExpected = 5,
  NumberExpected = 6,
  BooleanExpected = 7,
  ArrayExpected = 8,
  GenericFailure = 9,
  PendingException = 10,
  Cancelled = 11,
  EscapeCalledTwice = 12,
  HandleScopeMismatch = 13,
  CallbackScopeMismatch = 14,
  QueueFull = 15,
  Closing = 16,
  BigintExpected = 17,
  DateExpected = 18,
  ArrayBufferExpected = 19,
  DetachableArraybufferExpected = 20,
  WouldDeadlock = 21,
  NoExternalBuffersAllowed = 22,
  // Any status number the table above does not know.
  Unknown = 0xFFFF,
};

// The kind of a host status number; numbers above 22 are Unknown.
StatusCode statusCodeOf(int statusNumber);

std::string_view statusCodeText(StatusCode code);

}  // namespace tv::boundary
