#include "json_metadata/trim_white_space.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tv::json_metadata {
namespace {

struct TrimCase {
  std::string_view text;
  std::string_view trimmed;
};

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
  const TrimCase cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\u00A0\u00A0", ""},  // no-break spaces only
      {"\u3000null\u3000", "null"},
      {"\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205F{}\u2000", "{}"},
      {"  a b  ", "a b"},  // inner white space stays
      {"\u00A0[1]\r\n", "[1]"},
  };
  for (const TrimCase& c : cases) EXPECT_EQ(trimWhiteSpace(c.text), c.trimmed) << c.text;
}

TEST(TrimWhiteSpace, KeepsCharactersWithoutTheWhiteSpaceProperty) {
  const std::string_view kept[] = {
      "\uFEFF{}",        // byte order mark
      "\u200B{}\u200B",  // zero width space
      "\u180E1",         // Mongolian vowel separator, no longer White_Space
      "\x1C"
      "1\x1F",   // information separators
      "1\xC2",   // a truncated sequence at the end
      "\xA0 1",  // a lone continuation byte, not the character U+00A0
  };
  for (std::string_view text : kept) EXPECT_EQ(trimWhiteSpace(text), text) << text;
}

TEST(TrimWhiteSpace, StopsAtInvalidBytesNextToWhiteSpace) {
  EXPECT_EQ(trimWhiteSpace(" \xC2\u00A0 "), "\xC2");
  EXPECT_EQ(trimWhiteSpace("\xE3\x80\u3000"), "\xE3\x80");
}

}  // namespace
}  // namespace tv::json_metadata
