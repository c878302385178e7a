#include "regex/dfa_context.h"

#include "regex/text_input.h"
#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace tv::regex {

Context contextBefore(std::string_view text, size_t pos) {
  if (pos == 0) return kAtTextStart;
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return contextAfter(byte);
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, pos);
  return decoded.length != 0 && unicode::isWordChar(decoded.codePoint) ? kAfterWord : kAfterOther;
}

Lookahead lookaheadAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return kBeforeEnd;
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return lookaheadOf(byte);
  const TextChar c = charAt(text, pos);
  return c.codePoint != kInvalidChar && unicode::isWordChar(c.codePoint) ? kBeforeWord
                                                                         : kBeforeOther;
}

}  // namespace tv::regex
