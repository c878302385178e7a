// \p{...} with Script_Extensions, Age and the grapheme, word and sentence break values: what
// replaceAll rewrites, in and out of classes, negated and case-insensitive, and which names
// are refused.

#include <gtest/gtest.h>

#include <string>

#include "regex/regex.h"
#include "unicode/utf8.h"

namespace tv::regex {
namespace {

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) unicode::appendUtf8(out, c);
  return out;
}

// Every match replaced by "#"; the text itself when nothing matches.
std::string replaced(std::u32string_view pattern, std::u32string_view text) {
  Result<Regex> regex = Regex::compile(utf8(pattern));
  if (!regex.ok()) return "error: " + regex.error();
  std::string out;
  if (!regex->replaceAll(utf8(text), "#", out)) return utf8(text);
  return out;
}

struct Case {
  std::u32string_view pattern;
  std::u32string_view text;
  std::u32string_view expected;
};

void expectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(replaced(c.pattern, c.text), utf8(c.expected)) << utf8(c.pattern);
  }
}

TEST(RegexPropertyValues, ScriptExtensions) {
  expectAll({
      // COMBINING GREEK PERISPOMENI has the script Inherited and the extension Greek.
      {U"\\p{scx=Greek}", U"a\u0342\u03B1", U"a##"},
      {U"\\p{sc=Greek}", U"a\u0342\u03B1", U"a\u0342#"},
      {U"\\p{Script_Extensions=Syriac}+", U"\u064B\u0710\u0627", U"#\u0627"},
      {U"\\p{scx=Thaa}", U"\u0660\u0780a", U"##a"},  // ARABIC-INDIC DIGIT ZERO, THAANA HAA
      // DEVANAGARI DANDA is Common by script, but its extensions name the scripts using it.
      {U"\\p{scx=Beng}+", U"\u0995\u0964.", U"#."},
      {U"\\p{scx=Common}", U"1\u0964", U"#\u0964"},
      {U"\\p{scx=Hira}+", U"\u3042\u30FC\u30A2", U"#\u30A2"},
  });
}

TEST(RegexPropertyValues, AgeIncludesEveryEarlierVersion) {
  expectAll({
      {U"\\p{age=2.0}", U"a\u20AC", U"#\u20AC"},  // EURO SIGN came with 2.1
      {U"\\p{age=2.1}", U"a\u20AC", U"##"},
      {U"\\p{Age=V6_0}", U"\U0001F600a", U"\U0001F600#"},
      {U"\\p{age=6.1}+", U"\U0001F600a", U"#"},
      {U"\\p{age=15.0}", U"\u0378\U0001FAE8", U"\u0378#"},
      {U"\\p{age=14.0}", U"\U0001FAE8", U"\U0001FAE8"},
      {U"\\p{age=NA}", U"\u0378\uFFFFa", U"#\uFFFFa"},                 // noncharacters are assigned
      {U"[\\p{age=3.1}--\\p{age=3.0}]", U"\u03F4\u03B8", U"#\u03B8"},  // new in 3.1
  });
}

