/*
 * Runs both entry points on metadata texts under three configurations and compares the complete
 * entries they return. Each call goes through single() or dual(), which compile the configuration
 * text afresh and pass it in a masking context, so no test depends on a configuration installed
 * for the process. Small builders produce oversized inputs and the expected entries, whose members
 * stand in byte order of their keys. The table test covers ordinary rendering, and the tests after
 * it cover rejected, blank and oversized metadata, switching configurations on one thread, and the
 * entry's own members.
 */
#include "json_metadata/serialize_from_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/config_compiler.h"
#include "masking/masking_context.h"

namespace tv::json_metadata {
namespace {

// The configurations the entry points are called under.

// Names, a pattern and a case-blind rule, with short strings.
constexpr std::string_view kMasking = R"({
  "sensitiveFields": ["Password", "trunc"],
  "redactPatterns": ["banana"],
  "maskingRules": [{"pattern": "card", "flags": "i", "spec": {"unmaskEnd": 4, "maskChar": "#"}}],
  "maxDepth": 10,
  "maxStringLength": 10,
  "sanitize": true
})";
// Only the metadata itself is within the depth limit.
constexpr std::string_view kDepthZero = R"({
  "sensitiveFields": ["password"],
  "maskingRules": [{"pattern": "card", "spec": {"unmaskEnd": 4, "maskChar": "#"}}],
  "maxDepth": 0,
  "maxStringLength": 100
})";
// Without `sanitize`, sensitive names and redaction patterns do nothing; masking rules still do.
constexpr std::string_view kUnsanitized = R"({
  "sensitiveFields": ["password"],
  "redactPatterns": ["secret"],
  "maskingRules": [{"pattern": "card", "spec": {"unmaskEnd": 4, "maskChar": "#"}}],
  "sanitize": false
})";

// A configuration text compiled for one call. The entry points' per-thread memories of key
// classes are keyed by the configuration's id, so the next call's configuration, which may
// lie where this one did, starts them afresh.
config::CompiledConfig compiled(std::string_view text) {
  Result<config::CompiledConfig> compiled = config::compileConfig(text);
  // The streamed operands are evaluated only when the check fails, so error() is not called on a
  // successful result.
  EXPECT_TRUE(compiled.ok()) << text << ": " << compiled.error();
  // After a failed compile the expectation above has already marked the test as failed. A default
  // configuration lets it run on without dereferencing a result that holds no value.
  return compiled ? std::move(*compiled) : config::CompiledConfig{};
}

std::string single(std::string_view configuration, std::string_view metadata) {
  // A named local keeps the configuration alive until the entry point has returned, since the
  // context is made from it.
  const config::CompiledConfig config = compiled(configuration);
  return std::string(
      serializeFromJson("info", "m", 0, "s", metadata, masking::MaskingContext::masked(config)));
}

DualTexts dual(std::string_view configuration, std::string_view metadata) {
  // Callers read both texts after this local is destroyed, so what is returned has to stand
  // without the configuration.
  const config::CompiledConfig config = compiled(configuration);
  return serializeFromJsonDual("info", "m", 0, "s", metadata,
                               masking::MaskingContext::masked(config));
}

// The entry's own members as written: "level" and "message" sort before "password" and
// "service", "timestamp" before "user".
constexpr std::string_view kLevelMessage = R"("level":"info","message":"m")";
constexpr std::string_view kServiceTimestamp =
    R"("service":"s","timestamp":"1970-01-01T00:00:00+00:00")";

// Tests that expect a member sorting before "level" drop this text's first character, the brace,
// and put their own opening in front.
std::string fixedOnly() {
  return "{" + std::string(kLevelMessage) + "," + std::string(kServiceTimestamp) + "}";
}

// The entry whose metadata is not an object: `value` goes under "metadata".
std::string underMetadata(std::string_view value) {
  // "metadata" belongs between the two constants because "message" sorts before it and "service"
  // after it.
  return "{" + std::string(kLevelMessage) + ",\"metadata\":" + std::string(value) + "," +
         std::string(kServiceTimestamp) + "}";
}

