#include "json_metadata/trim_white_space.h"

#include <cstddef>

#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace tv::json_metadata {

namespace {

// Length of the White_Space character starting at `pos`, or 0 when there is none.
size_t whiteSpaceAt(std::string_view text, size_t pos) {
  const unicode::DecodedChar decoded = unicode::decodeUtf8(text, pos);
  return decoded.length != 0 && unicode::isWhiteSpace(decoded.codePoint) ? decoded.length : 0;
}

// Length of the White_Space character ending just before `end`, or 0 when there is none.
size_t whiteSpaceBefore(std::string_view text, size_t end) {
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, end);
  return decoded.length != 0 && unicode::isWhiteSpace(decoded.codePoint) ? decoded.length : 0;
}

// An ASCII byte that is not White_Space (one of TAB to CR, or the space).
bool isAsciiNotWhiteSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x80 && byte != ' ' && (byte < '\t' || byte > '\r');
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
  // Most texts start and end with a bracket.
  if (!text.empty() && isAsciiNotWhiteSpace(text.front()) && isAsciiNotWhiteSpace(text.back())) {
    return text;
  }
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t length = whiteSpaceAt(text, begin);
    if (length == 0) break;
    begin += length;
  }
  size_t end = text.size();
  while (end > begin) {
    const size_t length = whiteSpaceBefore(text.substr(begin), end - begin);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tv::json_metadata
