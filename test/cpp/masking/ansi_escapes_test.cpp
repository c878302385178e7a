#include <gtest/gtest.h>

#include <string>

#include "masking/string_treatment.h"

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

}  // namespace
}  // namespace tv::masking
