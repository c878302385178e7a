/*
 * Holds the Unicode property tables and their lookups to sample code points, to accepted and
 * refused names, and to structural rules. The predicates for word and space characters are set
 * against the range tables, first on chosen code points and then over ASCII. Named properties come
 * from findProperty, which gives no value for an unknown name and otherwise a list of inclusive
 * ranges. Such lists are also checked as a whole: ranges in order with gaps between them, values
 * of one property that cover the code space exactly once, and ages that grow with each version.
 */
#include "unicode/properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tv::unicode {
namespace {

TEST(Properties, PerlClassesFollowUnicode) {
  // The three classes are judged separately, since they overlap: '7' is both digit and word, '_'
  // is word only, and '-' is in none of them.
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
    // The cast makes a failure print the code point as a hex number; a char32_t cannot be streamed
    // that way.
    const auto cp = static_cast<uint32_t>(c.codePoint);
    EXPECT_EQ(inRanges(digitRanges(), c.codePoint), c.digit) << std::hex << cp;
    EXPECT_EQ(inRanges(spaceRanges(), c.codePoint), c.space) << std::hex << cp;
    // The predicate must give the same answer as the table, so both are held to one expected
    // value.
    EXPECT_EQ(isWhiteSpace(c.codePoint), c.space) << std::hex << cp;
    EXPECT_EQ(inRanges(wordRanges(), c.codePoint), c.word) << std::hex << cp;
    EXPECT_EQ(isWordChar(c.codePoint), c.word) << std::hex << cp;
  }
}

TEST(Properties, AsciiFastPathsAgreeWithTables) {
  // Goes through all 128 ASCII values, because the table above samples only a few of them. The
  // expected answer here is the table's own, so this loop shows agreement, while the fixed rows
  // above pin the actual values.
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    EXPECT_EQ(isWordChar(cp), inRanges(wordRanges(), cp)) << static_cast<int>(cp);
    EXPECT_EQ(isWhiteSpace(cp), inRanges(spaceRanges(), cp)) << static_cast<int>(cp);
  }
}

TEST(Properties, FindsNamesLoosely) {
  // A row needs both code points: the member catches a set that is too small, the non-member one
  // that is too large or belongs to another value. For example, wb=MB must hold '.' but not ':',
  // and wb=ML the reverse, so swapping the two fails.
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
      // Script_Extensions: characters shared by scripts belong to each of them.
      {"scx=Greek", U'\u0342', U'a'},  // COMBINING GREEK PERISPOMENI is sc=Inherited
      {"Script_Extensions = grek", U'\u03B1', U'\u0301'},
      {"scx=Syriac", U'\u064B', U'\u0627'},  // ARABIC FATHATAN, ARABIC LETTER ALEF
      {"scx=Common", U'1', U'\u0964'},       // DEVANAGARI DANDA is sc=Common only
      {"scx=Inherited", U'\u0301', U'\u0342'},
      // Age: assigned in that version or earlier.
      {"age=1.1", U'a', U'\u20AC'},
      {"age=2.1", U'\u20AC', U'\u03F4'},  // EURO SIGN; GREEK CAPITAL THETA SYMBOL is 3.1
      {"Age=V3_1", U'\u03F4', U'\U0001F600'},
      {"age=6.1", U'\U0001F600', U'\u20C0'},
      {"age=15.0", U'\U0001FAE8', U'\u0378'},
      {"age=1.1", U'\uFFFF', U'\u0378'},  // noncharacters are assigned
      {"age=NA", U'\u0378', U'\uFFFF'},
      {"age=Unassigned", U'\U000E0080', U'a'},
      // Grapheme_Cluster_Break.
      {"gcb=CN", U'\u0007', U'\u0378'},  // Control here, not Cn
      {"Grapheme_Cluster_Break=Extend", U'\u0301', U'a'},
      {"gcb=RI", U'\U0001F1E6', U'A'},
      {"gcb=LVT", U'\uAC01', U'\uAC00'},
      {"gcb=PP", U'\u0600', U'\u0903'},
      {"gcb=SpacingMark", U'\u0903', U'\u0600'},
      {"gcb=XX", U'a', U'\n'},
      // Word_Break.
      {"wb=ALetter", U'a', U'1'},
      {"Word_Break=Hebrew_Letter", U'\u05D0', U'a'},
      {"wb=MB", U'.', U':'},
      {"wb=ML", U':', U'.'},
      {"wb=EX", U'_', U'\u0301'},  // ExtendNumLet here, Extend for gcb and sb
      {"wb=Extend", U'\u0301', U'_'},
      {"wb=WSegSpace", U' ', U'\t'},
      // Sentence_Break.
      {"sb=ATerm", U'.', U'!'},
      {"Sentence_Break=STerm", U'!', U'.'},
      {"sb=UP", U'A', U'a'},
      {"sb=LE", U'\u05D0', U'a'},  // OLetter here, ALetter for wb
      {"sb=EX", U'\u0301', U'_'},
      {"sb=Sep", U'\u2029', U'\n'},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<CodePointRange>> ranges = findProperty(c.name);
    // Fatal, because the next checks dereference the optional.
    ASSERT_TRUE(ranges.has_value()) << c.name;
    EXPECT_TRUE(inRanges(*ranges, c.member)) << c.name;
    // Any reaches from U+0000 to U+10FFFF, so no code point could serve as its non-member.
    if (c.name != "Any") {
      EXPECT_FALSE(inRanges(*ranges, c.nonMember)) << c.name;
    }
  }
  EXPECT_TRUE(inRanges(*findProperty("Any"), U'\0'));
}