TEST(RegexPropertyValues, BreakValues) {
  expectAll({
      {U"\\p{gcb=LF}", U"a\nb\r", U"a#b\r"},
      {U"\\p{Grapheme_Cluster_Break=Extend}+", U"e\u0301\u0308x", U"e#x"},
      {U"\\p{gcb=RI}{2}", U"\U0001F1E9\U0001F1EAa", U"#a"},
      {U"\\p{gcb=L}\\p{gcb=V}\\p{gcb=T}", U"\u1100\u1161\u11A8", U"#"},
      {U"\\p{gcb=LV}\\p{gcb=LVT}", U"\uAC00\uAC01", U"#"},
      {U"\\p{gcb=CN}", U"a\u0007", U"a#"},  // Control, not gc=Cn
      {U"\\p{gcb=ZWJ}", U"\U0001F469\u200D\U0001F467", U"\U0001F469#\U0001F467"},
      {U"\\p{gcb=EB}", U"\U0001F466", U"\U0001F466"},  // a value with no characters left
      {U"\\p{wb=ALetter}+", U"ab1_", U"#1_"},
      {U"\\p{Word_Break=ExtendNumLet}", U"a_b", U"a#b"},
      {U"\\p{wb=MidLetter}", U"a:b.c", U"a#b.c"},
      {U"\\p{wb=MidNumLet}", U"a:b.c", U"a:b#c"},
      {U"\\p{wb=SQ}\\p{wb=DQ}", U"'\"", U"#"},
      {U"\\p{wb=HL}", U"\u05D0a", U"#a"},
      {U"\\p{wb=Katakana}", U"\u30A2\u3042", U"#\u3042"},
      {U"\\p{wb=NL}", U"\u0085\n", U"#\n"},
      {U"\\p{sb=ATerm}", U"a.b!", U"a#b!"},
      {U"\\p{Sentence_Break=STerm}", U"a.b!", U"a.b#"},
      {U"\\p{sb=Upper}+", U"ABc", U"#c"},
      {U"\\p{sb=Close}", U"(a)", U"#a#"},
      {U"\\p{sb=SContinue}", U"a,b", U"a#b"},
      {U"\\p{sb=OLetter}", U"\u05D0a", U"#a"},
      {U"\\p{sb=Sp}", U"a b\u2029", U"a#b\u2029"},
  });
}

TEST(RegexPropertyValues, NegatedInClassesCaselessAndLoose) {
  expectAll({
      {U"\\P{wb=ALetter}", U"a1", U"a#"},
      {U"\\p{^gcb=LF}", U"a\n", U"#\n"},
      {U"\\P{age=1.1}", U"a\u20AC", U"a#"},
      {U"[\\p{sb=UP}\\p{sb=NU}]+", U"A1b", U"#b"},
      {U"[^\\p{scx=Greek}]", U"\u0342a", U"\u0342#"},
      {U"[\\p{wb=LE}&&\\p{scx=Grek}]", U"a\u03B1", U"a#"},
      {U"(?i)\\p{sb=Upper}", U"aB1", U"##1"},
      {U"(?i)\\p{scx=Greek}", U"\u00B5a", U"#a"},  // MICRO SIGN folds with mu
      {U"\\p{scx=Greek}", U"\u00B5a", U"\u00B5a"},
      {U"(?i)\\P{sb=Upper}", U"aB1", U"aB#"},
      {U"\\p{ SCX = grek }", U"\u0342", U"#"},
      {U"\\p{Grapheme-Cluster-Break=regional indicator}", U"\U0001F1E6", U"#"},
      {U"\\p{WORDBREAK=a_letter}", U"a", U"#"},
      {U"\\p{age=v3_0}\\p{AGE = 3.0}", U"ab", U"#"},
  });
}

TEST(RegexPropertyValues, UnknownValuesAreRejected) {
  struct Rejected {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"\\p{scx=Lu}", "unknown Unicode property scx=Lu at offset 0"},
      {"a\\p{age=3}", "unknown Unicode property age=3 at offset 1"},
      {"\\p{age=99.0}", "unknown Unicode property age=99.0 at offset 0"},
      {"[\\P{gcb=ALetter}]", "unknown Unicode property gcb=ALetter at offset 1"},
      {"\\p{wb=}", "unknown Unicode property wb= at offset 0"},
      {"\\p{sb=Greek}", "unknown Unicode property sb=Greek at offset 0"},
      {"\\p{Extend}", "unknown Unicode property Extend at offset 0"},  // needs gcb=, wb= or sb=
      {"\\p{xyz=Greek}", "unknown Unicode property xyz=Greek at offset 0"},
  };
  for (const Rejected& c : cases) {
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_FALSE(regex.ok()) << c.pattern;
    EXPECT_EQ(regex.error(), c.message);
  }
}

}  // namespace
}  // namespace tv::regex
