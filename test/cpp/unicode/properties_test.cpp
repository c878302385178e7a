#include "unicode/properties.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::unicode {
namespace {

TEST(Properties, PerlClassesFollowUnicode) {
  struct Case {
    char32_t codePoint;
    bool digit, space, word;
  } cases[] = {
      {U'7', true, false, true},
      {U'\u0660', true, false, true},    // ARABIC-INDIC DIGIT ZERO
      {U'\u00B2', false, false, false},  // SUPERSCRIPT TWO is No, not Nd
      {U'a', false, false, true},
      {U'_', false, false, true},
      {U'\u203F', false, false, true},  // UNDERTIE, Pc
      {U'\u0301', false, false, true},  // COMBINING ACUTE ACCENT
      {U'\u4E2D', false, false, true},  // CJK
      {U'\u00E9', false, false, true},
      {U'\u200D', false, false, true},  // ZERO WIDTH JOINER
      {U'-', false, false, false},
      {U' ', false, true, false},
      {U'\t', false, true, false},
      {U'\u0085', false, true, false},
      {U'\u00A0', false, true, false},
      {U'\u3000', false, true, false},
      {U'\u200B', false, false, false},  // ZERO WIDTH SPACE is not White_Space
      {U'\U0001F600', false, false, false},
  };
  for (const Case& c : cases) {
    const auto cp = static_cast<uint32_t>(c.codePoint);
    EXPECT_EQ(inRanges(digitRanges(), c.codePoint), c.digit) << std::hex << cp;
    EXPECT_EQ(inRanges(spaceRanges(), c.codePoint), c.space) << std::hex << cp;
    EXPECT_EQ(isWhiteSpace(c.codePoint), c.space) << std::hex << cp;
    EXPECT_EQ(inRanges(wordRanges(), c.codePoint), c.word) << std::hex << cp;
    EXPECT_EQ(isWordChar(c.codePoint), c.word) << std::hex << cp;
  }
}

TEST(Properties, AsciiFastPathsAgreeWithTables) {
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    EXPECT_EQ(isWordChar(cp), inRanges(wordRanges(), cp)) << static_cast<int>(cp);
    EXPECT_EQ(isWhiteSpace(cp), inRanges(spaceRanges(), cp)) << static_cast<int>(cp);
  }
}

TEST(Properties, FindsNamesLoosely) {
  struct Case {
    std::string name;
    char32_t member;
    char32_t nonMember;
  } cases[] = {
      {"Greek", U'\u03B1', U'a'},
      {"Grek", U'\u03A9', U'a'},
      {"sc=Greek", U'\u03B1', U'a'},
      {"Script = greek", U'\u03B1', U'a'},
      {"Lu", U'A', U'a'},
      {"Uppercase_Letter", U'\u0391', U'\u03B1'},
      {"gc=Ll", U'a', U'A'},
      {"General_Category=Lowercase Letter", U'a', U'A'},
      {"L", U'\u4E2D', U'1'},
      {"Letter", U'a', U'\u0301'},
      {"LC", U'a', U'\u4E2D'},
      {"L&", U'A', U'\u4E2D'},
      {"M", U'\u0301', U'a'},
      {"Nd", U'\u0660', U'\u00B2'},
      {"N", U'\u00B2', U'a'},
      {"P", U'!', U'+'},
      {"S", U'+', U'!'},
      {"Z", U'\u3000', U'\t'},
      {"C", U'\u0007', U'a'},
      {"Cn", U'\U000E0080', U'a'},
      {"White_Space", U'\u00A0', U'\u200B'},
      {"whitespace", U'\u2028', U'x'},
      {"WSpace", U' ', U'x'},
      {"Alphabetic", U'\u00E9', U'1'},
      {"Uppercase", U'\u2160', U'a'},  // ROMAN NUMERAL ONE is Uppercase but not Lu
      {"lowercase", U'\u00AA', U'A'},
      {"Emoji", U'\U0001F600', U'a'},
      {"Emoji_Presentation", U'\U0001F600', U'#'},
      {"Extended_Pictographic", U'\u00A9', U'a'},
      {"Hex_Digit", U'\uFF21', U'g'},
      {"ASCII_Hex_Digit", U'f', U'\uFF21'},
      {"Join_Control", U'\u200C', U'a'},
      {"Ideographic", U'\u4E2D', U'a'},
      {"Any", U'\U0010FFFF', U'\0'},  // \0 is a member too; checked below
      {"ASCII", U'\x7F', U'\u0080'},
      {"Assigned", U'a', U'\U000E0080'},
      {"Latin", U'a', U'\u03B1'},
      {"Han", U'\u4E2D', U'a'},
      {"Common", U'1', U'a'},
      {"Inherited", U'\u0301', U'a'},
      {"Zinh", U'\u0301', U'a'},
  };
  for (const Case& c : cases) {
    const std::optional<RangeList> ranges = findProperty(c.name);
    ASSERT_TRUE(ranges.has_value()) << c.name;
    EXPECT_TRUE(inRanges(*ranges, c.member)) << c.name;
    if (c.name != "Any") {
      EXPECT_FALSE(inRanges(*ranges, c.nonMember)) << c.name;
    }
  }
  EXPECT_TRUE(inRanges(*findProperty("Any"), U'\0'));
}

TEST(Properties, RejectsUnknownNames) {
  for (const char* name : {"", "Nonsense", "Gree", "gc=Greek", "sc=Lu", "scx=Greek",
                           "Block=Basic_Latin", "=Lu", "Lu=", "L&&"}) {
    EXPECT_FALSE(findProperty(name).has_value()) << name;
  }
  EXPECT_FALSE(findProperty(std::string(200, 'a')).has_value());
}

TEST(Properties, TablesAreSortedDisjointRanges) {
  for (const char* name : {"Cn", "L", "Alphabetic", "Greek", "Unknown", "Any"}) {
    const RangeList ranges = *findProperty(name);
    ASSERT_FALSE(ranges.empty()) << name;
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_LE(ranges[i].first, ranges[i].last) << name;
      // Adjacent ranges would have been merged by the generator.
      if (i > 0) {
        EXPECT_GT(ranges[i].first, ranges[i - 1].last + 1) << name;
      }
    }
  }
}

}  // namespace
}  // namespace tv::unicode
