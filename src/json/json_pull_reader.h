#pragma once
// Strict RFC 8259 pull reader: hands out one event per token of a single JSON value, in text
// order, and fails on anything RFC 8259 does not allow. Nesting is tracked on an explicit
// stack, so no text can exhaust the native stack whatever the nesting limit.
//
// Accepted language:
// - whitespace is space, tab, line feed and carriage return only; nothing may follow the value;
// - strings use the RFC 8259 escapes; raw bytes below 0x20 fail; a `\u` escape of a leading
//   surrogate half must be followed at once by a `\u` escape of a trailing half, any other
//   surrogate escape fails; bytes of 0x80 and above must form valid UTF-8 (invalid sequences
//   fail), so every string handed out is valid UTF-8;
// - numbers follow the RFC 8259 grammar exactly (no "01", "1.", ".5" or "+1"). A literal
//   without fraction and exponent is Uint in 0..2^64-1 and Int in -2^63..-1; "-0", other
//   integers and every literal with fraction or exponent are Double, correctly rounded. A
//   literal beyond the double range fails; one below it becomes a zero of its sign;
// - opening more than `maxNesting` arrays and objects at once fails.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_number_reader.h"

namespace tv::json {

enum class JsonEvent : uint8_t {
  BeginObject,
  EndObject,
  BeginArray,
  EndArray,
  Key,     // an object member's key; its value's events follow
  String,  // a string value
  Number,
  Bool,
  Null,
  End,    // the value is complete and only whitespace followed it
  Error,  // the text is not acceptable; every later call answers Error again
};

class JsonPullReader {
 public:
  JsonPullReader(std::string_view text, uint32_t maxNesting);

  // Starts over on another text, keeping the buffers grown so far (a reader kept from call to
  // call allocates nothing once they are large enough).
  void reset(std::string_view text);

  JsonEvent next();

  // Decoded text of the last Key or String event; valid until the next call of next(). A
  // string without escapes is a view into the input text itself.
  std::string_view stringValue() const { return string_; }

  // The last Number event's kind and value (read the member of that kind).
  NumberKind numberKind() const { return number_.kind; }
  int64_t intValue() const { return number_.intValue; }
  uint64_t uintValue() const { return number_.uintValue; }
  double doubleValue() const { return number_.doubleValue; }

  bool boolValue() const { return bool_; }

  // Consumes the rest of the value whose first event was `first`: for BeginObject or
  // BeginArray everything up to the matching end, still fully checked. False on an error.
  bool skipValue(JsonEvent first);

  // Byte offset where reading stopped (the failing position after an Error).
  size_t offset() const { return static_cast<size_t>(cur_ - begin_); }

 private:
  enum class State : uint8_t { Value, FirstItemOrEnd, FirstKeyOrEnd, AfterValue, Done, Failed };

  JsonEvent readValue();
  JsonEvent readKey();
  JsonEvent readAfterValue();
  JsonEvent open(uint8_t container, State state, JsonEvent event);
  JsonEvent close();
  JsonEvent readLiteral(std::string_view word, JsonEvent event);
  JsonEvent readNumber();
  JsonEvent fail();
  void skipWhitespace();

  const char* begin_;
  const char* cur_;
  const char* end_;
  uint32_t maxNesting_;
  State state_ = State::Value;
  std::vector<uint8_t> open_;  // container kinds of the open arrays and objects, innermost last

  std::string_view string_;
  std::string scratch_;  // decoded text of a string with escapes
  JsonNumber number_;
  bool bool_ = false;
};

}  // namespace tv::json
