/*
 * Evaluates the empty-width assertions at a byte position, with word boundaries decided by
 * comparing the characters on either side of it.
 */
#include "regex/text_input.h"

namespace tv::regex {

bool wordCharacterBefore(std::string_view text, size_t pos) {
  if (pos == 0) return false;
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  // An ASCII byte is never part of a longer UTF-8 sequence, so it needs no decoding backwards.
  if (byte < 0x80) return isWordCharacter(byte);
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, pos);
  return decoded.length != 0 && isWordCharacter(decoded.codePoint);
}

bool wordCharacterAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return false;
  return isWordCharacter(charAt(text, pos).codePoint);
}

bool assertionHolds(Assertion assertion, std::string_view text, size_t pos) {
  switch (assertion) {
    case Assertion::BeginText:
      return pos == 0;
    case Assertion::EndText:
      return pos == text.size();
    case Assertion::BeginLine:
      // Testing pos == 0 first keeps text[pos - 1] inside the text.
      return pos == 0 || text[pos - 1] == '\n';
    case Assertion::EndLine:
      return pos == text.size() || text[pos] == '\n';
    case Assertion::WordBoundary:
      // In "ab c", position 2 has b before and a space after: a boundary.
      return wordCharacterBefore(text, pos) != wordCharacterAt(text, pos);
    case Assertion::NotWordBoundary:
      return wordCharacterBefore(text, pos) == wordCharacterAt(text, pos);
  }
  return false;
}

}  // namespace tv::regex
