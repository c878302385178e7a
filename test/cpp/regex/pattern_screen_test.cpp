// The screen of many patterns: a pattern it does not list has no match, and no match of a
// pattern it lists begins before the start it gives.

#include "regex/pattern_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {
namespace {

std::vector<Regex> compiledAll(const std::vector<std::string>& sources) {
  std::vector<Regex> patterns;
  for (const std::string& source : sources) patterns.push_back(Regex::compile(source).value());
  return patterns;
}

// The same patterns followed by more with needles of their own (control bytes the texts do not
// hold), so that the screen looks up keys instead of needles.
std::vector<Regex> withManyNeedles(const std::vector<std::string>& sources) {
  std::vector<std::string> more = sources;
  for (int c = 1; c <= 9; ++c) more.push_back("\\x0" + std::to_string(c) + "{2}");
  return compiledAll(more);
}

// Checks one pass against every pattern's own search; gives the listed patterns as a bit
// string ("1" listed), for the tests that expect a particular answer.
std::string checkedPass(const PatternScreen& screen, const std::vector<Regex>& patterns,
                        std::string_view text, size_t firstPattern = 0) {
  PatternScreen::Candidates candidates, portable;
  screen.scan(text, firstPattern, candidates);
  screen.scanScalar(text, firstPattern, portable);
  EXPECT_EQ(candidates.size(), portable.size());
  for (size_t k = 0; k < std::min(candidates.size(), portable.size()); ++k) {
    EXPECT_EQ(candidates[k].pattern, portable[k].pattern);
    EXPECT_EQ(candidates[k].start, portable[k].start);
  }
  std::string listed(patterns.size(), '0');
  for (size_t k = 0; k < candidates.size(); ++k) {
    const auto [pattern, start] = candidates[k];
    EXPECT_GE(pattern, firstPattern);
    if (k > 0) EXPECT_LT(candidates[k - 1].pattern, pattern) << "out of order";
    EXPECT_LE(start, text.size());
    listed[pattern] = '1';
    const std::optional<Match> match = patterns[pattern].find(text);
    if (match) {
      EXPECT_LE(start, match->begin) << patterns[pattern].pattern() << " in " << text;
    }
  }
  for (size_t i = firstPattern; i < patterns.size(); ++i) {
    if (listed[i] == '0') {
      EXPECT_FALSE(patterns[i].isMatch(text)) << patterns[i].pattern() << " left out of " << text;
    }
  }
  return listed;
}

// More than 64 patterns (the old screen's limit), keywords in both cases and in Unicode's
// folded forms, factors of one to many bytes, and patterns with none.
std::vector<std::string> manySources() {
  std::vector<std::string> sources = {
      "\\b\\d{3}-\\d{2}-\\d{4}\\b",
      "[a-z]+@[a-z]+\\.[a-z]{2,}",
      "(?i)bearer\\s+\\w+",
      "#\\d",
      "(?i)[\\w.-]{0,10}?(?:api_key|secret|token)[ =:]{1,3}([a-z0-9]{8})",
      "ghp_[0-9a-zA-Z]{6}",
      "\\d{12}",
      "q?",
      "x!",
      "(?i)ok",
  };
  for (int i = 0; i < 70; ++i) sources.push_back("k" + std::to_string(i) + "=\\w+");
  return sources;
}

// Few patterns: needles; then the same among more than 64 (the old screen's limit): keys.
TEST(PatternScreen, ListsEveryPatternThatMatchesFromNoLaterThanItsMatch) {
  const std::vector<std::string> few = {
      "\\b\\d{3}-\\d{2}-\\d{4}\\b",
      "[a-z]+@[a-z]+\\.[a-z]{2,}",
      "(?i)bearer\\s+\\w+",
      "#\\d",
  };
  std::vector<std::string> many = manySources();
  for (const auto& sources : {few, many}) {
    const std::vector<Regex> patterns = compiledAll(sources);
    const PatternScreen screen = PatternScreen::of(patterns);
    ASSERT_EQ(screen.size(), patterns.size());
    EXPECT_EQ(screen.looksForNeedles(), sources.size() == few.size());
    std::mt19937 random(41);
    static const char* const kPieces[] = {"a",
                                          "x",
                                          "!",
                                          "-",
                                          "123",
                                          "@",
                                          "b.cd",
                                          " ",
                                          "#7",
                                          "\xC3\xA9",
                                          "bearer t",
                                          "BeArEr ",
                                          "SECRET= ",
                                          "\xC5\xBF"
                                          "ecret:",
                                          "to",
                                          "ken",
                                          "TO\xE2\x84\xAA"
                                          "EN ",
                                          "abcdefgh",
                                          "ghp_",
                                          "Ab12cD",
                                          "k1",
                                          "k69=v",
                                          "=",
                                          "OK",
                                          "012-34-",
                                          "5678",
                                          "api_key",
                                          "\n"};
    for (int round = 0; round < 3000; ++round) {
      std::string text;
      const size_t pieces = random() % 60;  // up to about 200 bytes: every block size
      for (size_t i = 0; i < pieces; ++i) text += kPieces[random() % std::size(kPieces)];
      SCOPED_TRACE(text);
      checkedPass(screen, patterns, text, random() % 4 == 0 ? random() % patterns.size() : 0);
    }
  }
  // Only the pattern that needs neither a literal nor a run (q?) is listed for plain words.
  const std::vector<Regex> patterns = compiledAll(many);
  std::string literalFree(patterns.size(), '0');
  literalFree[7] = '1';
  EXPECT_EQ(checkedPass(PatternScreen::of(patterns), patterns, "plain words only"), literalFree);
}

// Patterns without literals that need a run of bytes: a run is found wherever it lies, across
// blocks and longer than one, and a run one byte too short is not one.
TEST(PatternScreen, FindsRunsOfEveryLengthAtEveryPlace) {
  const std::vector<std::string> sources = {"\\b[a-f0-9]{16}\\b", "[A-Za-z0-9+/]{24}", "[0-9]{70}"};
  const std::vector<Regex> patterns = compiledAll(sources);
  for (const Regex& pattern : patterns) {
    ASSERT_TRUE(pattern.program().prefilter.run.usable()) << pattern.pattern();
  }
  const PatternScreen screen = PatternScreen::of(patterns);
  const struct {
    char byte;
    size_t length;
  } runs[] = {{'c', 16}, {'Q', 24}, {'7', 70}};
  for (size_t size : {15, 16, 24, 63, 64, 65, 70, 100, 130, 200}) {
    for (size_t at = 0; at < size; at += 3) {
      for (size_t r = 0; r < std::size(runs); ++r) {
        for (const size_t length : {runs[r].length - 1, runs[r].length}) {
          if (at + length > size) continue;
          std::string text(size, ' ');
          text.replace(at, length, std::string(length, runs[r].byte));
          std::string expected(patterns.size(), '0');
          if (length == runs[r].length) expected[r] = '1';
          if (runs[r].byte == '7' && length >= 16) expected[0] = '1';  // digits are hex
          if (runs[r].byte == '7' && length >= 24) expected[1] = '1';
          if (runs[r].byte == 'c' && length >= 24) expected[1] = '1';
          EXPECT_EQ(checkedPass(screen, patterns, text), expected) << size << " " << at;
        }
      }
    }
  }
}

// The last bytes of a text are read from a padded copy: a factor of each length is found at
// every place of every short text, and one that does not fit is not.
TEST(PatternScreen, FindsFactorsOfEveryLengthAtEveryPlace) {
  const std::vector<std::string> sources = {"!", "x;", "yz%", "(?i)wxyz", "[uv]\\$&"};
  const std::string factors[] = {"!", "x;", "yz%", "WxYz", "v$&"};
  for (const std::vector<Regex>& patterns : {compiledAll(sources), withManyNeedles(sources)}) {
    const PatternScreen screen = PatternScreen::of(patterns);
    EXPECT_EQ(screen.looksForNeedles(), patterns.size() == sources.size());
    for (size_t size = 1; size <= 80; ++size) {
      for (size_t at = 0; at < size; ++at) {
        for (size_t f = 0; f < std::size(factors); ++f) {
          std::string text(size, 'a');
          text.replace(at, factors[f].size(), factors[f]);
          text.resize(size);
          std::string expected(patterns.size(), '0');
          if (at + factors[f].size() <= size) expected[f] = '1';
          EXPECT_EQ(checkedPass(screen, patterns, text), expected) << text;
        }
      }
    }
    EXPECT_EQ(checkedPass(screen, patterns, ""), std::string(patterns.size(), '0'));
  }
}

}  // namespace
}  // namespace tv::regex
