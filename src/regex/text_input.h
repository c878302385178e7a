#pragma once
// How the engines read the text: one character at a byte position, and the empty-width
// assertions. A byte that does not start valid UTF-8 is read as kInvalidChar, one byte long.

#include <cstddef>
#include <string_view>

#include "regex/program.h"
#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace tv::regex {

struct TextChar {
  char32_t codePoint;
  uint32_t length;  // 0 at the end of the text
};

inline TextChar charAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return {0, 0};
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return {byte, 1};
  const unicode::DecodedChar decoded = unicode::decodeUtf8(text, pos);
  if (decoded.length == 0) return {kInvalidChar, 1};
  return {decoded.codePoint, decoded.length};
}

// The position after the character at `pos` (pos < text.size()).
inline size_t nextCharPosition(std::string_view text, size_t pos) {
  return pos + charAt(text, pos).length;
}

// What \b takes for a word character, in every engine: \w by the Unicode tables. A byte that
// is not valid UTF-8 (kInvalidChar) is not one, and neither is anything past the text ends.
inline bool isWordCharacter(char32_t c) {
  return c != kInvalidChar && unicode::isWordChar(c);
}

// The character that ends at `pos`, and the one that begins there.
bool wordCharacterBefore(std::string_view text, size_t pos);
bool wordCharacterAt(std::string_view text, size_t pos);

bool assertionHolds(Assertion assertion, std::string_view text, size_t pos);

}  // namespace tv::regex
