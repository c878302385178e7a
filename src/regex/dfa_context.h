#pragma once
// What the empty-width assertions look at, as the DFAs see it: a class for the character
// before a position (the one just read) and one for the character after it (the next to be
// read). A DFA reading backwards swaps the two; the reversed program swaps its assertions.

#include <cstddef>
#include <string_view>

#include "regex/dfa_context_kinds.h"
#include "regex/syntax_tree.h"
#include "regex/text_input.h"

namespace tv::regex {

// The classes of one character (kInvalidChar for a byte that is not valid UTF-8).
inline Lookahead lookaheadOf(char32_t c) {
  return c == '\n' ? BeforeNewline : isWordCharacter(c) ? BeforeWord : BeforeOther;
}

inline Context contextAfter(char32_t c) {
  return c == '\n' ? AfterNewline : isWordCharacter(c) ? AfterWord : AfterOther;
}

inline bool holds(Assertion assertion, Context before, Lookahead after) {
  const bool wordBefore = before == AfterWord;
  const bool wordAfter = after == BeforeWord;
  switch (assertion) {
    case Assertion::BeginText:
      return before == AtTextStart;
    case Assertion::EndText:
      return after == BeforeEnd;
    case Assertion::BeginLine:
      return before == AtTextStart || before == AfterNewline;
    case Assertion::EndLine:
      return after == BeforeEnd || after == BeforeNewline;
    case Assertion::WordBoundary:
      return wordBefore != wordAfter;
    case Assertion::NotWordBoundary:
      return wordBefore == wordAfter;
  }
  return false;
}

// The class of the character that ends at `pos` (AtTextStart at 0), Unicode-aware.
Context contextBefore(std::string_view text, size_t pos);

// The class of the character that begins at `pos` (BeforeEnd at the end), Unicode-aware.
Lookahead lookaheadAt(std::string_view text, size_t pos);

}  // namespace tv::regex
