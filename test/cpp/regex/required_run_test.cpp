// The run of bytes the analysis takes from a pattern without literals: every match holds that
// many bytes in a row from the set, and a run log text would hold by chance is not taken.

#include "regex/required_run.h"

#include <gtest/gtest.h>

#include <string>

#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {
namespace {

TEST(RequiredRun, TakesTheRarestRunEveryMatchHolds) {
  struct Case {
    const char* pattern;
    size_t length;        // 0: no run
    const char* members;  // some bytes of the run's set
    const char* others;   // some bytes outside it
    size_t maxBefore;
  } cases[] = {
      {"\\b[a-f0-9]{64}\\b", 64, "09af", "gG x", 0},
      // \s takes Unicode spaces of up to three bytes before the run.
      {"(?:^|[\\s'\"=:])([A-Za-z0-9/+]{40})(?:$|[\\s'\"])", 40, "aZ9/+", " =:'", 3},
      // Parts next to each other join: two letters, two digits, then groups of four.
      {"\\b[A-Z]{2}[0-9]{2}(?:[ ]?[A-Z0-9]{4}){3,7}\\b", 16, "AZ09 ", "az-", 0},
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", 11, "09-", " a", 0},
      {"x?[0-9]{70}", 70, "09", "x", 1},
      // Runs that log text holds every few words: words and spaces, a few digits.
      {"[a-z ]{30}", 0, "", "", 0},
      {"\\d{3}", 0, "", "", 0},
      {"[a-z]{8}", 0, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << regex.error();
    const RequiredRun& run = regex->program().prefilter.run;
    EXPECT_EQ(run.length, c.length);
    if (c.length == 0) continue;
    for (const char* b = c.members; *b; ++b) EXPECT_TRUE(run.bytes[static_cast<unsigned char>(*b)]);
    for (const char* b = c.others; *b; ++b) EXPECT_FALSE(run.bytes[static_cast<unsigned char>(*b)]);
    EXPECT_EQ(run.maxBefore, c.maxBefore);
  }
}

}  // namespace
}  // namespace tv::regex
