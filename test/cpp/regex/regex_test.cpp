#include "regex/regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "regex/engines.h"
#include "regex/program.h"
#include "unicode/utf8.h"

namespace tv::regex {
namespace {

Regex compileOk(std::string_view pattern) {
  Result<Regex> compiled = Regex::compile(pattern);
  EXPECT_TRUE(compiled.ok()) << pattern << ": " << (compiled.ok() ? "" : compiled.error());
  if (!compiled.ok()) return Regex::compile("").value();
  return std::move(compiled).value();
}

// "begin-end" of the first match, or "none".
std::string firstMatch(std::string_view pattern, std::string_view text, size_t from = 0) {
  std::optional<Match> match = compileOk(pattern).find(text, from);
  if (!match) return "none";
  return std::to_string(match->begin) + "-" + std::to_string(match->end);
}

TEST(RegexSyntax, AcceptsTheSupportedSyntax) {
  for (const char* pattern : {
           "",
           "a|b|",
           "\\t\\n\\r\\f\\v\\a\\x7F\\x{10FFFF}\\x{41}",
           "\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\^\\$\\\\\\-\\/\\ \\#",
           "[a-z0-9_]",
           "[^\\]\\-]",
           "[]a]",
           "[a-]",
           "[-a]",
           "[[:alpha:][:^digit:]]",
           "[a-z&&[^aeiou]]",
           "[\\w--\\d]",
           "[a-c~~b-d]",
           "[[a-z]--[k]]",
           "\\d\\D\\s\\S\\w\\W",
           "\\pL\\p{Greek}\\p{Script=Greek}\\p{sc=Greek}\\p{gc=Lu}\\P{L}\\p{^L}\\p{Alphabetic}",
           "^$\\A\\z\\b\\B",
           "(a)(?:b)(?P<first>c)(?<second>d)",
           "(?i)a(?-i)b(?ims:c)(?U)d*(?x) e # comment",
           "a*b+c?d{2}e{2,}f{2,5}g*?h+?i??j{2,3}?",
           "a{,5}",  // not a repetition: literal text
           "x{",
           "{}",
           "a{1000}",
       }) {
    Result<Regex> compiled = Regex::compile(pattern);
    EXPECT_TRUE(compiled.ok()) << pattern << ": " << (compiled.ok() ? "" : compiled.error());
    if (compiled.ok()) {
      EXPECT_EQ(compiled->pattern(), pattern);
    }
  }
}

TEST(RegexSyntax, RejectsWithAMessage) {
  struct Case {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"(", "missing closing parenthesis at offset 0"},
      {"a)", "unmatched closing parenthesis at offset 1"},
      {"[a", "missing closing ] of a class at offset 0"},
      {"[z-a]", "invalid class range (end below start) at offset 2"},
      {"*a", "repetition operator without an operand at offset 0"},
      {"a|+", "repetition operator without an operand at offset 2"},
      {"a**", "nested repetition operator at offset 2"},
      {"a{2}{3}", "nested repetition operator at offset 4"},
      {"a*+", "possessive repetition is not supported at offset 2"},
      {"a{1000001}", "repetition count above 1000000 at offset 1"},
      {"a{5,2}", "invalid repetition range (maximum below minimum) at offset 1"},
      {"(?=a)", "look-around is not supported at offset 0"},
      {"(?!a)", "look-around is not supported at offset 0"},
      {"(?<=a)", "look-around is not supported at offset 0"},
      {"(?<!a)", "look-around is not supported at offset 0"},
      {"(a)\\1", "back-references are not supported at offset 3"},
      {"(?<n>a)\\k<n>", "back-references are not supported at offset 7"},
      {"(?P=n)", "back-references are not supported at offset 0"},
      {"\\q", "unknown escape at offset 0"},
      {"\\Z", "unknown escape at offset 0"},
      {"[\\b]", "unknown escape at offset 1"},
      {"a\\", "trailing backslash at offset 1"},
      {"\\xZZ", "invalid \\x escape (expected two hex digits) at offset 0"},
      {"\\x{110000}", "escape is not a Unicode scalar value at offset 0"},
      {"\\x{D800}", "escape is not a Unicode scalar value at offset 0"},
      {"\\p{NoSuchProperty}", "unknown Unicode property NoSuchProperty at offset 0"},
      {"\\p{L", "missing } after \\p{ at offset 0"},
      {"[[:nope:]]", "unknown POSIX class at offset 1"},
      {"[a-\\d]", "class escape cannot end a range at offset 3"},
      {"(?q)", "unknown group flag at offset 2"},
      {"(?)", "empty flag group at offset 2"},
      {"(?i-)", "missing flag after - at offset 4"},
      {"(?<1a>x)", "invalid group name at offset 3"},
      {"(?<a>x)(?<a>y)", "duplicate group name at offset 10"},
      {"\xFF", "pattern is not valid UTF-8 at offset 0"},
  };
  for (const Case& c : cases) {
    Result<Regex> compiled = Regex::compile(c.pattern);
    ASSERT_FALSE(compiled.ok()) << c.pattern;
    EXPECT_EQ(compiled.error(), c.message) << c.pattern;
  }
}

TEST(RegexSyntax, BoundsNestingAndProgramSize) {
  auto nested = [](int depth, const char* open, const char* close) {
    std::string pattern;
    for (int i = 0; i < depth; ++i) pattern += open;
    pattern += "a";
    for (int i = 0; i < depth; ++i) pattern += close;
    return pattern;
  };
  EXPECT_TRUE(Regex::compile(nested(250, "(", ")")).ok());
  EXPECT_TRUE(Regex::compile(nested(250, "[", "]")).ok());
  Result<Regex> deepGroups = Regex::compile(nested(251, "(?:", ")"));
  ASSERT_FALSE(deepGroups.ok());
  EXPECT_EQ(deepGroups.error(), "nesting deeper than 250 levels at offset 750");
  Result<Regex> deepClasses = Regex::compile(nested(251, "[", "]"));
  ASSERT_FALSE(deepClasses.ok());
  EXPECT_EQ(deepClasses.error(), "nesting deeper than 250 levels at offset 250");

  Result<Regex> huge = Regex::compile("((a{1000}){1000}){1000}");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), "pattern compiles to a program larger than 10 MiB");
  EXPECT_TRUE(Regex::compile("(a{1000}){100}").ok());
}

