// \b and \B as the backtracking engines see them (assertionHolds on the text) and as the DFAs
// see them (the classes of the characters around a position) rest on one word-character rule.

#include <gtest/gtest.h>

#include <string>

#include "regex/dfa_context.h"
#include "regex/text_input.h"

namespace tv::regex {
namespace {

TEST(RegexWordBoundary, WordCharactersFollowUnicodeAndSkipInvalidBytes) {
  for (char32_t c :
       {U'a', U'Z', U'7', U'_', U'\u00E9', U'\u0301', U'\u200D', U'\u4E2D', U'\u0660', U'\u203F'}) {
    EXPECT_TRUE(isWordCharacter(c)) << static_cast<uint32_t>(c);
  }
  for (char32_t c : {U' ', U'-', U'\n', U'\u00A0', U'\u200B', U'\U0001F600', kInvalidChar}) {
    EXPECT_FALSE(isWordCharacter(c)) << static_cast<uint32_t>(c);
  }
}

TEST(RegexWordBoundary, TextAndDfaViewsAgreeAtEveryPosition) {
  const std::string texts[] = {
      "",
      "a",
      "ab c_1-\n-x",
      "\xC3\xA9t\xC3\xA9 caf\xC3\xA9\xCC\x81!",      // é, and a combining accent inside a word
      "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80x",  // CJK, an emoji (not a word character)
      "a\xFF"
      "b\xE2\x82"
      "c\xC0\n",  // invalid and truncated sequences are one non-word character per byte
      "\xE2\x80\x8D\xE2\x80\x8B",  // ZERO WIDTH JOINER is a word character, ZWSP is not
  };
  for (const std::string& text : texts) {
    for (size_t pos = 0; pos <= text.size();
         pos = pos < text.size() ? nextCharPosition(text, pos) : text.size() + 1) {
      const Context before = contextBefore(text, pos);
      const Lookahead after = lookaheadAt(text, pos);
      for (Assertion assertion :
           {Assertion::WordBoundary, Assertion::NotWordBoundary, Assertion::BeginLine,
            Assertion::EndLine, Assertion::BeginText, Assertion::EndText}) {
        EXPECT_EQ(assertionHolds(assertion, text, pos), holds(assertion, before, after))
            << "text " << text << " at " << pos << " assertion " << static_cast<int>(assertion);
      }
      // The per-character classes the DFA tables are built from agree with the text view.
      if (pos < text.size()) {
        EXPECT_EQ(lookaheadOf(charAt(text, pos).codePoint), after) << text << " at " << pos;
      }
    }
  }
}

TEST(RegexWordBoundary, BoundariesInMixedText) {
  // Positions in "x\xFFé\xCC\x81 1" (x, invalid byte, é, combining accent, space, digit).
  const std::string text = "x\xFF\xC3\xA9\xCC\x81 1";
  struct Case {
    size_t pos;
    bool boundary;
  } cases[] = {{0, true}, {1, true}, {2, true}, {4, false}, {6, true}, {7, true}, {8, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(assertionHolds(Assertion::WordBoundary, text, c.pos), c.boundary) << c.pos;
    EXPECT_EQ(holds(Assertion::WordBoundary, contextBefore(text, c.pos), lookaheadAt(text, c.pos)),
              c.boundary)
        << c.pos;
  }
}

}  // namespace
}  // namespace tv::regex