TEST(Properties, RejectsUnknownNames) {
  // Near misses matter most here: a cut-off name (Gree), a value under the wrong property
  // (gc=Greek, sc=Lu), an empty side of the equals sign, and ages that are not in the accepted
  // list (age=3, age=16.0).
  for (const char* name :
       {"", "Nonsense", "Gree", "gc=Greek", "sc=Lu", "scx=Lu", "Block=Basic_Latin", "=Lu",
        "Lu=", "L&&", "age=3", "age=1.0", "age=16.0", "age=Greek", "gcb=ALetter", "wb=Greek", "sb=",
        // Values of these properties need their prefix.
        "Extend", "ALetter", "ATerm", "3.0", "V3_0", "NA"}) {
    // No value means an unknown name, which differs from a known name with an empty set, such as
    // E_Base further down.
    EXPECT_FALSE(findProperty(name).has_value()) << name;
  }
  EXPECT_FALSE(findProperty(std::string(200, 'a')).has_value());
}

TEST(Properties, TablesAreSortedDisjointRanges) {
  for (const char* name : {"Cn", "L", "Alphabetic", "Greek", "Unknown", "Any", "scx=Greek",
                           "age=1.1", "age=15.0", "age=NA", "gcb=XX", "wb=XX", "sb=XX"}) {
    const std::vector<CodePointRange> ranges = *findProperty(name);
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(ranges.empty()) << name;
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_LE(ranges[i].first, ranges[i].last) << name;
      // Adjacent ranges would have been merged by the generator.
      if (i > 0) {
        // Strictly greater than last + 1 rules out touching ranges as well as overlaps: after
        // [a-f], a range may start at h but not at g.
        EXPECT_GT(ranges[i].first, ranges[i - 1].last + 1) << name;
      }
    }
  }
}

// Each code point of `names`' ranges, counted once per name; fails unless they cover the whole
// code space without overlap.
void expectPartition(const std::vector<std::string>& names) {
  std::vector<CodePointRange> all;
  for (const std::string& name : names) {
    const std::optional<std::vector<CodePointRange>> ranges = findProperty(name);
    // A fatal failure returns only from this helper, so the calling test goes on to its next
    // statement.
    ASSERT_TRUE(ranges.has_value()) << name;
    all.insert(all.end(), ranges->begin(), ranges->end());
  }
  // The ranges of different names interleave, so they must be put in one order before the walk
  // below can compare neighbours.
  std::sort(all.begin(), all.end(),
            [](const CodePointRange& a, const CodePointRange& b) { return a.first < b.first; });
  // The lowest code point not yet covered. After a range 0-9 it is 10: a next range starting at 9
  // is an overlap, one starting at 11 a gap.
  char32_t next = 0;
  for (const CodePointRange& range : all) {
    ASSERT_EQ(range.first, next) << names.front() << ": gap or overlap at " << std::hex
                                 << static_cast<uint32_t>(next);
    next = range.last + 1;
  }
  // One past U+10FFFF. This catches an uncovered tail, which the loop cannot see, and also names
  // that yield no ranges at all, where next stays 0.
  EXPECT_EQ(next, 0x110000u) << names.front();
}