TEST(RegexMatch, FindsLeftmostFirstSpans) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* span;
  } cases[] = {
      // Leftmost, then first alternative; not longest.
      {"a|ab", "ab", "0-1"},
      {"ab|a", "ab", "0-2"},
      {"b|ab", "xab", "1-3"},
      {"(?:a|ab)c", "abc", "0-3"},
      {"", "abc", "0-0"},
      {"x", "abc", "none"},
      // Greedy and lazy.
      {"a+", "aaa", "0-3"},
      {"a+?", "aaa", "0-1"},
      {"a*?b", "aab", "0-3"},
      {"<.+>", "<a><b>", "0-6"},
      {"<.+?>", "<a><b>", "0-3"},
      {"a{2,3}", "aaaa", "0-3"},
      {"a{2,3}?", "aaaa", "0-2"},
      {"a{2,}", "aaaaa", "0-5"},
      {"(?:ab){2}", "abababab", "0-4"},
      {"(?U)a+", "aaa", "0-1"},
      {"(?U)a+?", "aaa", "0-3"},
      {"a??b", "ab", "0-2"},
      // Anchors and line mode.
      {"^b", "ab", "none"},
      {"^b", "a\nb", "none"},
      {"(?m)^b", "a\nb", "2-3"},
      {"a$", "a\nb", "none"},
      {"(?m)a$", "a\nb", "0-1"},
      {"a$", "ba", "1-2"},
      {"a$", "a\n", "none"},
      {"(?m)^$", "a\n\nb", "2-2"},
      {"\\Aa", "aa", "0-1"},
      {"(?m)\\Ab", "a\nb", "none"},
      {"a\\z", "aa", "1-2"},
      {"\\bfoo\\b", "a foo b", "2-5"},
      {"\\bfoo\\b", "afoo", "none"},
      {"\\Boo\\B", "foot", "1-3"},
      {"\\b", "", "none"},
      {"\\B", "", "0-0"},
      // Dot.
      {"a.c", "a\nc", "none"},
      {"(?s)a.c", "a\nc", "0-3"},
      {"a.c",
       "a\xC3\xA4"
       "c",
       "0-4"},
      // Classes and set operations.
      {"[a-c]+", "xxabcd", "2-5"},
      {"[^a-c]+", "abcxyz", "3-6"},
      {"[]]", "a]", "1-2"},
      {"[a-]+", "-a-", "0-3"},
      {"[a-z&&[^aeiou]]+", "aeixyz", "3-6"},
      {"[[:alpha:]--[a-c]]+", "abcdef1", "3-6"},
      {"[a-f~~d-k]+", "defabc", "3-6"},
      {"[\\d&&[0-4]]+", "98123", "2-5"},
      {"[[:^digit:]]", "12a", "2-3"},
      {"[[:xdigit:]]+", "xyzBeeF!", "3-7"},
      // Case folding and flag scopes.
      {"(?i)HeLLo", "say hello", "4-9"},
      {"(?i:a)b", "AB", "none"},
      {"(?i:a)b", "Ab", "0-2"},
      {"a(?i)b|c", "aC", "1-2"},  // the flag reaches the next alternative
      {"(?i)[a-c]+", "xABCx", "1-4"},
      {"(?i)[^a]", "Ab", "1-2"},
      // Free-spacing mode.
      {"(?x) a b # the letters\n c", "abc", "0-3"},
      {"(?x)a\\ b", "a b", "0-3"},
      {"(?x)[ ]", "a b", "1-2"},
      // Escapes and literal braces.
      {"\\x41\\x{42}", "zAB", "1-3"},
      {"a{,2}", "a{,2}", "0-5"},
      {"\\t\\n", "\t\n", "0-2"},
      // Empty-width loops terminate and keep priority.
      {"(a*)*", "b", "0-0"},
      {"(a*)+b", "aab", "0-3"},
      {"(|a)+", "aa", "0-0"},
      {"(a|)+", "aa", "0-2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstMatch(c.pattern, c.text), c.span) << c.pattern << " on " << c.text;
    EXPECT_EQ(compileOk(c.pattern).isMatch(c.text), std::string(c.span) != "none") << c.pattern;
  }
}

