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
// non-ASCII byte; `end` when there is none. Eight bytes at a time, then one; findSpecial
// takes sixteen at a time first with SSE2 or NEON.
inline const char* findSpecialScalar(const char* p, const char* end) {
  for (; end - p >= 8; p += 8) {
    const uint64_t word = loadWord64(p);
    const uint64_t flags = bytesEqual(word, '"') | bytesEqual(word, '\\') | bytesBelow(word, 0x20) |
                           (word & kHighBits);
    if (flags != 0) return p + (std::countr_zero(flags) >> 3);
  }
  while (p < end && !isSpecial(static_cast<unsigned char>(*p))) ++p;
  return p;
}

inline const char* findSpecial(const char* p, const char* end) {
#if TV_HAVE_SSE2
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(' ');
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A signed comparison: bytes of 0x80 and above are negative, so below the space too.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                     _mm_cmplt_epi8(block, space));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(special));
    if (mask != 0) return p + std::countr_zero(mask);
  }
#elif TV_HAVE_NEON
  const uint8x16_t quote = vdupq_n_u8('"');
  const uint8x16_t backslash = vdupq_n_u8('\\');
  const int8x16_t space = vdupq_n_s8(' ');
  for (; end - p >= 16; p += 16) {
    const uint8x16_t block = vld1q_u8(reinterpret_cast<const uint8_t*>(p));
    // Signed, as above: bytes of 0x80 and above compare below the space.
    const uint8x16_t special =
        vorrq_u8(vorrq_u8(vceqq_u8(block, quote), vceqq_u8(block, backslash)),
                 vcltq_s8(vreinterpretq_s8_u8(block), space));
    const uint64_t nibbles = simd::byteNibbles(special);
    if (nibbles != 0) return p + (std::countr_zero(nibbles) >> 2);
  }
#endif
  return findSpecialScalar(p, end);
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
