// Matching that depends on the Unicode tables: classes, case folding, word boundaries, and
// how invalid UTF-8 in the text is read.

#include <gtest/gtest.h>

#include <string>

#include "regex/regex.h"

namespace tv::regex {
namespace {

std::string firstMatch(std::string_view pattern, std::string_view text) {
  Result<Regex> regex = Regex::compile(pattern);
  if (!regex.ok()) return "error: " + regex.error();
  std::optional<Match> match = regex->find(text);
  if (!match) return "none";
  return std::to_string(match->begin) + "-" + std::to_string(match->end);
}

TEST(RegexUnicode, ClassesFollowUnicode) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* span;
  } cases[] = {
      {"\\d+", "x\xD9\xA3\xD9\xA4", "1-5"},         // Arabic-Indic three and four
      {"\\d", "\xE2\x85\xA0", "none"},              // Roman numeral one is Nl, not Nd
      {"\\w+", "e\xCC\x81t\xC3\xA9", "0-6"},        // combining acute accent
      {"\\w+", "\xE6\x97\xA5\xE6\x9C\xAC", "0-6"},  // CJK
      {"\\s",
       "a\xE2\x80\x83"
       "b",
       "1-4"},                       // em space
      {"\\S+", "\xC2\xA0x", "2-3"},  // no-break space is White_Space
      {"\\W", "\xC3\xA9!", "2-3"},
      {"\\p{Greek}+", "abc\xCE\xB1\xCE\xB2", "3-7"},
      {"\\p{Script=Greek}", "\xCE\xA9", "0-2"},
      {"\\p{sc=Cyrillic}", "a\xD0\x96", "1-3"},
      {"\\p{gc=Lu}", "a\xC3\x89", "1-3"},
      {"\\pL+", "12\xC3\xA9z", "2-5"},
      {"\\PL",
       "\xC3\xA9"
       "1",
       "2-3"},
      {"\\p{^L}",
       "\xC3\xA9"
       "1",
       "2-3"},
      {"[\\p{Greek}&&\\p{Ll}]+", "\xCE\xA9\xCE\xB1\xCE\xB2", "2-6"},
      {"[\\w--\\p{Latin}]+", "ab\xD0\x96\xD0\x96", "2-6"},
      {"[^\\x{41}-\\x{10FFFF}]", "A\x40", "1-2"},
      {".", "\xF0\x9F\x98\x80", "0-4"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstMatch(c.pattern, c.text), c.span) << c.pattern;
}

TEST(RegexUnicode, CaseInsensitiveMatchingUsesSimpleFolding) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* span;
  } cases[] = {
      {"(?i)k", "\xE2\x84\xAA", "0-3"},  // KELVIN SIGN
      {"(?i)\xE2\x84\xAA", "K", "0-1"},
      {"(?i)s", "\xC5\xBF", "0-2"},  // LATIN SMALL LETTER LONG S
      {"(?i)[a-z]+", "\xC5\xBF\xE2\x84\xAA", "0-5"},
      {"(?i)\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "0-5"},
      {"(?i)\xCF\x83", "\xCE\xA3", "0-2"},  // sigma
      {"(?i)\xCE\xA3", "\xCF\x82", "0-2"},  // final sigma folds with capital sigma
      {"(?i)[^k]", "\xE2\x84\xAAx", "3-4"},
      {"k", "\xE2\x84\xAA", "none"},
      {"(?i)bearer", "Authorization: BEARER x", "15-21"},
      {"(?i)ask", "ASK", "0-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstMatch(c.pattern, c.text), c.span) << c.pattern;
}

TEST(RegexUnicode, WordBoundariesUseUnicodeWordCharacters) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* span;
  } cases[] = {
      {"\\b\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\\b",  // пароль
       "\xD0\xBC\xD0\xBE\xD0\xB9 \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C "
       "\xD0\xB7\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8C",  // мой пароль здесь
       "7-19"},
      {"\\b\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\\b",
       "\xD0\xBC\xD0\xBE\xD0\xB9\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "none"},
      {"\\b\xE5\xAF\x86\xE7\xA0\x81\\b", "\xE5\xAF\x86\xE7\xA0\x81 x", "0-6"},  // 密码
      {"\\b\xE5\xAF\x86\xE7\xA0\x81\\b", "\xE7\x9A\x84\xE5\xAF\x86\xE7\xA0\x81", "none"},
      {"\\bcafe\\b", "cafe\xCC\x81", "none"},  // the combining mark continues the word
      {"\\b\\d{3}\\b",
       "\xD9\xA1"
       "123",
       "none"},
      {"x\\B", "x\xC3\xA9", "0-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstMatch(c.pattern, c.text), c.span) << c.pattern;
}

// A byte that does not start valid UTF-8 is one character that only the dot and negated
// classes match, and it is never a word character.
TEST(RegexUnicode, InvalidUtf8IsOneByteCharacters) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* span;
  } cases[] = {
      {"a.b",
       "a\xFF"
       "b",
       "0-3"},
      {"a[^x]b",
       "a\xFF"
       "b",
       "0-3"},
      {"a\\Wb",
       "a\xFF"
       "b",
       "0-3"},
      {"a\\D\\D\\D",
       "a\xE2\x82"
       "b",
       "0-4"},  // truncated sequence: two characters
      {"a\\p{Any}b",
       "a\xFF"
       "b",
       "none"},
      {"a[\\x00-\\x{10FFFF}]b",
       "a\xFF"
       "b",
       "none"},
      {"\\w+",
       "\xFF"
       "ab\xFF",
       "1-3"},
      {"\\bab\\b",
       "\xC0"
       "ab\xC0",
       "1-3"},
      {"\xC3\xA9", "\xC3\xC3\xA9", "1-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstMatch(c.pattern, c.text), c.span) << c.pattern;

  Result<Regex> any = Regex::compile("");
  ASSERT_TRUE(any.ok());
  std::string out;
  ASSERT_TRUE(any->replaceAll("\xFF\xE2\x82", "-", out));
  EXPECT_EQ(out, "-\xFF-\xE2-\x82-");
}

}  // namespace
}  // namespace tv::regex
