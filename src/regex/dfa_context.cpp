#include "regex/dfa_context.h"

namespace tv::regex {

Context contextBefore(std::string_view text, size_t pos) {
  if (pos == 0) return kAtTextStart;
  if (text[pos - 1] == '\n') return kAfterNewline;
  return wordCharacterBefore(text, pos) ? kAfterWord : kAfterOther;
}

Lookahead lookaheadAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return kBeforeEnd;
  if (text[pos] == '\n') return kBeforeNewline;
  return wordCharacterAt(text, pos) ? kBeforeWord : kBeforeOther;
}

}  // namespace tv::regex
