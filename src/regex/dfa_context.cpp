/*
 * Classifies a position's neighbours, testing for a word character only when neither a text edge
 * nor a newline decides.
 */
#include "regex/dfa_context.h"

namespace tv::regex {

Context contextBefore(std::string_view text, size_t pos) {
  if (pos == 0) return AtTextStart;
  // One byte is enough: UTF-8 never has a newline byte inside a longer character.
  if (text[pos - 1] == '\n') return AfterNewline;
  return wordCharacterBefore(text, pos) ? AfterWord : AfterOther;
}

Lookahead lookaheadAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return BeforeEnd;
  if (text[pos] == '\n') return BeforeNewline;
  return wordCharacterAt(text, pos) ? BeforeWord : BeforeOther;
}

}  // namespace tv::regex
