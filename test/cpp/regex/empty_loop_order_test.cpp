// Repetitions whose body can match the empty text: past the required iterations, an iteration
// that matched empty ends the repetition, keeping the preference it had among the body's paths
// (the order of a backtracking search). Every engine must follow it; the reference is the
// tree-walking backtracker of backtrack_reference.h.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "backtrack_reference.h"
#include "regex/engines.h"
#include "regex/lazy_dfa.h"
#include "regex/match_iterator.h"
#include "regex/parser.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "search_helpers.h"

namespace tv::regex {
namespace {

using testing::describe;

std::string replaced(const Regex& regex, std::string_view text) {
  std::string out;
  return regex.replaceAll(text, "X", out) ? out : std::string(text);
}

// The text with every match of the match iterator (the one pass of a long replaceAll) replaced.
std::string replacedByIterator(const Program& program, std::string_view text, ReachLimits limits) {
  MatchIterator matches(program, text, 0, std::string_view::npos, limits);
  std::string out;
  size_t copied = 0;
  while (std::optional<Match> match = matches.next()) {
    out.append(text.substr(copied, match->begin - copied)).append("X");
    copied = match->end;
  }
  return out.append(text.substr(copied));
}

// replaceAll's walk over the reference's matches; nullopt when the reference gave up.
std::optional<std::string> referenceReplace(const Node& root, std::string_view text) {
  testing::BacktrackReference reference(root, text);
  std::string out =
      testing::replaceEachMatch(text, "X", [&](size_t from) { return reference.find(from); });
  if (reference.exhausted()) return std::nullopt;
  return out;
}

TEST(RegexEmptyLoopOrder, AnEmptyIterationEndsTheLoop) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* replaced;
  } cases[] = {
      // The empty branch comes first, so every iteration is empty and ends the loop at once.
      {"(?:|b)*", "bb", "XbXbX"},
      {"(?:|b)+", "bb", "XbXbX"},
      {"(?:|b){0,3}", "bb", "XbXbX"},
      {"(?:|b){2,}", "bb", "XbXbX"},
      {"(?:b|)*", "bb", "X"},
      // ^ holds only at the start: there it ends the loop, elsewhere b iterates.
      {"(?:^|b)*", "bb", "XbX"},
      {"(?:^|b)*", "abb", "XaX"},
      {"(?m)(?:^|b)*", "bb\nbb", "XbX\nXbX"},
      {"(?:$|b)*", "bb", "X"},
      // After a non-empty iteration, the next one's empty branch ends the loop before the
      // branch that consumes is tried.
      {"(?:a||b)*", "ab", "XbX"},
      {"(?:a||b)+", "abab", "XbXbX"},
      {"(?:a||b){0,5}", "ab", "XbX"},
      {"(?:a||b){1,5}", "ab", "XbX"},
      // The required second iteration may be empty too, and then it ends the loop.
      {"(?:a||b){2,5}", "ab", "XbX"},
      {"(?:a||b){2}", "aab", "XbX"},
      {"(?:a|\\b|b)*", "ab", "X"},
      {"(?:a|\\B|b)*", "ab", "XbX"},
      // Lazy loops try what follows first; an empty iteration then goes on after the loop.
      {"(?:a||b)*?c", "abc", "X"},
      {"(?:|b)*?$", "bb", "X"},
      {"(?:a||b)+?$", "ab", "X"},
      // Nested loops: the inner one ends empty, and so does the outer iteration around it.
      {"(?:(?:|b)*)*", "bb", "XbXbX"},
      {"(?:(?:a||b)*)*", "ab", "XbX"},
      {"(?:a*|b)*", "aab", "XbX"},
      {"(?:(?:a||b)+c?)*", "abc", "XbX"},
      // A required part after the loop brings back the paths that consume.
      {"(?:|b)*c", "bbc", "X"},
      {"(?:a||b)*b", "abb", "XX"},
  };
  for (const Case& c : cases) {
    Result<ParsedPattern> parsed = parsePattern(c.pattern);
    ASSERT_TRUE(parsed.ok()) << c.pattern;
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << c.pattern;
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    EXPECT_EQ(replaced(*regex, c.text), c.replaced);
    EXPECT_EQ(referenceReplace(*parsed->root, c.text), c.replaced) << "reference";
  }
}

// Patterns built around repeated parts that can match empty: empty branches, optional and
// lazy pieces, assertions, nested and counted repetitions, now and then with a count in the tens.
class EmptyLoopGenerator {
 public:
  explicit EmptyLoopGenerator(uint32_t seed) : random_(seed) {}

  std::string pattern() {
    largeCountTaken_ = false;
    return piece(0);
  }

