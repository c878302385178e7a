#include <gtest/gtest.h>

#include <string>

#include "masking/string_treatment.h"
#include "masking_test_config.h"

namespace tv::masking {
namespace {

using testing::buildConfig;

std::string redacted(std::string text, const config::CompiledConfig& config) {
  applyRedactPatterns(text, MaskingContext::masked(config));
  return text;
}

TEST(ApplyRedactPatterns, LaterPatternsSeeEarlierReplacements) {
  const auto config = buildConfig({.redactPatterns = {"a", "RED"}});
  EXPECT_EQ(redacted("a", config), "[[REDACTED]ACTED]");
  const auto reversed = buildConfig({.redactPatterns = {"RED", "a"}});
  EXPECT_EQ(redacted("a", reversed), "[REDACTED]");
}

TEST(ApplyRedactPatterns, ReplacesEveryMatchIncludingEmptyOnes) {
  const auto ssn = buildConfig({.redactPatterns = {"\\b\\d{3}-\\d{2}-\\d{4}\\b"}});
  EXPECT_EQ(redacted("ssn 123-45-6789 and 987-65-4321, not 1123-45-6789", ssn),
            "ssn [REDACTED] and [REDACTED], not 1123-45-6789");
  // x* matches "x" at 0; the empty match at 1, right after it, is not taken.
  EXPECT_EQ(redacted("xab", buildConfig({.redactPatterns = {"x*"}})),
            "[REDACTED]a[REDACTED]b[REDACTED]");
  EXPECT_EQ(redacted("", buildConfig({.redactPatterns = {"x*"}})), "[REDACTED]");
}

TEST(ApplyRedactPatterns, LeavesTheTextAloneWhenNothingApplies) {
  const std::string text = "nothing secret here, long enough to live on the heap";
  const auto patterns = buildConfig({.redactPatterns = {"\\d+", "secret!"}});
  std::string unmatched = text;
  const char* before = unmatched.data();
  applyRedactPatterns(unmatched, MaskingContext::masked(patterns));
  EXPECT_EQ(unmatched, text);
  EXPECT_EQ(unmatched.data(), before);  // not copied

  const auto noSanitize = buildConfig({.redactPatterns = {"secret"}, .sanitize = false});
  EXPECT_EQ(redacted(text, noSanitize), text);
  EXPECT_EQ(redacted(text, buildConfig({})), text);
  std::string raw = text;
  applyRedactPatterns(raw, MaskingContext::raw(buildConfig({.redactPatterns = {"secret"}})));
  EXPECT_EQ(raw, text);
}

}  // namespace
}  // namespace tv::masking
