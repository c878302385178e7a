#pragma once
// What the empty-width assertions look at, as the DFAs see it: a class for the character
// before a position (the one just read) and one for the character after it (the next to be
// read). A DFA reading backwards swaps the two; the reversed program swaps its assertions.

#include <cstddef>
#include <string_view>

#include "regex/syntax_tree.h"
#include "regex/text_input.h"

namespace tv::regex {

enum Context : uint8_t { kAtTextStart = 0, kAfterWord = 1, kAfterNewline = 2, kAfterOther = 3 };
enum Lookahead : uint8_t { kBeforeWord = 0, kBeforeNewline = 1, kBeforeOther = 2, kBeforeEnd = 3 };

// The classes of one character (kInvalidChar for a byte that is not valid UTF-8).
inline Lookahead lookaheadOf(char32_t c) {
  return c == '\n' ? kBeforeNewline : isWordCharacter(c) ? kBeforeWord : kBeforeOther;
}

inline Context contextAfter(char32_t c) {
  return c == '\n' ? kAfterNewline : isWordCharacter(c) ? kAfterWord : kAfterOther;
}

inline bool holds(Assertion assertion, Context before, Lookahead after) {
  const bool wordBefore = before == kAfterWord;
  const bool wordAfter = after == kBeforeWord;
  switch (assertion) {
    case Assertion::kBeginText:
      return before == kAtTextStart;
    case Assertion::kEndText:
      return after == kBeforeEnd;
    case Assertion::kBeginLine:
      return before == kAtTextStart || before == kAfterNewline;
    case Assertion::kEndLine:
      return after == kBeforeEnd || after == kBeforeNewline;
    case Assertion::kWordBoundary:
      return wordBefore != wordAfter;
    case Assertion::kNotWordBoundary:
      return wordBefore == wordAfter;
  }
  return false;
}

// The class of the character that ends at `pos` (kAtTextStart at 0), Unicode-aware.
Context contextBefore(std::string_view text, size_t pos);

// The class of the character that begins at `pos` (kBeforeEnd at the end), Unicode-aware.
Lookahead lookaheadAt(std::string_view text, size_t pos);

}  // namespace tv::regex
