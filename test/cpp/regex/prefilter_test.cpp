#include "regex/prefilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tv::regex {
namespace {

Prefilter literalFilter(std::string literal) {
  Prefilter filter;
  filter.literal = std::move(literal);
  filter.hasLiteral = true;
  return filter;
}

// Texts over two letters make literals that overlap themselves, where a search that restarts
// wrongly after a partial match misses or misplaces the hit. Lengths on both sides of the
// short-text path, literals on both sides of the inline border table.
TEST(PrefilterLiteral, FindsWhatStringFindFindsOnLongAndShortTexts) {
  std::mt19937 random(97);
  const auto word = [&](size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text += random() % 3 == 0 ? 'b' : 'a';
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = word(random() % 1200);
    const std::string literal = word(1 + random() % (round % 3 == 0 ? 90 : 8));
    const Prefilter filter = literalFilter(literal);
    const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    EXPECT_EQ(filter.findLiteral(text, from), text.find(literal, from))
        << "text " << text.size() << " literal " << literal << " from " << from;
  }
}

TEST(PrefilterLiteral, FindsSelfOverlappingLiteralsInLongRuns) {
  struct Case {
    std::string text;
    std::string literal;
  } cases[] = {
      {std::string(5000, 'a') + "b", std::string(100, 'a') + "b"},
      {std::string(5000, 'a'), std::string(100, 'a') + "b"},
      {std::string(3000, 'a') + "abaabab" + std::string(300, 'a'), "aabab"},
      {"x" + std::string(400, 'y'), "x"},
      {std::string(400, 'y') + "x", "x"},
      {std::string(400, 'y') + "\xe2\x82\xac", "\xe2\x82\xac"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(literalFilter(c.literal).findLiteral(c.text, 0), c.text.find(c.literal)) << c.literal;
  }
}

}  // namespace
}  // namespace tv::regex
