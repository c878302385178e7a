#include "unicode/case_folding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tv::unicode {
namespace {

std::set<char32_t> orbitOf(char32_t cp) {
  std::set<char32_t> orbit{cp};
  for (char32_t other : caseEquivalents(cp)) orbit.insert(other);
  return orbit;
}

TEST(CaseFolding, OrbitsAreSymmetric) {
  const std::vector<std::set<char32_t>> orbits = {
      {U'k', U'K', U'\u212A'},            // KELVIN SIGN
      {U's', U'S', U'\u017F'},            // LATIN SMALL LETTER LONG S
      {U'\u03C3', U'\u03C2', U'\u03A3'},  // sigma, final sigma, capital
      {U'\u00E5', U'\u00C5', U'\u212B'},  // ANGSTROM SIGN
      {U'\u0398', U'\u03B8', U'\u03D1', U'\u03F4'},
      {U'\U00010400', U'\U00010428'},  // Deseret, outside the BMP
  };
  for (const std::set<char32_t>& orbit : orbits) {
    for (char32_t member : orbit) {
      EXPECT_EQ(orbitOf(member), orbit) << std::hex << static_cast<uint32_t>(member);
    }
  }
}

TEST(CaseFolding, UncasedAndTurkicOnly) {
  EXPECT_TRUE(caseEquivalents(U'1').empty());
  EXPECT_TRUE(caseEquivalents(U'\u4E2D').empty());
  // Dotted and dotless i fold only under the Turkic (T) status, which is not used.
  EXPECT_EQ(orbitOf(U'i'), (std::set<char32_t>{U'i', U'I'}));
  EXPECT_TRUE(caseEquivalents(U'\u0131').empty());
  // U+0130 has only a full (F) folding, so no simple equivalent.
  EXPECT_TRUE(caseEquivalents(U'\u0130').empty());
}

TEST(CaseFolding, AddsEquivalentsOfRanges) {
  struct Case {
    std::vector<CodePointRange> input;
    std::vector<CodePointRange> expected;
  } cases[] = {
      {{{U'a', U'z'}},
       {{U'A', U'Z'}, {U'a', U'z'}, {U'\u017F', U'\u017F'}, {U'\u212A', U'\u212A'}}},
      {{{U'K', U'K'}}, {{U'K', U'K'}, {U'k', U'k'}, {U'\u212A', U'\u212A'}}},
      {{{U'0', U'9'}}, {{U'0', U'9'}}},
      {{}, {}},
      // Results merge with the input: j and k add J and K in front of [L-Z].
      {{{U'L', U'Z'}, {U'j', U'k'}},
       {{U'J', U'Z'}, {U'j', U'z'}, {U'\u017F', U'\u017F'}, {U'\u212A', U'\u212A'}}},
  };
  for (const Case& c : cases) {
    const std::vector<CodePointRange> got = addCaseEquivalents(c.input);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.expected[i].first) << i;
      EXPECT_EQ(got[i].last, c.expected[i].last) << i;
    }
  }
}

}  // namespace
}  // namespace tv::unicode
