// The factors the analysis takes from a pattern: every match holds one of them.

#include "regex/required_factors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {
namespace {

// "i:" before a factor whose letters all match in either case; a letter of a mixed factor
// that does is written "[xX]".
std::string described(const Factor& factor) {
  bool anyCaseless = false;
  bool allCaseless = true;
  for (size_t i = 0; i < factor.size(); ++i) {
    const char c = factor.bytes[i];
    anyCaseless = anyCaseless || factor.fold[i] != 0;
    if (c >= 'a' && c <= 'z' && factor.fold[i] == 0) allCaseless = false;
  }
  std::string out = anyCaseless && allCaseless ? "i:" : "";
  for (size_t i = 0; i < factor.size(); ++i) {
    const char c = factor.bytes[i];
    if (anyCaseless && !allCaseless && factor.fold[i] != 0) {
      out += std::string("[") + c + static_cast<char>(c - 32) + "]";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> factorsOf(const Regex& regex) {
  std::vector<std::string> out;
  for (const Factor& f : regex.program().prefilter.factors.anyOf) out.push_back(described(f));
  std::sort(out.begin(), out.end());
  return out;
}

constexpr size_t kNoBound = RequiredFactors::kNoBound;

TEST(RequiredFactors, TakesTheMostSelectiveSetEveryMatchHoldsOneOf) {
  struct Case {
    const char* pattern;
    std::vector<std::string> factors;  // sorted
    size_t maxBefore;
  } cases[] = {
      {"ghp_[0-9a-zA-Z]{36}", {"ghp_"}, 0},
      {"AKIA[A-Z2-7]{16}", {"AKIA"}, 0},
      {"xox[baprs]-[0-9a-zA-Z]{10,48}", {"xoxa-", "xoxb-", "xoxp-", "xoxr-", "xoxs-"}, 0},
      // The keyword, not the one-byte operators after it; \w before it takes up to 4 bytes.
      {"[\\w.-]{0,50}?(?:api_key|apikey|secret)[ \\t]{0,20}(?:=|:|=>)([a-z0-9]{32})",
       {"api_key", "apikey", "secret"},
       200},
      // Case-insensitive: the letters fold, and Unicode's extra forms of k and s are factors
      // of their own (U+212A KELVIN SIGN, U+017F LATIN SMALL LETTER LONG S).
      {"(?i)token=\\d+",
       {"i:token=",
        "i:to\xE2\x84\xAA"
        "en="},
       0},
      {"(?i)(?:secret|pwd)\\s*:",
       {"i:pwd", "i:secret",
        "i:\xC5\xBF"
        "ecret"},
       0},
      {"x(?i:ab)Y", {"x[aA][bB]Y"}, 0},
      // A run too long for one factor is cut; the better half is kept.
      {"-----BEGIN RSA PRIVATE KEY-----", {"-----BEGIN RSA P"}, 0},
      {"a+@[a-z]+\\.com", {".com"}, kNoBound},
      {"\\d{3}-\\d{2}-\\d{4}", {"-"}, 12},  // \d takes Unicode digits, up to 4 bytes
      {"(?:ab){2,5}c", {"abab"}, 0},
      {"colou?r", {"color", "colour"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Result<Regex> regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << regex.error();
    EXPECT_EQ(factorsOf(*regex), c.factors);
    EXPECT_EQ(regex->program().prefilter.factors.maxBefore, c.maxBefore);
  }
}

TEST(RequiredFactors, OffersNoneWhereAMatchNeedsNoLiteral) {
  for (const char* pattern : {
           "[a-f0-9]{40}",  // only wide classes
           "x*",            // a match can be empty
           "(?:abc|\\d+)",  // one branch needs no literal
           "a?b?",          // every part is optional
           "(?:key|)",      // the empty branch
           "[^x]ab",        // ab alone would do, but see below: it is kept
       }) {
    SCOPED_TRACE(pattern);
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok());
    if (std::string(pattern) == "[^x]ab") {
      EXPECT_EQ(factorsOf(*regex), std::vector<std::string>{"ab"});
      continue;
    }
    EXPECT_FALSE(regex->program().prefilter.factors.usable());
  }
}

// Alternations of many keywords stay one set, cut to prefixes when they are too many; the
// analysis of a long pattern stays quick (it is linear in the pattern).
TEST(RequiredFactors, KeepsLargeKeywordSetsAndLongPatternsBounded) {
  std::string keywords;
  for (int i = 0; i < 200; ++i) keywords += (i ? "|" : "") + std::string("kw") + std::to_string(i);
  Result<Regex> many = Regex::compile("(?:" + keywords + ")=\\d");
  ASSERT_TRUE(many.ok());
  const RequiredFactors& factors = many->program().prefilter.factors;
  ASSERT_TRUE(factors.usable());
  EXPECT_LE(factors.anyOf.size(), 64u);
  for (const Factor& f : factors.anyOf) EXPECT_EQ(f.bytes.substr(0, 2), "kw");

  std::string chain;
  for (int i = 0; i < 2000; ++i) chain += "(?:ab|cd)";
  Result<Regex> longOne = Regex::compile(chain);
  ASSERT_TRUE(longOne.ok());
  EXPECT_TRUE(longOne->program().prefilter.factors.usable());
}

}  // namespace
}  // namespace tv::regex
