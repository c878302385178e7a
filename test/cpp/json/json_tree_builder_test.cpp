/*
 * Tests parseJsonValue from three sides: texts it must refuse, the tree it builds, and the nesting
 * limit passed with each call. Accepted texts go through parsedText and are compared as compact
 * strings, so one comparison covers member order, repeated keys, escapes and number form.
 */
#include "json/json_tree_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "json/parsed_json_text.h"
#include "json/rejected_json_texts.h"

namespace tv::json {
namespace {

using test_texts::nested;
using testing::kMetadataNesting;
using testing::parsedText;

TEST(JsonTreeBuilder, RejectsTextsOutsideTheGrammar) {
  for (const std::string& text : test_texts::rejectedTexts()) {
    EXPECT_FALSE(parseJsonValue(text, kMetadataNesting).ok()) << text;
  }
}

// Numbers too small for a double become zero and keep their sign, so -1e-400 gives -0.0.
TEST(JsonTreeBuilder, BuildsTreesFromAcceptedTexts) {
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {" \t\r\n{} \n", "{}"},
      {"[]", "[]"},
      {"null", "null"},
      {"true", "true"},
      {"false", "false"},
      {"\"\"", "\"\""},
      {"[ 1 , [ ] , { } , \"x\" , null ]", "[1,[],{},\"x\",null]"},
      {"{\"b\":1,\"a\":2,\"a\":3}", "{\"a\":3,\"b\":1}"},  // last value of a repeated key
      {"{\"c\":1,\"a\":[1],\"c\":{},\"ab\":0,\"c\":3,\"a\":null}", "{\"a\":null,\"ab\":0,\"c\":3}"},
      {"{\"a\":1,\"b\":2,\"b\":3}", "{\"a\":1,\"b\":3}"},  // ascending but repeated
      {"{\"a\":{\"y\":1,\"x\":2},\"A\":[true]}", "{\"A\":[true],\"a\":{\"x\":2,\"y\":1}}"},
      {"{\"\\u0061\":1,\"a\":2}", "{\"a\":2}"},  // keys compare after unescaping
      {"[\"\\ud83d\\ude00\"]", "[\"\xF0\x9F\x98\x80\"]"},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
      {"\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80 plain\"",
       "\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80 plain\""},
      {"[0e400,1e-400,-1e-400]", "[0.0,0.0,-0.0]"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsedText(c.text), c.written) << c.text;
}

// Small and large objects take different sorting paths; both keep the last repeated value.
TEST(JsonTreeBuilder, SortsMembersOfEverySize) {
  for (int count : {2, 5, 24, 25, 300}) {
    std::string text = "{";
    std::string expected = "{";
    // Keys come in descending order, each twice with 0 first, so the result needs both sorting and
    // keeping the later value. Starting at 1000 keeps the keys equally long, so byte order matches
    // numeric order. For a count of 2, k1001:0, k1001:1, k1000:0, k1000:0 becomes k1000:0,
    // k1001:1.
    for (int i = count - 1; i >= 0; --i) {
      const std::string key = "\"k" + std::to_string(1000 + i) + "\":";
      text += key + "0," + key + std::to_string(i) + (i > 0 ? "," : "}");
    }
    for (int i = 0; i < count; ++i) {
      expected += "\"k" + std::to_string(1000 + i) + "\":" + std::to_string(i) +
                  (i + 1 < count ? "," : "}");
    }
    EXPECT_EQ(parsedText(text), expected) << count;
  }
}

// Each array or object takes one level, even when empty, and a scalar takes none: 126 objects
// around [] need 127 levels, around [[]] 128. Both kinds share one count.
TEST(JsonTreeBuilder, BoundsNesting) {
  struct Case {
    std::string text;
    uint32_t limit;
    bool accepted;
  } cases[] = {
      {nested(127, "[", "]"), 127, true},
      {nested(128, "[", "]"), 127, false},
      {nested(126, "{\"k\":", "}", "[]"), 127, true},
      {nested(126, "{\"k\":", "}", "[[]]"), 127, false},
      {nested(127, "{\"k\":", "}", "1"), 127, true},
      {nested(63, "[", "]", nested(64, "{\"k\":", "}", "0")), 127, true},
      {nested(64, "[", "]", nested(64, "{\"k\":", "}", "0")), 127, false},
      {"1", 0, true},
      {"[]", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseJsonValue(c.text, c.limit).ok(), c.accepted) << c.text.substr(0, 20);
  }
}

// The limit of 2,000,000 leaves room for every level, so building and later destroying this tree
// must not use a stack frame per level.
TEST(JsonTreeBuilder, SurvivesMillionLevelNesting) {
  const std::string deep = nested(1'000'000, "[", "]");
  EXPECT_FALSE(parseJsonValue(deep, kMetadataNesting).ok());
  Result<JsonValue> parsed = parseJsonValue(deep, 2'000'000);
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed->isArray());
  // Left open: fails at the end without unwinding a million frames.
  EXPECT_FALSE(parseJsonValue(deep.substr(0, 1'000'000), 2'000'000).ok());
}

}  // namespace
}  // namespace tv::json