TEST(RegexMatch, FindFromSeesTheWholeText) {
  EXPECT_EQ(firstMatch("\\bb", "ab b", 1), "3-4");  // no boundary between a and b
  EXPECT_EQ(firstMatch("^b", "ab", 1), "none");
  EXPECT_EQ(firstMatch("(?m)^b", "a\nb", 2), "2-3");
  EXPECT_EQ(firstMatch("a", "aa", 1), "1-2");
  EXPECT_EQ(firstMatch("", "ab", 2), "2-2");
  EXPECT_EQ(firstMatch("x*", "ab", 3), "none");
  // Literal patterns on long texts take another search path than on short ones.
  const std::string longText = std::string(300, 'n') + "needle" + std::string(10, 'n');
  EXPECT_EQ(firstMatch("needle", longText), "300-306");
  EXPECT_EQ(firstMatch("(?i)NEEDLE", longText, 301), "none");
  EXPECT_EQ(firstMatch("needles", longText), "none");
}

// A pattern that tells apart more kinds of non-ASCII letters than the DFA alphabet has columns
// for: the DFAs read ASCII only and leave texts with other letters to the engines, short ones
// and those long enough to be read in two chains alike.
TEST(RegexMatch, TextsWithLettersPastTheDfaAlphabetAreSearched) {
  std::string pattern;
  for (char32_t c = 0x430; c < 0x450; c += 2) {
    std::string pair;
    unicode::appendUtf8(pair, c);
    pair += "-";
    unicode::appendUtf8(pair, c + 1);
    pattern += (pattern.empty() ? "[" : "|[") + pair + "]";
  }
  const std::string word = "\xD0\xB6\xD0\xB8";  // two Cyrillic letters
  EXPECT_EQ(firstMatch(pattern, "ab " + word), "3-5");
  EXPECT_EQ(firstMatch(pattern, std::string(60, 'a') + word), "60-62");
  EXPECT_EQ(firstMatch(pattern, word + std::string(60, 'a') + word, 4), "64-66");
}

