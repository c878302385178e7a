#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "masking/string_treatment.h"
#include "regex/regex.h"
#include "simd_paths.h"

namespace tv::masking {
namespace {

std::string stripped(std::string text) {
  stripAnsiEscapes(text);
  return text;
}

TEST(StripAnsiEscapes, RemovesWhatTheEscapePatternMatches) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string csi = "\xc2\x9b";
  const Case cases[] = {
      {"\x1b[31mred\x1b[0m", "red"},
      {"\x1b[1;31mbold", "bold"},
      {"\x1b[38;5;196mx", "x"},
      {"\x1b[?25l", ""},
      {"\x1b[;;m", ""},
      {"\x1b[12345m", "m"},  // four digits, then 5 as the final character
      {"\x1b[123456m", "6m"},
      {"\x1b[1234;12345m", "m"},  // the second run also stops at four digits
      {"\x1b[1;2?m", "?m"},       // the last digit becomes the final character
      {"\x1b[1;;x", ";;x"},
      {"\x1b[12", ""},
      {"\x1b[(#m", ""},
      {"\x1b[", "\x1b["},
      {"\x1b", "\x1b"},
      {"\x1bx[31m", "\x1bx[31m"},
      {"\x1b[x", "\x1b[x"},
      {"\x1b[\x1b[31mx", "\x1b[x"},
      {"a\x1b[2Jb\x1b[Hc", "abc"},
      {csi + "[31mx", "x"},
      {csi + "31mx", csi + "31mx"},  // no "[" after the introducer
      {"\x1b]0;title\x07", "\x1b]0;title\x07"},
      {"\xc3\x9b[31m", "\xc3\x9b[31m"},                 // U+00DB ends in 0x9B but is no CSI
      {"\xc2\xa9\x1b[0m\xc2\xa9", "\xc2\xa9\xc2\xa9"},  // other characters led by 0xC2
      {"\x1b[31m\xc3\xa4\x1b[m\xc3\xa4", "\xc3\xa4\xc3\xa4"},
  };
  for (const Case& c : cases) EXPECT_EQ(stripped(c.text), c.expected) << c.text;
}

TEST(StripAnsiEscapes, LeavesTextWithoutIntroducersAlone) {
  std::string text(100, 'x');
  text += "\xc3\xa4[31m";
  const char* before = text.data();
  stripAnsiEscapes(text);
  EXPECT_EQ(text.data(), before);
  EXPECT_EQ(text.size(), 106u);
}

// The scanner against the escape pattern itself, run by the regex engine.
TEST(StripAnsiEscapes, EqualsTheEscapePatternOnRandomText) {
  const std::string pattern =
      R"([\x1b\x9b]\[[()#;?]*(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-ORZcf-nqry=><])";
  ASSERT_EQ(pattern.size(), 71u);
  Result<regex::Regex> escape = regex::Regex::compile(pattern);
  ASSERT_TRUE(escape.ok()) << escape.error();

  // Pieces that the pattern cares about, plus multibyte text: characters whose UTF-8 form holds
  // 0x9B or starts with 0xC2, and a 4-byte one.
  const std::vector<std::string> pieces = {
      "\x1b",
      "\x1b[",
      "\xc2\x9b",
      "\xc2\x9b[",
      "[",
      "[",
      ";",
      ";",
      "?",
      "(",
      ")",
      "#",
      "0",
      "1",
      "2",
      "5",
      "9",
      "1234",
      "m",
      "A",
      "O",
      "P",
      "R",
      "Z",
      "c",
      "f",
      "n",
      "o",
      "q",
      "r",
      "y",
      "=",
      ">",
      "<",
      "x",
      " ",
      "\x07",
      "\xc3\x9b",
      "\xc2\xa9",
      "\xe4\x9b\x80",
      "\xf0\x9f\x98\x80",
  };
  std::mt19937 random(1234);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = random() % 24; n > 0; --n) text += pieces[random() % pieces.size()];
    std::string expected = text;
    std::string replaced;
    if (escape->replaceAll(text, "", replaced)) expected = replaced;
    ASSERT_EQ(stripped(text), expected) << "text: " << text;
  }
}

// The filter in front of the scanner must never miss an introducer: ESC and CSI at every
// position of texts of every length the vector, word and byte loops cover, on the vector path
// and on the portable one that targets without SSE2 or NEON take.
TEST(MayHoldAnsiEscape, FindsAnIntroducerAtEveryPositionOnBothPaths) {
  simd_paths::expectPathsAgree(
      {.pieces = {"\x1b", "\xc2\x9b", "\x1a\x1c\xc1\xc3\x9b"}},
      [](auto backEnd, std::string_view text) {
        return mayHoldAnsiEscape<decltype(backEnd)>(text);
      },
      [](std::string_view text) { return text.find_first_of("\x1b\xc2") != text.npos; });
}

// Found in the middle of a text on targets without SSE2, where once only the first and last
// eight bytes were looked at.
TEST(StringTreatment, RemovesEscapesInTheMiddleOfALongText) {
  const std::string text = std::string(20, 'x') + "\x1b[31mred\x1b[0m" + std::string(20, 'y');
  EXPECT_TRUE(mayHoldAnsiEscape<simd::Portable>(text));
  EXPECT_EQ(stripped(text), std::string(20, 'x') + "red" + std::string(20, 'y'));
}

}  // namespace
}  // namespace tv::masking