TEST(Properties, BreakPropertiesPartitionTheCodeSpace) {
  // The XX value takes the code points that have no other value, so the list closes without gaps
  // only with it. A non-empty value left out shows as a gap, and one named twice as an overlap.
  expectPartition({"gcb=XX", "gcb=CN", "gcb=CR", "gcb=EX", "gcb=L", "gcb=LF", "gcb=LV", "gcb=LVT",
                   "gcb=T", "gcb=V", "gcb=SM", "gcb=PP", "gcb=RI", "gcb=EB", "gcb=EBG", "gcb=EM",
                   "gcb=GAZ", "gcb=ZWJ"});
  expectPartition({"wb=XX",  "wb=LE", "wb=FO",  "wb=KA",     "wb=ML",       "wb=MN",
                   "wb=NU",  "wb=EX", "wb=CR",  "wb=Extend", "wb=LF",       "wb=MB",
                   "wb=NL",  "wb=RI", "wb=HL",  "wb=SQ",     "wb=DQ",       "wb=EB",
                   "wb=EBG", "wb=EM", "wb=GAZ", "wb=ZWJ",    "wb=WSegSpace"});
  expectPartition({"sb=XX", "sb=AT", "sb=CL", "sb=FO", "sb=LO", "sb=NU", "sb=LE", "sb=SE", "sb=SP",
                   "sb=ST", "sb=UP", "sb=CR", "sb=EX", "sb=LF", "sb=SC"});
  // Emoji values that later Unicode versions emptied are still accepted names.
  EXPECT_TRUE(findProperty("Grapheme_Cluster_Break=E_Base")->empty());
}

TEST(Properties, AgesGrowWithEachVersion) {
  // Must stay in ascending order, since each entry is compared with the one before it.
  const char* const versions[] = {"1.1",  "2.0",  "2.1",  "3.0", "3.1",  "3.2",  "4.0",
                                  "4.1",  "5.0",  "5.1",  "5.2", "6.0",  "6.1",  "6.2",
                                  "6.3",  "7.0",  "8.0",  "9.0", "10.0", "11.0", "12.0",
                                  "12.1", "13.0", "14.0", "15.0"};
  // Counts code points, not ranges, because a larger set can have fewer ranges: adding 4 to [1-3]
  // and [5-7] leaves the single range [1-7], yet the count rises from 6 to 7.
  auto size = [](const std::vector<CodePointRange>& ranges) {
    size_t count = 0;
    for (const CodePointRange& range : ranges) count += range.last - range.first + 1;
    return count;
  };
  // Starts empty, so the first version only has to be non-empty to count as growth.
  std::vector<CodePointRange> earlier;
  for (const char* version : versions) {
    const std::vector<CodePointRange> ranges = *findProperty(std::string("age=") + version);
    EXPECT_GT(size(ranges), size(earlier)) << version;
    for (const CodePointRange& range : earlier) {
      EXPECT_TRUE(inRanges(ranges, range.first) && inRanges(ranges, range.last)) << version;
    }
    for (size_t i = 1; i < ranges.size(); ++i) {
      EXPECT_GT(ranges[i].first, ranges[i - 1].last + 1) << version;
    }
    // Replaced only after the checks, which need the previous version's set. After the loop it
    // holds the set for 15.0.
    earlier = ranges;
  }
  const std::vector<CodePointRange> latest = *findProperty("age=V15_0");
  // Ages are cumulative, so the newest one and NA already make up the whole code space; adding an
  // older age would overlap.
  expectPartition({"age=15.0", "age=NA"});
  // The V15_0 spelling must find a set of the same size as 15.0.
  EXPECT_EQ(size(latest), size(earlier));
}

}  // namespace
}  // namespace tv::unicode
