// The literals the prefilter takes from a pattern: through counted repetitions, joined with the
// fixed text around them, and a second literal that guards the first.

#include <gtest/gtest.h>

#include <string>

#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {
namespace {

TEST(RegexPrefilterLiterals, FindsLiteralsRequiredThroughRepetitions) {
  struct Case {
    const char* pattern;
    const char* literal;
    bool isPrefix;
    const char* guard;  // "" for none
  } cases[] = {
      {"(?:a{1,30}){1,30}c", "ac", false, ""},
      {"(?:ab){2,5}", "abab", true, ""},
      {"x(?:ab){2,5}y", "xabab", true, "ababy"},
      {"(?:a|b)(?:cd){2,}e", "cdcde", false, ""},
      {"(?:[ab]{1,20}){1,20}d", "d", false, ""},
      {"(?i)(?:ab){3,}", "ababab", true, ""},
      {"a{40,50}", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true, ""},  // cut to 32 bytes
      {"(?:\\d[a-z]{2,3}){2}ok", "ok", false, ""},
      {"ab[0-9]+c", "ab", true, "c"},
      {"(?:xy)*z", "z", false, ""},  // no literal through a repetition that may be skipped
      {"\\w+@\\w+", "@", false, ""},
  };
  for (const Case& c : cases) {
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << c.pattern;
    const Prefilter& prefilter = regex->program().prefilter;
    SCOPED_TRACE(c.pattern);
    EXPECT_TRUE(prefilter.hasLiteral);
    EXPECT_EQ(prefilter.literal, c.literal);
    EXPECT_EQ(prefilter.literalIsPrefix, c.isPrefix);
    EXPECT_EQ(prefilter.hasGuard, *c.guard != '\0');
    EXPECT_EQ(prefilter.guard, c.guard);
  }
}

TEST(RegexPrefilterLiterals, GuardRejectsTextsWithoutIt) {
  Result<Regex> regex = Regex::compile("ab[0-9]+c");
  ASSERT_TRUE(regex.ok());
  EXPECT_FALSE(regex->find("xx ab123 c").has_value());
  EXPECT_FALSE(regex->isMatch("ab123" + std::string(1000, '9')));
  const std::optional<Match> match = regex->find("c ab ab12c");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->begin, 5u);
  EXPECT_EQ(match->end, 10u);
}

}  // namespace
}  // namespace tv::regex