// Builds {"k000":0,"k001":1,...}. Padding to three digits makes byte order equal numeric order, so
// the keys kept under a limit are the lowest numbers. This holds up to 1000 keys; beyond that,
// "k1000" would sort before "k101".
std::string wideObject(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) {
    // The longest member the tests need is ,"k500":500, which takes 11 characters and a
    // terminator. snprintf would cut a longer one to fit, giving broken JSON.
    char member[24];
    std::snprintf(member, sizeof member, "%s\"k%03d\":%d", i == 0 ? "" : ",", i, i);
    text += member;
  }
  return text + "}";
}

// An array text of `count` items `item`, then `more` before the closing bracket.
std::string arrayOf(std::string_view item, int count, std::string_view more = "") {
  std::string text = "[";
  // The conditional is the right operand of the inner +=, so it selects the separator: nothing
  // before the first item and a comma before each later one. `more` gets no separator here and
  // must bring its own comma, as the items marker does in the expected texts.
  for (int i = 0; i < count; ++i) (text += i == 0 ? "" : ",") += item;
  return (text += more) += "]";
}

// One metadata text under one configuration, and the masked and raw entries it gives. Both
// entry points must agree on the masked text.
struct EntryCase {
  // Shown through SCOPED_TRACE when a check fails, so it should say which behaviour the case is
  // about.
  const char* what;
  std::string_view configuration;
  std::string metadata;
  std::string masked;
  std::string raw;
};

