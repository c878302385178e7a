#include "json_metadata/serialize_from_json.h"

#include <gtest/gtest.h>

#include <string>

#include "entry_calls.h"

namespace tv::json_metadata {
namespace {

const auto* const kConfigured = ::testing::AddGlobalTestEnvironment(new Configured(R"({
  "sensitiveFields": ["Password", "trunc"],
  "redactPatterns": ["banana"],
  "maskingRules": [{"pattern": "card", "flags": "i", "spec": {"unmaskEnd": 4, "maskChar": "#"}}],
  "maxDepth": 10,
  "maxStringLength": 10,
  "sanitize": true
})"));

std::string wideObject(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) {
    char member[24];
    std::snprintf(member, sizeof member, "%s\"k%03d\":%d", i == 0 ? "" : ",", i, i);
    text += member;
  }
  return text + "}";
}

// `count` array items "x", comma-separated.
std::string shortStrings(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += i == 0 ? "\"x\"" : ",\"x\"";
  return text;
}

TEST(SerializeFromJson, InvalidMetadataTextReplacesTheWholeEntry) {
  for (std::string_view text : {"NULL", "[1,]", "{\"a\":1} x", "\uFEFFnull"}) {
    EXPECT_EQ(single(text), kInvalidMetadataText) << text;
    const DualTexts texts = dual(text);
    EXPECT_EQ(texts.masked, kInvalidMetadataText) << text;
    EXPECT_EQ(texts.raw(), kInvalidMetadataText) << text;
  }
  EXPECT_EQ(single(std::string(128, '[') + std::string(128, ']')), kInvalidMetadataText);
}

TEST(SerializeFromJson, BlankOrNullMetadataGivesOnlyTheFourEntryKeys) {
  for (std::string_view text : {"", "  \n", "\u00A0", "null", "\u3000null "}) {
    EXPECT_EQ(single(text), fixedOnly()) << text;
    const DualTexts texts = dual(text);
    EXPECT_EQ(texts.masked, fixedOnly()) << text;
    EXPECT_EQ(texts.raw(), fixedOnly()) << text;
  }
}

TEST(SerializeFromJson, MasksEveryMemberByTheClassOfItsKey) {
  // The rule wins over the sensitive names and its value is not cut; ordinary strings lose
  // their escape sequences, are cut and redacted.
  EXPECT_EQ(single(R"({"Card":"4111222233334444","PASSWORD":{"a":1},"fruit":"banana",)"
                   R"("n":42,"note":"a \u001b[31mlong\u001b[0m note","user":"bob","x":1.5})"),
            R"({"Card":"############4444","PASSWORD":"[REDACTED]","fruit":"[REDACTED]",)" +
                std::string(kLevelMessage) + R"(,"n":42,"note":"a long ...",)" +
                std::string(kServiceTimestamp) + R"(,"user":"bob","x":1.5})");
}

TEST(SerializeFromJson, ValuesUnderARuleKeyThatAreNotStringsAreRedacted) {
  EXPECT_EQ(single(R"({"card":[1,2],"cards":{"a":"b"},"cardNo":7,"oldCard":null})"),
            R"({"card":"[REDACTED]","cardNo":"[REDACTED]","cards":"[REDACTED]",)" +
                std::string(kLevelMessage) + R"(,"oldCard":"[REDACTED]",)" +
                std::string(kServiceTimestamp) + "}");
}

TEST(SerializeFromJson, MetadataThatIsNotAnObjectGoesUnderMetadata) {
  EXPECT_EQ(single(R"("a long string")"), "{" + std::string(kLevelMessage) +
                                              R"(,"metadata":"a long ...",)" +
                                              std::string(kServiceTimestamp) + "}");
  EXPECT_EQ(single("[1,-2,3.5]"), "{" + std::string(kLevelMessage) + R"(,"metadata":[1,-2,3.5],)" +
                                      std::string(kServiceTimestamp) + "}");
}

TEST(SerializeFromJson, TheKeysMarkerIsClassifiedLikeAnyKey) {
  const std::string text = single(wideObject(501));
  EXPECT_NE(text.find(R"("_truncated":"[REDACTED]")"), std::string::npos);
  EXPECT_NE(text.find(R"("k499":499)"), std::string::npos);
  EXPECT_EQ(text.find(R"("k500")"), std::string::npos);
  // Without the sensitive names the marker is an ordinary string, cut like any other.
  EXPECT_NE(dual(wideObject(501)).raw().find(R"("_truncated":"1 keys ...")"), std::string::npos);
}

TEST(SerializeFromJson, TheItemsMarkerIsCutLikeAnyString) {
  const std::string expected = "{" + std::string(kLevelMessage) + R"(,"metadata":[)" +
                               shortStrings(1000) + R"(,"[500 it..."],)" +
                               std::string(kServiceTimestamp) + "}";
  EXPECT_EQ(single("[" + shortStrings(1500) + "]"), expected);
}

TEST(SerializeFromJsonDual, RawKeepsWhatOnlyNamesPatternsAndRulesWouldHide) {
  const DualTexts texts =
      dual(R"({"card":"4111222233334444","cardList":[1],"fruit":"banana","password":"x",)"
           R"("passwordHint":{"a":"\u001b[1mlonger text"},"user":"bob"})");
  EXPECT_EQ(texts.masked,
            R"({"card":"############4444","cardList":"[REDACTED]","fruit":"[REDACTED]",)" +
                std::string(kLevelMessage) + R"(,"password":"[REDACTED]",)" +
                R"("passwordHint":"[REDACTED]",)" + std::string(kServiceTimestamp) +
                R"(,"user":"bob"})");
  EXPECT_EQ(texts.raw(), R"({"card":"4111222...","cardList":[1],"fruit":"banana",)" +
                             std::string(kLevelMessage) + R"(,"password":"x",)" +
                             R"("passwordHint":{"a":"longer ..."},)" +
                             std::string(kServiceTimestamp) + R"(,"user":"bob"})");
}

TEST(SerializeFromJsonDual, BothRenderingsCarryTheSameEntryMembers) {
  const DualTexts texts = serializeFromJsonDual("warn", "\"hi\"", 1700000000123, "svc", "{}");
  const std::string expected = R"({"level":"warn","message":"\"hi\"","service":"svc",)"
                               R"("timestamp":"2023-11-14T22:13:20.123+00:00"})";
  EXPECT_EQ(texts.masked, expected);
  EXPECT_EQ(texts.raw(), expected);
}

}  // namespace
}  // namespace tv::json_metadata
