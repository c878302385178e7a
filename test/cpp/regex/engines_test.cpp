// Differential tests: every engine (with and without the prefilter) and the Regex front end
// must agree on random small patterns and texts; on plain ASCII patterns they must also
// agree with std::regex (ECMAScript), an independent leftmost-first backtracking engine.

#include "regex/engines.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "regex/match_iterator.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/text_input.h"

namespace tv::regex {
namespace {

std::string describe(const std::optional<Match>& match) {
  if (!match) return "none";
  return std::to_string(match->begin) + "-" + std::to_string(match->end);
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  template <size_t N>
  const char* pick(const char* const (&choices)[N]) {
    return choices[below(N)];
  }

  // Patterns over the whole syntax, including empty-width loops and non-ASCII classes.
  std::string anyPattern(int depth = 0) {
    static const char* const kAtoms[] = {
        "a",   "b",      "\xC3\xA9", ".",   "[ab]",        "[^a]", "\\w",    "\\d",
        "\\s", "\\W",    "\\b",      "\\B", "^",           "$",    "(?m:^)", "(?m:$)",
        "()",  "(?i:A)", "(?s:.)",   "Ж",   "[a-z&&[^b]]", "\\pL", "[^\\w]", "(?i:\xC3\x89)",
        "x"};
    static const char* const kPropertyAtoms[] = {"\\p{scx=Greek}", "\\P{wb=ALetter}",
                                                 "\\p{gcb=Extend}", "[\\p{age=1.1}--\\p{sb=LO}]",
                                                 "(?i:\\p{sb=UP})"};
    return compose(
        depth, [&] { return std::string(below(6) == 0 ? pick(kPropertyAtoms) : pick(kAtoms)); },
        [&](int d) { return (below(2) ? "(" : "(?:") + anyPattern(d) + ")"; });
  }

  // Patterns whose repeated parts never match the empty text, where std::regex and
  // leftmost-first engines agree on every choice.
  std::string asciiPattern(int depth = 0) {
    static const char* const kAtoms[] = {"a", "b", "c", "[ab]", "[^a]", ".", "\\w", "\\d", "ab"};
    static const char* const kAnchors[] = {"^", "$", "\\b", "\\B"};
    if (depth > 0 && below(8) == 0) return pick(kAnchors);
    return compose(
        depth, [&] { return std::string(pick(kAtoms)); },
        [&](int d) { return "(?:" + nonEmptyConcat(d) + ")"; });
  }

  std::string text(bool asciiOnly, size_t maxPieces = 8) {
    static const char* const kAscii[] = {"a", "b", "c", "A", "1", " ", "\n", "ab", "_"};
    static const char* const kAny[] = {"a",    "b",        "A",        "1",        " ",
                                       "\n",   "\xC3\xA9", "\xC3\x89", "\xD0\x96", "\xD9\xA3",
                                       "\xFF", "\xE2\x82", "_"};
    // Greek combining perispomeni, Greek alpha and a full stop, for the property atoms.
    static const char* const kPropertyTests[] = {"\xCD\x82", "\xCE\xB1", "."};
    std::string out;
    const size_t length = below(maxPieces + 1);
    for (size_t i = 0; i < length; ++i) {
      out += asciiOnly ? pick(kAscii) : below(6) == 0 ? pick(kPropertyTests) : pick(kAny);
    }
    return out;
  }

 private:
  template <typename Atom, typename Group>
  std::string compose(int depth, Atom atom, Group group) {
    std::string item = depth < 3 && below(4) == 0 ? group(depth + 1) : atom();
    static const char* const kRepeats[] = {"",   "",   "",    "*",     "+",      "?",   "*?",
                                           "+?", "??", "{2}", "{0,2}", "{1,3}?", "{2,}"};
    item += pick(kRepeats);
    if (depth < 3 && below(4) == 0) item += group(depth + 1);
    if (depth < 3 && below(5) == 0) item += "|" + group(depth + 1);
    return item;
  }

  std::string nonEmptyConcat(int depth) {
    std::string body = asciiPattern(depth);
    // An ASCII atom first keeps every repeated group from matching the empty text.
    return "a" + body;
  }

  std::mt19937 random_;
};

// The first character boundary at or after `pos`.
size_t boundaryFrom(const std::string& text, size_t pos) {
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

// Every engine at every start position, against the Pike VM without prefilter.
void expectEnginesAgree(const Regex& regex, const std::string& text) {
  const Program& program = regex.program();
  for (size_t from = 0; from <= text.size();
       from = from < text.size() ? nextCharPosition(text, from) : text.size() + 1) {
    const std::optional<Match> reference =
        searchWith(Engine::PikeVm, program, text, from, {.usePrefilter = false});
    const std::string want = describe(reference);
    SCOPED_TRACE("pattern " + regex.pattern() + " text " + text + " from " + std::to_string(from));
    EXPECT_EQ(describe(searchWith(Engine::PikeVm, program, text, from, {})), want);
    EXPECT_EQ(describe(searchWith(Engine::Backtracker, program, text, from, {})), want);
    EXPECT_EQ(
        describe(searchWith(Engine::Backtracker, program, text, from, {.usePrefilter = false})),
        want);
    EXPECT_EQ(describe(searchWith(Engine::SpanDfa, program, text, from, {})), want);
    EXPECT_EQ(describe(regex.find(text, from)), want);
    for (Engine engine : {Engine::PikeVm, Engine::Backtracker, Engine::SpanDfa}) {
      EXPECT_EQ(searchWith(engine, program, text, from, {.earliest = true}).has_value(),
                reference.has_value());
    }
    if (from == 0) {
      EXPECT_EQ(regex.isMatch(text), reference.has_value());
    }
    if (const SpanDfas* dfas = program.spanDfas()) {
      // Only the DFAs, where they can answer: the fallback must not hide their faults.
      const SpanSearch span = dfas->find(text, from);
      if (span.answer != SpanDfa::Answer::Unknown) {
        EXPECT_EQ(span.answer == SpanDfa::Answer::Match ? describe(span.match) : "none", want)
            << "span DFAs";
      }
      const SpanDfa::Answer exists = dfas->end.hasMatch(text, from);
      if (exists != SpanDfa::Answer::Unknown) {
        EXPECT_EQ(exists == SpanDfa::Answer::Match, reference.has_value()) << "hasMatch";
      }
    }
  }
}

TEST(RegexEngines, AgreeOnRandomPatternsAndTexts) {
  Generator generator(12345);
  int withDfa = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string pattern = generator.anyPattern();
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern << ": " << regex.error();
    withDfa += regex->program().spanDfas() != nullptr;
    for (int t = 0; t < 8; ++t) expectEnginesAgree(*regex, generator.text(t % 2 == 0));
    if (HasFailure()) return;
  }
  // The DFAs are compared above only where they were built: they must be for most patterns.
  EXPECT_GT(withDfa, 2500);
}

// Texts long enough for the forward DFA to read them in two chains (span_dfa.cpp), searched
// from a few starting points.
TEST(RegexEngines, AgreeOnLongTexts) {
  Generator generator(4242);
  for (int round = 0; round < 1500; ++round) {
    const std::string pattern = generator.anyPattern();
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern << ": " << regex.error();
    const Program& program = regex->program();
    for (int t = 0; t < 4; ++t) {
      const std::string text = generator.text(t % 2 == 0, 120);
      for (size_t from : {size_t{0}, nextCharPosition(text, 0), text.size() / 3}) {
        from = boundaryFrom(text, from);
        const std::optional<Match> want =
            searchWith(Engine::PikeVm, program, text, from, {.usePrefilter = false});
        SCOPED_TRACE("pattern " + pattern + " text " + text + " from " + std::to_string(from));
        EXPECT_EQ(describe(regex->find(text, from)), describe(want));
        EXPECT_EQ(describe(searchWith(Engine::SpanDfa, program, text, from, {})), describe(want));
        if (from == 0) {
          EXPECT_EQ(regex->isMatch(text), want.has_value());
        }
      }
    }
    if (HasFailure()) return;
  }
}

// The matches replaceAll takes from `from` on, searched again after each one with the Pike VM.
std::string walkMatches(const Program& program, const std::string& text, size_t from,
                        size_t lastEnd) {
  std::string walk;
  while (std::optional<Match> match =
             searchWith(Engine::PikeVm, program, text, from, {.usePrefilter = false})) {
    if (match->begin == match->end && match->begin == lastEnd) {
      if (match->begin >= text.size()) break;
      from = nextCharPosition(text, match->begin);
      continue;
    }
    walk += describe(match) + " ";
    from = lastEnd = match->end;
  }
  return walk;
}

std::string iterate(MatchIterator matches) {
  std::string walk;
  while (std::optional<Match> match = matches.next()) walk += describe(match) + " ";
  return walk;
}

// The linear walk over every match, with blocks of one position, a few and the default, and
// with a cache of states cleared at every step, from the start and from a later character
// boundary (right after a match there, or not).
TEST(RegexEngines, MatchIteratorAgreesWithTheSearchWalk) {
  Generator generator(2027);
  for (int round = 0; round < 2500; ++round) {
    const std::string pattern = generator.anyPattern();
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern << ": " << regex.error();
    const Program& program = regex->program();
    for (int t = 0; t < 6; ++t) {
      const std::string text = generator.text(t % 3 == 0, t < 3 ? 8 : 40);
      const size_t later = boundaryFrom(text, text.size() / 2);
      for (const auto& [from, lastEnd] :
           {std::pair{size_t{0}, std::string_view::npos}, std::pair{later, later},
            std::pair{later, std::string_view::npos}}) {
        const std::string want = walkMatches(program, text, from, lastEnd);
        SCOPED_TRACE("pattern " + pattern + " text " + text + " from " + std::to_string(from));
        for (const ReachLimits limits :
             {ReachLimits{}, ReachLimits{.blockPositions = 1}, ReachLimits{.blockPositions = 3},
              ReachLimits{.blockPositions = 3, .cacheBytes = 0}}) {
          EXPECT_EQ(iterate(MatchIterator(program, text, from, lastEnd, limits)), want)
              << "blocks of " << limits.blockPositions << ", cache of " << limits.cacheBytes;
        }
      }
    }
    if (HasFailure()) return;
  }
}

TEST(RegexEngines, AgreeWithStdRegexOnAsciiPatterns) {
  Generator generator(777);
  for (int round = 0; round < 2000; ++round) {
    const std::string pattern = generator.asciiPattern();
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern << ": " << regex.error();
    const std::regex oracle(pattern, std::regex::ECMAScript);
    for (int t = 0; t < 6; ++t) {
      const std::string text = generator.text(true);
      std::smatch found;
      std::string want = "none";
      if (std::regex_search(text, found, oracle)) {
        want = std::to_string(found.position(0)) + "-" +
               std::to_string(found.position(0) + found.length(0));
      }
      EXPECT_EQ(describe(regex->find(text)), want) << pattern << " on [" << text << "]";
      expectEnginesAgree(*regex, text);
    }
    if (HasFailure()) return;
  }
}

TEST(RegexEngines, SpanDfasReadNonAsciiTextAsUnicode) {
  Result<Regex> regex = Regex::compile("\\bab\\b");
  ASSERT_TRUE(regex.ok());
  ASSERT_NE(regex->program().spanDfas(), nullptr);
  const SpanDfas& dfas = *regex->program().spanDfas();
  const SpanDfa& dfa = dfas.end;
  EXPECT_EQ(dfa.hasMatch("x ab\xC3\xA9", 0), SpanDfa::Answer::NoMatch);  // é is a letter
  EXPECT_EQ(dfa.hasMatch("x ab\xE2\x80\xA8", 0), SpanDfa::Answer::Match);
  // The character before `from` counts: é continues the word, the invalid 0xFF does not.
  EXPECT_EQ(dfa.hasMatch("\xC3\xA9"
                         "ab ",
                         2),
            SpanDfa::Answer::NoMatch);
  EXPECT_EQ(dfa.matchEnd("\xFF"
                         "ab ",
                         1)
                .position,
            3u);
  const SpanSearch span = dfas.find(
      "\xD0\x96 ab \xD0\x96"
      "ab",
      0);
  ASSERT_EQ(span.answer, SpanDfa::Answer::Match);
  EXPECT_EQ(describe(span.match), "3-5");

  // Unicode digits, and a start found by reading back over multi-byte characters.
  Result<Regex> digits = Regex::compile("\\d+\\b");
  ASSERT_TRUE(digits.ok());
  const SpanSearch arabic = digits->program().spanDfas()->find(
      "x \xD9\xA3\xD9\xA4"
      "1 y",
      0);
  ASSERT_EQ(arabic.answer, SpanDfa::Answer::Match);
  EXPECT_EQ(describe(arabic.match), "2-7");

  // A pattern that tells apart too many kinds of non-ASCII characters leaves such text to the
  // engines; ASCII text is still the DFAs'.
  Result<Regex> many = Regex::compile(
      "\xC3\xA0|\xC3\xA1|\xC3\xA2|\xC3\xA3|\xC3\xA4|\xC3\xA5|\xC3\xA6|\xC3\xA7|\xC3\xA8|"
      "\xC3\xA9|\xC3\xAA|\xC3\xAB|\xC3\xAC|\xC3\xAD|\xC3\xAE|\xC3\xAF|\xC3\xB0");
  ASSERT_TRUE(many.ok());
  ASSERT_NE(many->program().spanDfas(), nullptr);
  EXPECT_EQ(many->program().spanDfas()->end.hasMatch("x \xC3\xA9", 0), SpanDfa::Answer::Unknown);
  EXPECT_EQ(many->program().spanDfas()->end.hasMatch("plain", 0), SpanDfa::Answer::NoMatch);
  EXPECT_EQ(describe(many->find("x \xC3\xA9")), "2-4");

  // Patterns whose DFAs would be large are left to the engines.
  Result<Regex> large = Regex::compile("[ab]*a[ab]{12}");
  ASSERT_TRUE(large.ok());
  EXPECT_EQ(large->program().spanDfas(), nullptr);
  EXPECT_TRUE(large->isMatch("xxabbbbbbbbbbbbxx"));
}

TEST(RegexEngines, BacktrackerHandsLongTextsToThePikeVm) {
  Result<Regex> regex = Regex::compile("(?:a|b)*c");
  ASSERT_TRUE(regex.ok());
  const std::string text = std::string(200000, 'a') + "c";
  ASSERT_FALSE(backtrackerFits(regex->program(), text.size()));
  EXPECT_EQ(chooseEngine(regex->program(), text.size()), Engine::PikeVm);
  EXPECT_EQ(chooseEngine(regex->program(), 300), Engine::Backtracker);
  EXPECT_EQ(describe(searchWith(Engine::Backtracker, regex->program(), text, 0, {})), "0-200001");
}

}  // namespace
}  // namespace tv::regex
