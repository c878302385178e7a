#pragma once
// Reads one JSON number literal: strict RFC 8259 grammar, integer kinds where the literal is
// an integer that fits, otherwise the correctly rounded double.

#include <cstdint>

namespace tv::json {

enum class NumberKind : uint8_t { Int, Uint, Double };

struct JsonNumber {
  NumberKind kind = NumberKind::Uint;
  int64_t intValue = 0;
  uint64_t uintValue = 0;
  double doubleValue = 0;
};

enum class NumberStatus : uint8_t {
  Ok,
  Malformed,  // not the JSON number grammar
  Overflow,   // beyond the double range
};

// Reads the literal starting at `cur` (which is before `end`), advances `cur` past it.
NumberStatus readJsonNumber(const char*& cur, const char* end, JsonNumber& out);

}  // namespace tv::json
