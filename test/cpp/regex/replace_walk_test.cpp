// replaceAll over texts with a match at nearly every position: the result is the walk of the
// Pike VM's leftmost-first matches, whether the DFAs read the text (ASCII or not) or leave it
// to the engines, and whether replaceAll searches again after each match or hands the rest of
// a long text to the match iterator; the time grows with the length of the text, not with its
// square, even where a thread of higher priority than each match stays alive to the end.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "regex/dfa_alphabet.h"
#include "regex/engines.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/text_input.h"

namespace tv::regex {
namespace {

std::string utf8(char32_t c) {
  std::string out;
  unicode::appendUtf8(out, c);
  return out;
}

// What replaceAll must produce, walked with the Pike VM's matches.
std::string walkWithPikeVm(const Regex& regex, std::string_view text, std::string_view with) {
  std::string out;
  size_t copied = 0;
  size_t lastEnd = std::string_view::npos;
  size_t from = 0;
  while (std::optional<Match> match =
             searchWith(Engine::PikeVm, regex.program(), text, from, {.usePrefilter = false})) {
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
  const std::string as(1 << 20, 'a');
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
      // A first alternative that stays alive to the end of the text after every match.
      {"a.*z|a", &as, as.size()},
      {"(a|aa)*c|aaaa", &as, as.size() / 4},
      {"\\w+@\\w+|aaaa", &as, as.size() / 4},
      {"(?s)a.*?z|a", &as, as.size()},
      {"\\w.*z|\\w", &mixed, mixed.size() / 5 * 4},
      {"[qa]*q[qa]{12}z|q", &letters, letters.size()},  // and too many states for the DFAs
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

// Long texts with many matches, behind a first alternative that never matches but stays alive
// to the end of the text: replaceAll searches again after the first matches, then the match
// iterator walks the rest, over several blocks of its reach filter, and matches cross from one
// block into the next. The matches are those of the pattern without the alternative.
TEST(RegexReplaceWalk, AgreesWithThePikeVmPastTheSearchBudget) {
  std::string words;
  for (int i = 0; words.size() < 200000; ++i) {
    words += i % 7 == 0    ? "l\xC3\xA9ngth\n"
             : i % 5 == 0  ? "x\xE2\x82\xACx 12 "
             : i % 11 == 0 ? "\xD0\xB6\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C "  // Cyrillic
                           : "word ";
  }
  const std::string spanning = "aaaaaaaa b" + std::string(150000, 'x') + "c aa b" + words;
  // More kinds of Cyrillic letters than the DFA alphabet tells apart: the reach filter steps
  // through the program at every non-ASCII character.
  std::string cyrillicPairs = "\\b(?:";
  for (char32_t c = 0x430; c < 0x450; c += 2) {
    if (c != 0x430) cyrillicPairs += "|";
    cyrillicPairs += "[" + utf8(c) + "-" + utf8(c + 1) + "]";
  }
  cyrillicPairs += ")+";
  const struct {
    const char* pattern;
    const std::string* text;
  } cases[] = {{"\\w+", &words},
               {"x*", &words},
               {"(?m)^.*$", &words},
               {"\\b", &words},
               {"[a-z]{3}\\b", &words},
               {"\\pL{2}|\\d", &words},
               {"a|b[^c]*c", &spanning},
               {"a|\\bb.*?(?:c|$)", &spanning},
               {cyrillicPairs.c_str(), &words}};
  for (const auto& c : cases) {
    Result<Regex> plain = Regex::compile(c.pattern);
    Result<Regex> behind = Regex::compile(std::string("(?s:.*)~|(?:") + c.pattern + ")");
    ASSERT_TRUE(plain.ok() && behind.ok()) << c.pattern;
    if (c.pattern == cyrillicPairs) {
      ASSERT_FALSE(DfaAlphabet::of(behind->program()).coversNonAscii());
    }
    std::string out;
    behind->replaceAll(*c.text, "<>", out);
    EXPECT_TRUE(out == walkWithPikeVm(*plain, *c.text, "<>")) << c.pattern;
  }
}

}  // namespace
}  // namespace tv::regex
