/*
 * Sends the same metadata through the dual and the single entry call with sanitize off, and
 * compares each result with the exact entry text.
 */
#include <gtest/gtest.h>

#include <string>

#include "entry_calls.h"

namespace tv::json_metadata {
namespace {

// Without `sanitize`, sensitive names and redaction patterns do nothing; masking rules still do.
const auto* const kConfigured = ::testing::AddGlobalTestEnvironment(new Configured(R"({
  "sensitiveFields": ["password"],
  "redactPatterns": ["secret"],
  "maskingRules": [{"pattern": "card", "spec": {"unmaskEnd": 4, "maskChar": "#"}}],
  "sanitize": false
})"));

TEST(SerializeFromJsonUnsanitized, RenderingsDifferOnlyWhereRulesApply) {
  const DualTexts texts = dual(R"({"card":"4111222233334444","note":"a secret","password":"x"})");
  // Both texts share this tail, where note and password stay as given, so card alone can differ.
  const std::string rest = std::string(kLevelMessage) + R"(,"note":"a secret","password":"x",)" +
                           std::string(kServiceTimestamp) + "}";
  // With unmaskEnd 4, twelve of the 16 card characters are hidden.
  EXPECT_EQ(texts.masked, R"({"card":"############4444",)" + rest);
  EXPECT_EQ(texts.raw(), R"({"card":"4111222233334444",)" + rest);
  EXPECT_EQ(single(R"({"card":"4111222233334444","note":"a secret","password":"x"})"),
            texts.masked);
}

}  // namespace
}  // namespace tv::json_metadata
