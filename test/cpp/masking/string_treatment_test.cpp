#include "masking/string_treatment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "masking_test_config.h"

namespace tv::masking {
namespace {

using testing::buildConfig;

std::string processed(std::string text, const config::CompiledConfig& config) {
  processStringValue(text, MaskingContext::masked(config));
  return text;
}

TEST(ProcessStringValue, RedactsBeforeCutting) {
  // Cut first, "my bana..." would no longer match; redacted first, the word never shows.
  const auto banana = buildConfig({.redactPatterns = {"banana"}, .maxStringLength = 10});
  EXPECT_EQ(processed("my banana cake", banana), "my [RED...");

  // A card number that straddles the cut point is redacted whole, not shown in part.
  const auto card = buildConfig({.redactPatterns = {"\\b\\d{16}\\b"}, .maxStringLength = 20});
  EXPECT_EQ(processed("card 4111111111111111 exp", card), "card [REDACTED] exp");
  EXPECT_EQ(processed("the card 4111111111111111 exp", card), "the card [REDACTE...");
}

TEST(ProcessStringValue, StripsEscapesFirstAndMeasuresAfterwards) {
  const auto config = buildConfig({.redactPatterns = {"red"}, .maxStringLength = 10});
  // 10 visible bytes: too long only with its escape sequences, so not cut.
  EXPECT_EQ(processed("\x1b[31mabcdefghij\x1b[0m", config), "abcdefghij");
  // The escape between "r" and "ed" goes before the pattern looks.
  EXPECT_EQ(processed("r\x1b[1med", config), "[REDACTED]");
}

TEST(ProcessStringValue, WithTheAllZeroDefaultOnlyEscapesGo) {
  const auto zero = buildConfig({.redactPatterns = {"a"}, .maxStringLength = 0, .sanitize = false});
  EXPECT_EQ(processed("\x1b[31m\x1b[0m", zero), "");
  EXPECT_EQ(processed("a", zero), "...");
}

TEST(ProcessStringValue, NeverLongerThanTheLimitOfThreeOrMore) {
  std::mt19937 random(11);
  for (uint64_t limit = 3; limit < 40; ++limit) {
    config::CompiledConfig limited = buildConfig({.redactPatterns = {"\\d+", "x"}});
    limited.settings.maxStringLength = limit;
    for (int round = 0; round < 20; ++round) {
      std::string text(random() % 60, ' ');
      for (char& c : text) c = "1x a\xc3\xa4"[random() % 6];
      std::string result = processed(text, limited);
      EXPECT_LE(result.size(), limit) << text;
      EXPECT_EQ(result.find_first_of("1x"), std::string::npos) << text;
    }
  }
}

TEST(MaskRuleValue, StripsEscapesThenMasksWithoutCutOrRedaction) {
  config::MaskSpec spec;
  spec.unmaskEnd = 4;
  spec.maskChar = "#";
  EXPECT_EQ(maskRuleValue("\x1b[31m4111222233334444\x1b[0m", spec), "############4444");
  // The view form gives the same through one scratch, call after call.
  StringScratch scratch;
  EXPECT_EQ(maskRuleView("\x1b[31m4111222233334444\x1b[0m", spec, scratch), "############4444");
  EXPECT_EQ(maskRuleView("12345", spec, scratch), "#2345");
}

}  // namespace
}  // namespace tv::masking
