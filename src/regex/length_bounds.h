#pragma once
// Byte counts as the literal analyses add them up: a bound that may be missing (kNoBound), and
// the bytes one character of a pattern takes in the text.

#include <cstddef>
#include <cstdint>

#include "regex/program.h"

namespace tv::regex {

inline constexpr size_t kNoLengthBound = SIZE_MAX;

// a + b, or kNoLengthBound when either is or the sum overflows.
inline size_t addBounded(size_t a, size_t b) {
  return a == kNoLengthBound || b == kNoLengthBound || a + b < a ? kNoLengthBound : a + b;
}

// The UTF-8 length of `c`; kInvalidChar stands for one invalid byte.
inline size_t utf8Length(char32_t c) {
  if (c >= kInvalidChar) return 1;
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace tv::regex
