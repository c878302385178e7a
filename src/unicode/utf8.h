#pragma once
// UTF-8 helpers shared by everything that walks text by characters. The scans that take a
// back end V are built for simd::Native and simd::Portable (base/simd.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/simd.h"

namespace tv::unicode {

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

inline bool isContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

struct DecodedChar {
  char32_t codePoint;
  uint32_t length;  // bytes consumed; 0 when the bytes at the position are not valid UTF-8
};

// Decodes the character starting at byte `pos` (pos < text.size()). Rejects overlong forms,
// surrogates, values above U+10FFFF and truncated sequences by returning length 0.
inline DecodedChar decodeUtf8(std::string_view text, size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const size_t left = text.size() - pos;
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xC2) return {0, 0};
  if (b0 < 0xE0) {
    if (left < 2 || !isContinuationByte(p[1])) return {0, 0};
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (p[1] & 0x3F)), 2};
  }
  if (b0 < 0xF0) {
    if (left < 3 || !isContinuationByte(p[1]) || !isContinuationByte(p[2])) return {0, 0};
    const char32_t cp = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, 3};
  }
  if (b0 < 0xF5) {
    if (left < 4 || !isContinuationByte(p[1]) || !isContinuationByte(p[2]) ||
        !isContinuationByte(p[3])) {
      return {0, 0};
    }
    const char32_t cp =
        ((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    if (cp < 0x10000 || cp > kMaxCodePoint) return {0, 0};
    return {cp, 4};
  }
  return {0, 0};
}

// Decodes the character that ends just before byte `end` (end > 0) in valid UTF-8 text.
DecodedChar decodeUtf8Before(std::string_view text, size_t end);

bool isValidUtf8(std::string_view text);

// True when every byte is below 0x80.
template <class V = simd::Native>
bool isAscii(std::string_view text);

void appendUtf8(std::string& out, char32_t codePoint);

// Writes valid UTF-8 text as Latin-1 (one byte per character) into `out`, replacing its
// content. False, with `out` unspecified, when a character lies above U+00FF.
template <class V = simd::Native>
bool utf8ToLatin1(std::string_view text, std::string& out);

// Writes the UTF-8 form of `units` UTF-16 code units at `out`, which must have room for three
// bytes per unit; a surrogate that is not half of a pair becomes U+FFFD, as the host writes it.
// Answers the bytes written.
template <class V = simd::Native>
size_t utf16ToUtf8(const char16_t* text, size_t units, char* out);

// Number of characters of valid UTF-8 text (bytes that are not continuation bytes).
size_t countCodePoints(std::string_view text);

}  // namespace tv::unicode
