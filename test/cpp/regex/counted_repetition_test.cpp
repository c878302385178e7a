// Counted repetitions with large counts: each copy of the repeated part is one or two
// instructions that share the part's class, so the program stays far below the size limit,
// and the limit still rejects what really exceeds it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "regex/engines.h"
#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {
namespace {

// `count` copies of `piece`, between `before` and `after`.
std::string repeated(std::string_view piece, size_t count, std::string_view before = "",
                     std::string_view after = "") {
  std::string out(before);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out.append(after);
}

size_t programBytes(const Program& program) {
  size_t bytes = program.insts.size() * sizeof(Inst);
  for (const ClassMatcher& matcher : program.classes) {
    bytes += sizeof(ClassMatcher) + matcher.ranges.size() * sizeof(CodePointRange);
  }
  return bytes;
}

TEST(RegexCountedRepetition, LargeCountsCompileCompactlyAndMatch) {
  struct Case {
    const char* pattern;
    std::string text;
    std::string replaced;
    size_t maxInsts;  // a few instructions per copy of the repeated part
  } cases[] = {
      {"^.{1,2500}", repeated("x", 3000), repeated("x", 500, "X"), 2 * 2500 + 8},
      {"^.{1,2500}", "ab\ncd", "X\ncd", 2 * 2500 + 8},
      {"[a-z]{1,5000}", repeated("a", 6000, "", "1b"), "XX1X", 2 * 5000 + 8},
      {"a{1,20000}", repeated("a", 45000), "XXX", 2 * 20000 + 8},
      {"a{1,20000}", "bcd", "bcd", 2 * 20000 + 8},
      // Case folding adds ranges to the one class, not to every copy.
      {"(?i)[a-z\xC3\xA4]{2,3000}", repeated("A", 3000, "x\xC3\x84\xC3\x84", "1\xC3\xA4"),
       "XX1\xC3\xA4", 2 * 3000 + 8},
      {"(?i)[a-z\xC3\xA4]{2,3000}", "a1\xC3\xA4", "a1\xC3\xA4", 2 * 3000 + 8},
      {"a{2,3000}?", "aaaaaaa", "XXXa", 2 * 3000 + 8},
      {"(?:ab){1500}", repeated("ab", 1501), "Xab", 2 * 1500 + 8},
      {"(?:ab){1500}", repeated("ab", 1499), repeated("ab", 1499), 2 * 1500 + 8},
      {"\\d{3,}x{2000,}", repeated("x", 2500, "123", "9"), "X9", 2 * 2003 + 8},
      // Bodies that can match empty: past the required copies an empty iteration ends the
      // repetition, which takes a few more instructions per copy.
      {"(?:a|){0,5000}", repeated("a", 6000), "XX", 10 * 5000 + 8},
      {"(?:|a){1,5000}", "aa", "XaXaX", 10 * 5000 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << regex.error();
    const Program& program = regex->program();
    EXPECT_LE(program.classes.size(), 1u);
    EXPECT_LE(program.insts.size(), c.maxInsts);
    std::string out;
    EXPECT_EQ(regex->replaceAll(c.text, "X", out) ? out : c.text, c.replaced);
    const std::optional<Match> want =
        searchWith(Engine::PikeVm, program, c.text, 0, {.usePrefilter = false});
    for (Engine engine : {Engine::Backtracker, Engine::SpanDfa}) {
      const std::optional<Match> got = searchWith(engine, program, c.text, 0, {});
      EXPECT_EQ(got.has_value(), want.has_value());
      if (got && want) {
        EXPECT_TRUE(got->begin == want->begin && got->end == want->end);
      }
    }
  }
}

TEST(RegexCountedRepetition, TheSizeLimitRejectsOnlyWhatExceedsIt) {
  // 800000 and 1000000 instructions of 12 bytes: just below and above 10 MiB. (Searching
  // a{800000} takes time in proportion to the text times the program, so the texts here are
  // the ones the length screen answers.)
  Result<Regex> below = Regex::compile("a{800000}");
  ASSERT_TRUE(below.ok()) << below.error();
  EXPECT_LE(programBytes(below->program()), 10u << 20);
  EXPECT_EQ(below->program().insts.capacity(), below->program().insts.size());
  EXPECT_FALSE(below->isMatch(repeated("a", 799999)));

  for (const char* pattern :
       {"a{1000000}", "(?:a{1000}){1000}", "[a-z]{0,500000}", "(?:(?:|a){0,1000}){0,1000}"}) {
    Result<Regex> above = Regex::compile(pattern);
    ASSERT_FALSE(above.ok()) << pattern;
    EXPECT_EQ(above.error(), "pattern compiles to a program larger than 10 MiB");
  }

  // A smaller bound of the caller's: 84 instructions of 12 bytes fit in 1 KiB, 86 do not; a
  // bound above the limit is the limit.
  EXPECT_TRUE(Regex::compile("a{83}", 1024).ok());
  Result<Regex> overBound = Regex::compile("a{85}", 1024);
  ASSERT_FALSE(overBound.ok());
  EXPECT_EQ(overBound.error(), "pattern compiles to a program larger than 1024 bytes");
  Result<Regex> overLimit = Regex::compile("a{1000000}", SIZE_MAX);
  ASSERT_FALSE(overLimit.ok());
  EXPECT_EQ(overLimit.error(), "pattern compiles to a program larger than 10 MiB");
}

}  // namespace
}  // namespace tv::regex