  std::string text() {
    static const char* const kPieces[] = {"a", "b", "\n", " ", "ab"};
    std::string out;
    for (size_t i = below(7); i > 0; --i) out += kPieces[below(std::size(kPieces))];
    return out;
  }

 private:
  std::string piece(int depth) {
    static const char* const kAtoms[] = {"a",   "b",    "",  "",       "^",      "$",  "\\b",
                                         "\\B", "[ab]", ".", "(?m:^)", "(?m:$)", "a?", "b*"};
    static const char* const kRepeats[] = {"*",      "+",     "?",     "*?",     "+?",
                                           "??",     "{0,2}", "{1,3}", "{2,}",   "{2,}?",
                                           "{0,3}?", "{2}",   "",      "{1,2}?", "{0,1}"};
    // One such count per pattern at most, so that nesting does not multiply it.
    static const char* const kLargeRepeats[] = {"{0,60}", "{2,50}?", "{1,80}", "{40}"};
    std::string item;
    if (depth < 3 && below(3) != 0) {
      item = "(?:" + piece(depth + 1);
      while (below(2) == 0) item += "|" + piece(depth + 1);
      item += ")";
    } else {
      item = kAtoms[below(std::size(kAtoms))];
      if (item.empty() || item.back() == '?' || item.back() == '*') return item;
    }
    if (!largeCountTaken_ && below(12) == 0) {
      largeCountTaken_ = true;
      item += kLargeRepeats[below(std::size(kLargeRepeats))];
    } else {
      item += kRepeats[below(std::size(kRepeats))];
    }
    if (depth < 2 && below(3) == 0) item += piece(depth + 1);
    return item;
  }

  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  std::mt19937 random_;
  bool largeCountTaken_ = false;
};

// Every engine, with and without the prefilter, anchored or not, and the lazy DFAs (which
// serve the patterns too large for the span DFAs), against the reference at every start; the
// match iterator and replaceAll against the reference's walk.
TEST(RegexEmptyLoopOrder, EnginesAgreeWithTheReference) {
  EmptyLoopGenerator generator(2026);
  int compared = 0;
  for (int round = 0; round < 1000; ++round) {
    const std::string pattern = generator.pattern();
    Result<ParsedPattern> parsed = parsePattern(pattern);
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(parsed.ok() && regex.ok()) << pattern;
    const Program& program = regex->program();
    const Program reversed = testing::reversedProgram(pattern);
    LazyDfa lazyForward(program, SpanDfa::Kind::FindEnd);
    LazyDfa lazyReverse(reversed, SpanDfa::Kind::FindStart);
    for (int t = 0; t < 6; ++t) {
      const std::string text = generator.text();
      SCOPED_TRACE("pattern " + pattern + " text [" + text + "]");
      testing::BacktrackReference reference(*parsed->root, text);
      for (size_t from = 0; from <= text.size(); ++from) {
        const std::optional<Match> want = reference.find(from);
        if (reference.exhausted()) break;
        ++compared;
        const std::optional<Match> wantAnchored = want && want->begin == from ? want : std::nullopt;
        for (Engine engine : {Engine::PikeVm, Engine::Backtracker, Engine::SpanDfa}) {
          SCOPED_TRACE("engine " + std::to_string(static_cast<int>(engine)) + " from " +
                       std::to_string(from));
          for (bool prefilter : {false, true}) {
            EXPECT_EQ(
                describe(searchWith(engine, program, text, from, {.usePrefilter = prefilter})),
                describe(want));
          }
          EXPECT_EQ(describe(searchWith(engine, program, text, from, {.anchored = true})),
                    describe(wantAnchored))
              << "anchored";
        }
        const SpanSearch lazy = findSpanLazily(lazyForward, lazyReverse, text, from);
        if (lazy.answer != SpanDfa::Answer::Unknown) {
          EXPECT_EQ(lazy.answer == SpanDfa::Answer::Match ? describe(lazy.match) : "none",
                    describe(want))
              << "lazy DFAs from " << from;
        }
        EXPECT_EQ(describe(regex->find(text, from)), describe(want)) << "find from " << from;
      }
      if (std::optional<std::string> want = referenceReplace(*parsed->root, text)) {
        EXPECT_EQ(replaced(*regex, text), *want) << "replaceAll";
        // Blocks of a few positions, so that the walk refills them as it goes.
        EXPECT_EQ(replacedByIterator(program, text, {.blockPositions = 3}), *want)
            << "match iterator";
      }
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(compared, 13000);  // the reference rarely gives up on these sizes
}

}  // namespace
}  // namespace tv::regex
