#pragma once
// Reads the body of one JSON string literal: RFC 8259 escapes, no raw control characters,
// surrogate escapes only as complete pairs, and valid UTF-8 for every byte of 0x80 and above.
//
// Most literals are plain ASCII without escapes; that case is inline here, where the caller's
// loop keeps its pointers in registers, and everything else continues out of line.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_words.h"
#include "base/simd.h"

namespace tv::json {

namespace string_scan {

// Flags the bytes of `word` below `bound` (bound <= 0x80). A borrow can only flag bytes above
// a truly flagged one, so the lowest flag is always exact.
constexpr uint64_t bytesBelow(uint64_t word, uint8_t bound) {
  return (word - kLowBits * bound) & ~word & kHighBits;
}

constexpr uint64_t bytesEqual(uint64_t word, uint8_t value) {
  return bytesBelow(word ^ (kLowBits * value), 1);
}

inline bool isSpecial(unsigned char byte) {
  return byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80;
}

// First byte at or after `p` that ends a plain run: a quote, a backslash, a control byte or a
// non-ASCII byte; `end` when there is none. Sixteen bytes at a time, then eight (the rest of
// most keys), then one.
template <class V = simd::Native>
inline const char* findSpecial(const char* p, const char* end) {
  const auto quote = V::splat('"');
  const auto backslash = V::splat('\\');
  const auto space = V::splat(' ');
  for (; static_cast<size_t>(end - p) >= V::kBytes; p += V::kBytes) {
    const auto block = V::load(p);
    // A signed comparison: bytes of 0x80 and above are negative, so below the space too.
    const auto special = V::either(V::either(V::equal(block, quote), V::equal(block, backslash)),
                                   V::lessSigned(block, space));
    if (const uint32_t mask = V::bits(special)) return p + std::countr_zero(mask);
  }
  for (; end - p >= 8; p += 8) {
    const uint64_t word = loadWord64(p);
    const uint64_t flags = bytesEqual(word, '"') | bytesEqual(word, '\\') | bytesBelow(word, 0x20) |
                           (word & kHighBits);
    if (flags != 0) return p + (std::countr_zero(flags) >> 3);
  }
  while (p < end && !isSpecial(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// readJsonString from the first special byte `special` of the literal that starts at `cur`.
bool readFromSpecial(const char* special, const char*& cur, const char* end, std::string& scratch,
                     std::string_view& out);

}  // namespace string_scan

// `cur` is just past the opening quote. On success `cur` is past the closing quote and `out`
// holds the decoded text: a view into the input when the literal has no escapes, else a view
// of the bytes appended to `scratch` (what it held before is kept, so several literals can be
// decoded into one buffer). On failure `cur` is at the offending byte and `scratch` may have
// grown.
inline bool readJsonString(const char*& cur, const char* end, std::string& scratch,
                           std::string_view& out) {
  const char* special = string_scan::findSpecial(cur, end);
  if (special != end && *special == '"') {
    out = std::string_view(cur, static_cast<size_t>(special - cur));
    cur = special + 1;
    return true;
  }
  return string_scan::readFromSpecial(special, cur, end, scratch, out);
}

}  // namespace tv::json
