// The lazy DFAs against the Pike VM: random patterns with counted repetitions over random texts,
// with a cache of the usual size and with one so small that it is cleared all the time; then
// the patterns they exist for, whose span DFAs are too large, on long texts, and the fallback
// when the cache thrashes.

#include "regex/lazy_dfa.h"
#include "regex/lazy_dfa_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/compiler.h"
#include "regex/engines.h"
#include "regex/parser.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/text_input.h"
#include "search_helpers.h"

namespace tv::regex {
namespace {

using testing::describe;
using testing::reversedProgram;

std::string describe(const SpanSearch& span) {
  return span.answer == SpanDfa::Answer::Match ? describe(span.match) : "none";
}

std::optional<Match> pikeVm(const Program& program, std::string_view text, size_t from) {
  return searchWith(Engine::PikeVm, program, text, from, {.usePrefilter = false});
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  bool oneIn(size_t n) { return random_() % n == 0; }

  template <size_t N>
  const char* pick(const char* const (&choices)[N]) {
    return choices[random_() % N];
  }

  // Counted repetitions nest, so that many patterns need more states than a tiny cache holds.
  std::string pattern(int depth = 0) {
    static const char* const kAtoms[] = {"a",    "b",    "[ab]", ".",      "\\w",    "\\b",
                                         "\\B",  "^",    "$",    "(?m:^)", "(?m:$)", "\xC3\xA9",
                                         "\\pL", "[^a]", "x",    "()"};
    // Properties whose members the text pieces below reach only outside ASCII.
    static const char* const kPropertyAtoms[] = {"\\p{scx=Greek}", "\\P{wb=ALetter}"};
    static const char* const kRepeats[] = {"",   "",    "",      "*",     "+",      "?",
                                           "*?", "{2}", "{1,3}", "{0,4}", "{2,5}?", "{3,}"};
    std::string item = depth < 3 && oneIn(3) ? "(?:" + pattern(depth + 1) + ")"
                       : oneIn(8)            ? std::string(pick(kPropertyAtoms))
                                             : std::string(pick(kAtoms));
    item += pick(kRepeats);
    if (depth < 3 && oneIn(3)) item += pattern(depth + 1);
    if (depth < 3 && oneIn(5)) item += "|" + pattern(depth + 1);
    return item;
  }

  std::string text(size_t maxPieces) {
    static const char* const kPieces[] = {"a",    "a",  "b",        "ab",       "x",
                                          " ",    "\n", "A",        "\xC3\xA9", "\xD0\x96",
                                          "\xFF", "_",  "\xCD\x82", "\xCE\xB1"};
    std::string out;
    const size_t length = random_() % (maxPieces + 1);
    for (size_t i = 0; i < length; ++i) out += pick(kPieces);
    return out;
  }

 private:
  std::mt19937 random_;
};

// The lazy DFAs at every start position against the Pike VM, where they answer.
void expectAgree(LazyDfa& forward, LazyDfa& reverse, const std::string& pattern,
                 const std::string& text, int& answered) {
  const Program& program = forward.program();
  for (size_t from = 0; from <= text.size();
       from = from < text.size() ? nextCharPosition(text, from) : text.size() + 1) {
    SCOPED_TRACE("pattern " + pattern + " text " + text + " from " + std::to_string(from));
    const std::optional<Match> want = pikeVm(program, text, from);
    const SpanSearch span = findSpanLazily(forward, reverse, text, from);
    if (span.answer != SpanDfa::Answer::Unknown) {
      ++answered;
      EXPECT_EQ(describe(span), describe(want));
    }
    const SpanDfa::Answer exists = forward.hasMatch(text, from);
    if (exists != SpanDfa::Answer::Unknown) {
      EXPECT_EQ(exists == SpanDfa::Answer::Match, want.has_value()) << "hasMatch";
    }
  }
}

TEST(RegexLazyDfa, AgreesWithThePikeVmWithLargeAndTinyCaches) {
  Generator generator(2718);
  // A tiny cache holds a few states beyond what the DFA holds before its first: it is cleared
  // over and over within one search, and never given up on, so that every clear is exercised.
  const auto tinyFor = [](const Program& program) {
    const LazyDfa empty(program, SpanDfa::Kind::FindEnd);
    return LazyDfaLimits{.cacheBytes = empty.bytes() + 1500, .minBytesPerState = 0};
  };
  int answered = 0;
  int searches = 0;
  size_t clears = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string pattern = generator.pattern();
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern << ": " << regex.error();
    const Program reversed = reversedProgram(pattern);
    LazyDfa forward(regex->program(), SpanDfa::Kind::FindEnd);
    LazyDfa reverse(reversed, SpanDfa::Kind::FindStart);
    LazyDfa tinyForward(regex->program(), SpanDfa::Kind::FindEnd, tinyFor(regex->program()));
    LazyDfa tinyReverse(reversed, SpanDfa::Kind::FindStart, tinyFor(reversed));
    for (int t = 0; t < 6; ++t) {
      const std::string text = generator.text(t < 4 ? 8 : 60);
      searches += 2 * static_cast<int>(text.size() + 1);
      expectAgree(forward, reverse, pattern, text, answered);
      expectAgree(tinyForward, tinyReverse, pattern, text, answered);
      EXPECT_EQ(describe(regex->find(text)), describe(pikeVm(regex->program(), text, 0)));
    }
    clears += tinyForward.clearCount() + tinyReverse.clearCount();
    if (HasFailure()) return;
  }
  // The DFAs gave up only where the pattern tells apart too many non-ASCII characters (or the
  // tiny cache could not hold two states), and the tiny caches were cleared often.
  EXPECT_GT(answered, searches * 3 / 4);
  EXPECT_GT(clears, 1000u);
}

// The leftmost-first match of a counted repetition that needs hundreds of DFA states: it begins
// 900 characters before the "c" (the most the loops take), on a text of megabytes.
TEST(RegexLazyDfa, ScansPatternsTooLargeForTheSpanDfasInOnePass) {
  Result<Regex> regex = Regex::compile("(?:a{1,30}){1,30}c");
  ASSERT_TRUE(regex.ok());
  const Program& program = regex->program();
  ASSERT_EQ(program.spanDfas(), nullptr);
  ASSERT_TRUE(program.reversed != nullptr);

  std::string text(2'000'000, 'a');
  text += "c";
  text += std::string(1000, 'a');
  const size_t c = 2'000'000;
  const SpanSearch span = lazyFindSpan(program, text, 0);
  ASSERT_EQ(span.answer, SpanDfa::Answer::Match) << "the lazy DFAs gave up";
  EXPECT_EQ(describe(span.match), describe(Match{c - 900, c + 1}));
  EXPECT_EQ(describe(regex->find(text)), describe(Match{c - 900, c + 1}));
  EXPECT_EQ(describe(regex->find(text, c - 10)), describe(Match{c - 10, c + 1}));
  EXPECT_FALSE(regex->find(text, c + 1).has_value());
  EXPECT_EQ(lazyHasMatch(program, text, c + 1), SpanDfa::Answer::NoMatch);
  EXPECT_TRUE(regex->isMatch(text));

  // Every state is built once: the same search again reads the cached states.
  LazyDfa forward(program, SpanDfa::Kind::FindEnd);
  EXPECT_EQ(forward.matchEnd(text, 0).position, c + 1);
  const size_t states = forward.stateCount();
  EXPECT_LT(states, 2000u);
  EXPECT_EQ(forward.matchEnd(text, 0).position, c + 1);
  EXPECT_EQ(forward.stateCount(), states);
  EXPECT_EQ(forward.clearCount(), 0u);
}

// A pattern with a state per combination of the last 20 characters thrashes any cache on
// random text: the DFA gives up, and the engines give the answer.
TEST(RegexLazyDfa, GivesUpWhenTheCacheThrashes) {
  const std::string pattern = "[ab]*a[ab]{20}c";
  Result<Regex> regex = Regex::compile(pattern);
  ASSERT_TRUE(regex.ok());
  std::mt19937 random(99);
  std::string text;
  for (int i = 0; i < 200'000; ++i) text += "ab"[random() & 1];
  text += "c";
  const Program reversed = reversedProgram(pattern);
  LazyDfa forward(regex->program(), SpanDfa::Kind::FindEnd, {.cacheBytes = 64 * 1024});
  LazyDfa reverse(reversed, SpanDfa::Kind::FindStart, {.cacheBytes = 64 * 1024});
  EXPECT_EQ(findSpanLazily(forward, reverse, text, 0).answer, SpanDfa::Answer::Unknown);
  EXPECT_GT(forward.clearCount(), 0u);

  const std::optional<Match> want = pikeVm(regex->program(), text, 0);
  ASSERT_TRUE(want.has_value());
  EXPECT_EQ(describe(regex->find(text)), describe(want));

  // The same cache serves texts that need few states.
  const std::string fewStates = "xxa" + std::string(20, 'b') + "cxx";
  EXPECT_EQ(describe(findSpanLazily(forward, reverse, fewStates, 0)), "2-24");
}

}  // namespace
}  // namespace tv::regex