TEST(RegexMatch, TextsJustLongEnoughForTheShortestMatchAreSearched) {
  struct Case {
    const char* pattern;
    const char* text;
    size_t from;
    const char* span;
  } cases[] = {
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", "123-45-678", 0, "none"},
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", "123-45-6789", 0, "0-11"},
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", "x 123-45-6789", 2, "2-13"},
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", "x 123-45-6789", 3, "none"},
      {"(?:ab){2}|xyz", "aba", 0, "none"},
      {"(?:ab){2}|xyz", "xyz", 0, "0-3"},
      {"(a)(?:b|)c?", "a", 0, "0-1"},
      {"x{0,3}", "", 0, "0-0"},
      {"\\bq*\\b", "", 0, "none"},
      {"(?i)\u212a", "k", 0, "0-1"},  // the Kelvin sign takes 3 bytes, its folded k one
      {"\u00e9{2}", "\u00e9\u00e9", 0, "0-4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstMatch(c.pattern, c.text, c.from), c.span) << c.pattern << " on " << c.text;
  }
}

TEST(RegexReplace, IteratesWithoutOverlapAndSkipsEmptyMatchesAtThePreviousEnd) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* result;  // nullptr: nothing matches
  } cases[] = {
      {"x*", "abc", "-", "-a-b-c-"},
      {"x*", "xab", "-", "-a-b-"},
      {"a*", "baaa", "-", "-b-"},
      {"", "", "-", "-"},
      {"", "\xC3\xA4", "-", "-\xC3\xA4-"},
      {"\\b", "ab cd", "|", "|ab| |cd|"},
      {"aa", "aaa", "X", "Xa"},
      {"a", "a", "[REDACTED]", "[REDACTED]"},
      {"RED", "[REDACTED]", "[REDACTED]", "[[REDACTED]ACTED]"},
      {"a|b", "cabd", "", "cd"},
      {"z", "abc", "-", nullptr},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    const bool replaced = compileOk(c.pattern).replaceAll(c.text, c.replacement, out);
    EXPECT_EQ(replaced, c.result != nullptr) << c.pattern << " on " << c.text;
    EXPECT_EQ(out, c.result ? c.result : "untouched") << c.pattern << " on " << c.text;
  }
  // The text may lie in `out` itself.
  std::string out = "call 555-1234 or 555-9876";
  ASSERT_TRUE(compileOk("\\d{3}-\\d{4}").replaceAll(out, "#", out));
  EXPECT_EQ(out, "call # or #");
}

TEST(RegexReplace, RemovesTerminalEscapeSequences) {
  Regex escapes =
      compileOk("[\\x1b\\x9b]\\[[()#;?]*(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-ORZcf-nqry=><]");
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"\x1b[31mred\x1b[0m", "red"},
      {"\x1b[1;31mbold", "bold"},
      {"\x1b[38;5;196mx", "x"},
      {"\x1b[?25l", ""},
      {"\x1b[;;m", ""},
      {"\x1b[12345m", "m"},
      {"\xC2\x9B[31mx", "x"},
      {"\xC2\x9B"
       "31mx",
       "\xC2\x9B"
       "31mx"},
      {"\x1b]0;title\x07", "\x1b]0;title\x07"},
      {"\x1b", "\x1b"},
      {"\x1bx", "\x1bx"},
  };
  for (const Case& c : cases) {
    std::string out = c.text;
    escapes.replaceAll(c.text, "", out);
    EXPECT_EQ(out, c.result) << c.text;
  }
}

TEST(RegexMatch, PathologicalPatternsStayLinear) {
  // The DFAs answer these through Regex; each engine is run over the whole text as well.
  const std::string as = std::string(100000, 'a') + "\xC3\xA9";
  const std::string xs = std::string(100000, 'x') + "\xC3\xA9";
  struct Case {
    const char* pattern;
    const std::string& text;
  } cases[] = {{"(a*)*b", as}, {"(a|aa)*c", as}, {"(x+x+)+y", xs}};
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    Regex regex = compileOk(c.pattern);
    EXPECT_FALSE(regex.isMatch(c.text)) << c.pattern;
    EXPECT_FALSE(regex.find(c.text).has_value()) << c.pattern;
    std::string out;
    EXPECT_FALSE(regex.replaceAll(c.text, "-", out)) << c.pattern;
    for (Engine engine : {Engine::PikeVm, Engine::Backtracker}) {
      EXPECT_FALSE(searchWith(engine, regex.program(), c.text, 0, {}).has_value()) << c.pattern;
    }
    // Milliseconds in an optimised build, about a second under the sanitizers; a backtracking
    // blow-up would not finish at all, so the bound can be generous for slow machines.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LT(elapsed, std::chrono::seconds(20)) << c.pattern;
  }
}

TEST(RegexThreads, SearchesOneRegexFromManyThreads) {
  const Regex card = compileOk("\\b\\d{4}(?:[ -]?\\d{4}){3}\\b");
  std::vector<std::thread> threads;
  std::vector<int> found(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const std::string id = std::to_string(t);
      const std::string text = id + " card 4111-1111 1111 1111 end";
      for (int i = 0; i < 2000; ++i) {
        std::optional<Match> match = card.find(text);
        if (match && match->begin == 7 && match->end == 26) ++found[t];
        std::string out;
        if (card.replaceAll(text, "#", out) && out == id + " card # end") ++found[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(found[t], 4000) << t;
}

}  // namespace
}  // namespace tv::regex
