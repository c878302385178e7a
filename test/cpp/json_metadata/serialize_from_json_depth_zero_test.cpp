/*
 * Checks entry texts under a depth limit of zero, with one configuration shared by the whole test
 * program. The environment object is registered during static initialization and its SetUp runs
 * before the first test, so the tests pass only metadata and compare the text that comes back.
 */
#include <gtest/gtest.h>

#include <string>

#include "entry_calls.h"

namespace tv::json_metadata {
namespace {

// Only the metadata itself is within the depth limit.
const auto* const kConfigured = ::testing::AddGlobalTestEnvironment(new Configured(R"({
  "sensitiveFields": ["password"],
  "maskingRules": [{"pattern": "card", "spec": {"unmaskEnd": 4, "maskChar": "#"}}],
  "maxDepth": 0,
  "maxStringLength": 100
})"));

TEST(SerializeFromJsonDepthZero, EveryMemberValueIsCutByDepth) {
  // "a" sorts before "level", so the expected text is that member followed by fixedOnly() without
  // its opening brace.
  EXPECT_EQ(single(R"({"a":1})"), R"({"a":"[MAX_DEPTH]",)" + fixedOnly().substr(1));
  EXPECT_EQ(single(R"("text")"), "{" + std::string(kLevelMessage) + R"(,"metadata":"text",)" +
                                     std::string(kServiceTimestamp) + "}");
  EXPECT_EQ(single("[[],null]"), "{" + std::string(kLevelMessage) +
                                     R"(,"metadata":["[MAX_DEPTH]","[MAX_DEPTH]"],)" +
                                     std::string(kServiceTimestamp) + "}");
}

TEST(SerializeFromJsonDepthZero, OnlyTheMaskedRenderingShowsSensitiveAndRuleValues) {
  const DualTexts texts = dual(R"({"a":[1],"card":"4111222233334444","password":"x"})");
  // The rule's result stands in place of the depth marker: 16 digits with unmaskEnd 4 give twelve
  // "#" and "4444".
  EXPECT_EQ(texts.masked, R"({"a":"[MAX_DEPTH]","card":"############4444",)" +
                              std::string(kLevelMessage) + R"(,"password":"[REDACTED]",)" +
                              std::string(kServiceTimestamp) + "}");
  EXPECT_EQ(texts.raw(), R"({"a":"[MAX_DEPTH]","card":"[MAX_DEPTH]",)" +
                             std::string(kLevelMessage) + R"(,"password":"[MAX_DEPTH]",)" +
                             std::string(kServiceTimestamp) + "}");
}

TEST(SerializeFromJsonDepthZero, TheLimitMarkersAreCutByDepthToo) {
  // 1001 items is one more than an array keeps, yet the list is itself a member value and is
  // replaced whole.
  std::string items = "[";
  for (int i = 0; i < 1001; ++i) items += i == 0 ? "0" : ",0";
  const std::string text = single("{\"list\":" + items + "]}");
  EXPECT_NE(text.find(R"("list":"[MAX_DEPTH]")"), std::string::npos);

  std::string members = "{";
  for (int i = 0; i < 501; ++i) members += (i == 0 ? "\"" : ",\"") + std::to_string(i) + "\":0";
  EXPECT_NE(single(members + "}").find(R"("_truncated":"[MAX_DEPTH]")"), std::string::npos);
}

}  // namespace
}  // namespace tv::json_metadata
