// replaceAll over texts with a match at nearly every position: the result is the walk of the
// Pike VM's leftmost-first matches, whether the DFAs read the text (ASCII or not) or leave it
// to the engines, and the time grows with the length of the text, not with its square.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "regex/engines.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/text_input.h"

namespace tv::regex {
namespace {

// What replaceAll must produce, walked with the Pike VM's matches.
std::string walkWithPikeVm(const Regex& regex, std::string_view text, std::string_view with) {
  std::string out;
  size_t copied = 0;
  size_t lastEnd = std::string_view::npos;
  size_t from = 0;
  while (std::optional<Match> match =
             searchWith(Engine::kPikeVm, regex.program(), text, from, {.usePrefilter = false})) {
    if (match->begin == match->end && match->begin == lastEnd) {
      if (match->begin >= text.size()) break;
      from = nextCharPosition(text, match->begin);
      continue;
    }
    out.append(text.substr(copied, match->begin - copied)).append(with);
    copied = lastEnd = from = match->end;
  }
  return lastEnd == std::string_view::npos ? std::string(text) : out.append(text.substr(copied));
}

TEST(RegexReplaceWalk, AgreesWithThePikeVmOnDenseMatches) {
  const char* const patterns[] = {"[a-z]",   "x*",        "\\d{4}", "[\\s\\S]{3}", "\\b",
                                  "\\w+",    "(?m)^",     "a|ab",   "\\B.",        "(?i)[k-q]+",
                                  "\\d+\\b", "(?:ab|a)*", "$",      "\\pL{2}"};
  const std::string texts[] = {
      "abcdefghij 1234 5678 qq\nzz",
      "the quick brown fox jumps 0123456789 over",
      "word\xC3\xA4word \xE2\x80\xA8 line\nnext 9999",  // non-ASCII in the middle
      "ascii start then \xF0\x9F\x98\x80",              // at the end
      "\xC3\xA9 then ascii only from here on 4444",     // at the start
      "a\xFF"
      "ab\xC0zz 12 1234 \xD9\xA3\xD9\xA4",  // invalid UTF-8, Arabic-Indic digits
      "",
  };
  for (const char* pattern : patterns) {
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern;
    for (const std::string& text : texts) {
      std::string out = text;
      regex->replaceAll(text, "<>", out);
      EXPECT_EQ(out, walkWithPikeVm(*regex, text, "<>")) << pattern << " on " << text;
    }
  }
}

TEST(RegexReplaceWalk, MegabyteTextsWithAMatchAtEveryPositionStayLinear) {
  std::string mixed;
  while (mixed.size() < (1u << 20)) mixed += "q\xC3\xA9q ";
  const std::string letters(1 << 20, 'q');
  struct Case {
    const char* pattern;
    const std::string* text;
    size_t outSize;
  } cases[] = {
      {"[a-z]", &letters, letters.size()},       // every letter becomes one "#"
      {"x*", &letters, 2 * letters.size() + 1},  // a "#" before every letter and at the end
      {"q{4}", &letters, letters.size() / 4},
      {"\\w", &mixed, mixed.size() / 5 * 4},  // "qéq " (5 bytes) becomes "### "
      // Too many states for the DFAs: the backtracker and the Pike VM walk the text.
      {"[ab]*q[ab]{12}|q", &letters, letters.size()},
  };
  for (const Case& c : cases) {
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok());
    const auto started = std::chrono::steady_clock::now();
    std::string out;
    ASSERT_TRUE(regex->replaceAll(*c.text, "#", out)) << c.pattern;
    // One pass takes milliseconds; a pass per match would take far beyond this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.pattern;
    EXPECT_EQ(out.size(), c.outSize) << c.pattern;
  }
}

}  // namespace
}  // namespace tv::regex