TEST(SerializeFromJson, RendersEachMetadataTextUnderEachConfiguration) {
  // Short names because these pieces are spliced into the middle of most expected entries. In the
  // first case "Card", "PASSWORD" and "fruit" sort before "level", "n" and "note" fall between the
  // two pieces, and "user" and "x" follow "timestamp". Uppercase letters sort before lowercase
  // ones, so "cardNo" also precedes "cards".
  const std::string L = std::string(kLevelMessage);
  const std::string S = std::string(kServiceTimestamp);
  // Under kMasking a cut string is ten characters including the dots. The note without its escape
  // sequences is "a long note", 11 characters, and becomes "a long " plus "...". The raw card
  // number likewise becomes "4111222...", while the masked one keeps all 16 positions. An array of
  // 1500 items keeps 1000, and the marker counting the other 500 is itself cut to "[500 it...".
  const EntryCase cases[] = {
      {"the rule wins over the names and its value is not cut; other strings lose their "
       "escape sequences, are cut and redacted",
       kMasking,
       R"({"Card":"4111222233334444","PASSWORD":{"a":1},"fruit":"banana",)"
       R"("n":42,"note":"a \u001b[31mlong\u001b[0m note","user":"bob","x":1.5})",
       R"({"Card":"############4444","PASSWORD":"[REDACTED]","fruit":"[REDACTED]",)" + L +
           R"(,"n":42,"note":"a long ...",)" + S + R"(,"user":"bob","x":1.5})",
       R"({"Card":"4111222...","PASSWORD":{"a":1},"fruit":"banana",)" + L +
           R"(,"n":42,"note":"a long ...",)" + S + R"(,"user":"bob","x":1.5})"},
      {"values under a rule key that are not strings are redacted", kMasking,
       R"({"card":[1,2],"cards":{"a":"b"},"cardNo":7,"oldCard":null})",
       R"({"card":"[REDACTED]","cardNo":"[REDACTED]","cards":"[REDACTED]",)" + L +
           R"(,"oldCard":"[REDACTED]",)" + S + "}",
       R"({"card":[1,2],"cardNo":7,"cards":{"a":"b"},)" + L + R"(,"oldCard":null,)" + S + "}"},
      {"raw keeps what only names, patterns and rules would hide", kMasking,
       R"({"card":"4111222233334444","cardList":[1],"fruit":"banana","password":"x",)"
       R"("passwordHint":{"a":"\u001b[1mlonger text"},"user":"bob"})",
       R"({"card":"############4444","cardList":"[REDACTED]","fruit":"[REDACTED]",)" + L +
           R"(,"password":"[REDACTED]","passwordHint":"[REDACTED]",)" + S + R"(,"user":"bob"})",
       R"({"card":"4111222...","cardList":[1],"fruit":"banana",)" + L +
           R"(,"password":"x","passwordHint":{"a":"longer ..."},)" + S + R"(,"user":"bob"})"},
      {"a string is cut under metadata", kMasking, R"("a long string")",
       underMetadata(R"("a long ...")"), underMetadata(R"("a long ...")")},
      {"an array goes under metadata", kMasking, "[1,-2,3.5]", underMetadata("[1,-2,3.5]"),
       underMetadata("[1,-2,3.5]")},
      {"the items marker is cut like any string", kMasking, arrayOf("\"x\"", 1500),
       underMetadata(arrayOf("\"x\"", 1000, R"(,"[500 it...")")),
       underMetadata(arrayOf("\"x\"", 1000, R"(,"[500 it...")"))},

      {"every member value is cut by depth", kDepthZero, R"({"a":1})",
       R"({"a":"[MAX_DEPTH]",)" + fixedOnly().substr(1),
       R"({"a":"[MAX_DEPTH]",)" + fixedOnly().substr(1)},
      {"a string under metadata is not", kDepthZero, R"("text")", underMetadata(R"("text")"),
       underMetadata(R"("text")")},
      {"every item is cut by depth", kDepthZero, "[[],null]",
       underMetadata(R"(["[MAX_DEPTH]","[MAX_DEPTH]"])"),
       underMetadata(R"(["[MAX_DEPTH]","[MAX_DEPTH]"])")},
      {"only the masked rendering shows sensitive and rule values", kDepthZero,
       R"({"a":[1],"card":"4111222233334444","password":"x"})",
       R"({"a":"[MAX_DEPTH]","card":"############4444",)" + L + R"(,"password":"[REDACTED]",)" + S +
           "}",
       R"({"a":"[MAX_DEPTH]","card":"[MAX_DEPTH]",)" + L + R"(,"password":"[MAX_DEPTH]",)" + S +
           "}"},

      {"the renderings differ only where rules apply", kUnsanitized,
       R"({"card":"4111222233334444","note":"a secret","password":"x"})",
       R"({"card":"############4444",)" + L + R"(,"note":"a secret","password":"x",)" + S + "}",
       R"({"card":"4111222233334444",)" + L + R"(,"note":"a secret","password":"x",)" + S + "}"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(single(c.configuration, c.metadata), c.masked);
    // This compiles the configuration a second time, so the masked text must come out the same
    // from a separate configuration object and the other entry point.
    const DualTexts texts = dual(c.configuration, c.metadata);
    EXPECT_EQ(texts.masked, c.masked);
    EXPECT_EQ(texts.raw(), c.raw);
  }
}

TEST(SerializeFromJson, InvalidMetadataTextReplacesTheWholeEntry) {
  // 128 balanced brackets are well-formed JSON, one level deeper than the 127 the metadata path
  // reads, so depth is the only reason for rejection.
  const std::string tooDeep = std::string(128, '[') + std::string(128, ']');
  for (std::string_view configuration : {kMasking, kDepthZero, kUnsanitized}) {
    // c_str() gives the braced list a single element type, const char*, which the loop variable
    // turns into a view. A text containing a NUL byte would end early here.
    for (std::string_view text : {"NULL", "[1,]", "{\"a\":1} x", "\uFEFFnull", tooDeep.c_str()}) {
      EXPECT_EQ(single(configuration, text), kInvalidMetadataText) << text;
      const DualTexts texts = dual(configuration, text);
      EXPECT_EQ(texts.masked, kInvalidMetadataText) << text;
      EXPECT_EQ(texts.raw(), kInvalidMetadataText) << text;
    }
  }
}

TEST(SerializeFromJson, BlankOrNullMetadataGivesOnlyTheFourEntryKeys) {
  for (std::string_view configuration : {kMasking, kDepthZero, kUnsanitized}) {
    // Blankness is judged more widely than by JSON's own whitespace: a no-break space alone counts
    // as blank, and an ideographic space may precede null. The byte order mark in the previous
    // test is not accepted that way.
    for (std::string_view text : {"", "  \n", "\u00A0", "null", "\u3000null "}) {
      EXPECT_EQ(single(configuration, text), fixedOnly()) << text;
      const DualTexts texts = dual(configuration, text);
      EXPECT_EQ(texts.masked, fixedOnly()) << text;
      EXPECT_EQ(texts.raw(), fixedOnly()) << text;
    }
  }
}

TEST(SerializeFromJson, TheKeysMarkerIsClassifiedLikeAnyKey) {
  // 501 keys is one over the limit, so k000 to k499 stay and "_truncated" is added. The configured
  // name "trunc" matches inside that key, which is why its value is redacted in the masked text.
  const std::string text = single(kMasking, wideObject(501));
  EXPECT_NE(text.find(R"("_truncated":"[REDACTED]")"), std::string::npos);
  EXPECT_NE(text.find(R"("k499":499)"), std::string::npos);
  // The search leaves out the value, so the dropped key may not appear in any form, not even with
  // a marker as its value.
  EXPECT_EQ(text.find(R"("k500")"), std::string::npos);
  // Without the sensitive names the marker is an ordinary string, cut like any other.
  EXPECT_NE(dual(kMasking, wideObject(501)).raw().find(R"("_truncated":"1 keys ...")"),
            std::string::npos);
}

TEST(SerializeFromJson, TheLimitMarkersAreCutByDepthToo) {
  // The array has one item too many, but as a member value it is already past depth zero, so the
  // marker replaces the whole list.
  const std::string items = single(kDepthZero, "{\"list\":" + arrayOf("0", 1001) + "}");
  EXPECT_NE(items.find(R"("list":"[MAX_DEPTH]")"), std::string::npos);
  EXPECT_NE(single(kDepthZero, wideObject(501)).find(R"("_truncated":"[MAX_DEPTH]")"),
            std::string::npos);
}

TEST(SerializeFromJson, ConfigurationsTakeTurnsOnOneThread) {
  // Key classes are remembered per thread: a call under another configuration must not see
  // the classes of the previous one.
  const std::string metadata = R"({"password":"x"})";
  // The second round adds the switch back from kUnsanitized to kMasking, so classes left over in
  // either direction would show. Both configurations get the same key, the one whose class differs
  // between them.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(single(kMasking, metadata), "{" + std::string(kLevelMessage) +
                                              R"(,"password":"[REDACTED]",)" +
                                              std::string(kServiceTimestamp) + "}");
    EXPECT_EQ(single(kUnsanitized, metadata), "{" + std::string(kLevelMessage) +
                                                  R"(,"password":"x",)" +
                                                  std::string(kServiceTimestamp) + "}");
  }
}

TEST(SerializeFromJsonDual, BothRenderingsCarryTheSameEntryMembers) {
  const config::CompiledConfig config = compiled(kMasking);
  // Empty metadata adds no members, so the whole text comes from the arguments. The quotes in the
  // message must be escaped.
  const DualTexts texts = serializeFromJsonDual("warn", "\"hi\"", 1700000000123, "svc", "{}",
                                                masking::MaskingContext::masked(config));
  // 1700000000123 is in milliseconds: 1700000000 seconds give 22:13:20 and the remainder gives
  // ".123". The zero timestamp used by the other tests is written without a fraction.
  const std::string expected = R"({"level":"warn","message":"\"hi\"","service":"svc",)"
                               R"("timestamp":"2023-11-14T22:13:20.123+00:00"})";
  EXPECT_EQ(texts.masked, expected);
  EXPECT_EQ(texts.raw(), expected);
}

}  // namespace
}  // namespace tv::json_metadata
