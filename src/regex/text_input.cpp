#include "regex/text_input.h"

#include "unicode/properties.h"

namespace tv::regex {

namespace {

bool isAsciiWord(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Invalid bytes and the text ends count as non-word characters.
bool wordBefore(std::string_view text, size_t pos) {
  if (pos == 0) return false;
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return isAsciiWord(byte);
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, pos);
  return decoded.length != 0 && unicode::isWordChar(decoded.codePoint);
}

bool wordAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return false;
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return isAsciiWord(byte);
  const TextChar c = charAt(text, pos);
  return c.codePoint != kInvalidChar && unicode::isWordChar(c.codePoint);
}

}  // namespace

bool assertionHolds(Assertion assertion, std::string_view text, size_t pos) {
  switch (assertion) {
    case Assertion::kBeginText:
      return pos == 0;
    case Assertion::kEndText:
      return pos == text.size();
    case Assertion::kBeginLine:
      return pos == 0 || text[pos - 1] == '\n';
    case Assertion::kEndLine:
      return pos == text.size() || text[pos] == '\n';
    case Assertion::kWordBoundary:
      return wordBefore(text, pos) != wordAt(text, pos);
    case Assertion::kNotWordBoundary:
      return wordBefore(text, pos) == wordAt(text, pos);
  }
  return false;
}

}  // namespace tv::regex
