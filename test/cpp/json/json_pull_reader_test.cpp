/*
 * Drives JsonPullReader event by event and checks what it reports, skips and hands out. A caller
 * asks next() for an event and then reads the string or number kind that belongs to it. skipValue
 * takes the event that starts a value and moves past the rest of it.
 */
#include "json/json_pull_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/rejected_json_texts.h"

namespace tv::json {
namespace {

using test_texts::nested;

// Nothing is sorted or merged here: the repeated key "b" is reported both times.
TEST(JsonPullReader, ReportsEveryMemberInTextOrder) {
  JsonPullReader reader(R"({"b":[1,-2,2.5],"a":"x\n","b":{"c":null,"d":true}})", 8);
  std::vector<std::string> seen;
  for (JsonEvent event = reader.next(); event != JsonEvent::End; event = reader.next()) {
    // Without this stop an error would be recorded as an ordinary event and the loop would go on
    // waiting for End.
    ASSERT_NE(event, JsonEvent::Error);
    switch (event) {
      case JsonEvent::Key:
        seen.push_back("key:" + std::string(reader.stringValue()));
        break;
      case JsonEvent::String:
        seen.push_back("str:" + std::string(reader.stringValue()));
        break;
      case JsonEvent::Number:
        seen.push_back("num:" + std::to_string(static_cast<int>(reader.numberKind())));
        break;
      default:
        seen.push_back(std::to_string(static_cast<int>(event)));
        break;
    }
  }
  // Bare numbers are enumerator values of JsonEvent, such as 0 and 1 around an object and 2 and 3
  // around an array, so reordering that enum changes this list.
  const std::vector<std::string> expected = {"0", "key:b", "2",       "num:1", "num:0", "num:2",
                                             "3", "key:a", "str:x\n", "key:b", "0",     "key:c",
                                             "8", "key:d", "7",       "1",     "1"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(reader.next(), JsonEvent::End);
}

TEST(JsonPullReader, SkipsValuesOfAnyDepthStillChecked) {
  const std::string text = "{\"skip\":" + nested(500, "[{\"x\":", "}]", "0") + ",\"keep\":1}";
  JsonPullReader reader(text, 2000);
  ASSERT_EQ(reader.next(), JsonEvent::BeginObject);
  ASSERT_EQ(reader.next(), JsonEvent::Key);
  // The inner next() fetches the opening event that skipValue needs.
  ASSERT_TRUE(reader.skipValue(reader.next()));
  ASSERT_EQ(reader.next(), JsonEvent::Key);
  EXPECT_EQ(reader.stringValue(), "keep");

  // A trailing comma, an unknown escape, a missing bracket and a number out of range: skipping
  // still checks them.
  for (const char* broken : {"[[1,]]", "[{\"a\":\"\\q\"}]", "[[[]]", "[1e400]"}) {
    JsonPullReader bad(broken, 10);
    EXPECT_FALSE(bad.skipValue(bad.next())) << broken;
  }
}

TEST(JsonPullReader, HandsOutPlainStringsWithoutCopying) {
  const std::string text = "[\"plain text\",\"esc\\taped\"]";
  JsonPullReader reader(text, 4);
  ASSERT_EQ(reader.next(), JsonEvent::BeginArray);
  ASSERT_EQ(reader.next(), JsonEvent::String);
  // Offset 2 is just behind the bracket and the quote, so the view points into the input, which
  // must therefore stay alive.
  EXPECT_EQ(reader.stringValue().data(), text.data() + 2);
  ASSERT_EQ(reader.next(), JsonEvent::String);
  EXPECT_EQ(reader.stringValue(), "esc\taped");
}

}  // namespace
}  // namespace tv::json
