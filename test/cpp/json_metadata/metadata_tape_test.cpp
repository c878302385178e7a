// The tape walks the metadata text itself, so it must accept exactly the texts the tree path
// (the pull reader) accepts, and lay out what it read as that path would see it.

#include "json_metadata/metadata_tape.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "json/rejected_json_texts.h"
#include "reference/metadata_text.h"

namespace tv::json_metadata {
namespace {

using Kind = MetadataTape::Kind;
using reference::readMetadataText;

constexpr uint32_t kNoLimit = UINT32_MAX;

using json::test_texts::nested;

// The keys of `object` in member order ("<truncated>" for the entry the limit adds).
std::vector<std::string> memberKeys(const MetadataTape& tape, uint32_t object) {
  std::vector<std::string> keys;
  const MetadataTape::Node& node = tape.node(object);
  for (uint32_t i = 0; i < node.count; ++i) {
    const uint32_t key = tape.memberOrder(node)[i];
    keys.push_back(key == MetadataTape::kTruncatedEntry ? "<truncated>"
                                                        : std::string(tape.text(tape.node(key))));
  }
  return keys;
}

TEST(MetadataTape, AcceptsWhatTheTreePathAccepts) {
  // Beyond the reader's own list: faults in where containers and members end, and accepted
  // texts with whitespace wherever it may be.
  std::vector<std::string> texts = json::test_texts::rejectedTexts();
  const std::string more[] = {"{}",
                              "[]",
                              "-0",
                              "\"s\"",
                              " null ",
                              "nulll",
                              "fals",
                              "{\"a\"}",
                              "{,}",
                              "[}",
                              "{]",
                              "{\"a\":1]",
                              "[1}",
                              "[\f1]",
                              "[1e400]",
                              "{\"abc",
                              "{\"a\\q\":1}",
                              std::string("[1,\0]", 5),
                              " \t{ \"a\" : [ 1 , { } , [ ] ] , \"b\" :\n\"x\" }\r\n",
                              "{\"a\":{\"b\":{\"c\":[true,false,null]}}}",
                              "[{\"k\":\"v\\n\"},[[[]]],-12.5e-3]",
                              nested(kMaxMetadataNesting, "[", "]"),
                              nested(kMaxMetadataNesting + 1, "[", "]"),
                              nested(kMaxMetadataNesting, "{\"k\":", "}", "1"),
                              nested(126, "{\"k\":", "}", "[]"),
                              nested(126, "{\"k\":", "}", "[[]]"),
                              nested(63, "[", "]", nested(64, "{\"k\":", "}", "0")),
                              nested(64, "[", "]", nested(64, "{\"k\":", "}", "0"))};
  texts.insert(texts.end(), std::begin(more), std::end(more));
  MetadataTape tape;  // reused, as the entry points reuse theirs
  for (const std::string& text : texts) {
    EXPECT_EQ(tape.read(text, kNoLimit, kNoLimit), readMetadataText(text).has_value())
        << text.substr(0, 40);
  }
  EXPECT_FALSE(tape.read("[1,", kNoLimit, kNoLimit));
  EXPECT_TRUE(tape.isNull());  // a failed read leaves nothing behind
}

TEST(MetadataTape, HoldsScalarsAndTexts) {
  const std::string text = R"([0,48213,-7,18446744073709551615,18446744073709551616,-0,12.5,1e3,)"
                           R"("plain","esc\"aped",true,null,[],{}])";
  MetadataTape tape;
  ASSERT_TRUE(tape.read(text, kNoLimit, kNoLimit));
  const MetadataTape::Node& array = tape.node(0);
  EXPECT_EQ(array.kind, Kind::Array);
  EXPECT_EQ(array.count, 14u);
  EXPECT_EQ(array.end, 15u);
  EXPECT_EQ(tape.node(1).uintValue, 0u);
  EXPECT_EQ(tape.node(2).uintValue, 48213u);
  EXPECT_EQ(tape.node(3).kind, Kind::Int);
  EXPECT_EQ(tape.node(3).intValue, -7);
  EXPECT_EQ(tape.node(4).kind, Kind::Uint);
  EXPECT_EQ(tape.node(4).uintValue, UINT64_MAX);
  EXPECT_EQ(tape.node(5).kind, Kind::Double);
  EXPECT_EQ(tape.node(5).doubleValue, 18446744073709551616.0);
  EXPECT_EQ(tape.node(6).kind, Kind::Double);
  EXPECT_TRUE(std::signbit(tape.node(6).doubleValue));
  EXPECT_EQ(tape.node(7).doubleValue, 12.5);
  EXPECT_EQ(tape.node(8).doubleValue, 1000.0);

  const MetadataTape::Node& plain = tape.node(9);
  EXPECT_FALSE(plain.inArena);
  EXPECT_EQ(tape.text(plain).data(), text.data() + text.find("plain"));
  EXPECT_EQ(tape.text(plain), "plain");
  EXPECT_TRUE(tape.node(10).inArena);
  EXPECT_EQ(tape.text(tape.node(10)), "esc\"aped");
  EXPECT_TRUE(tape.node(11).boolValue);
  EXPECT_EQ(tape.node(12).kind, Kind::Null);
  EXPECT_EQ(tape.node(13).count, 0u);
  EXPECT_EQ(tape.node(14).kind, Kind::Object);
  EXPECT_EQ(tape.node(14).count, 0u);
}

// Keys that tie on their first eight bytes, keys decoded into the arena and keys too close to
// the end of the text for a full eight-byte read, in every member order.
TEST(MetadataTape, OrdersKeysByTheirBytesKeepingTheLastRepeat) {
  const std::vector<std::string> keys = {"abcdefgh1", "abcdefgh", "abcdefgh0", "a", "a\\u0000",
                                         "\\u0061b",  "b",        "",          "B"};
  const std::vector<std::string> expected = {
      "", "B", "a", std::string("a\0", 2), "ab", "abcdefgh", "abcdefgh0", "abcdefgh1", "b"};
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  MetadataTape tape;
  for (size_t rotation = 0; rotation < keys.size(); ++rotation) {
    std::string text = "{";
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string& key = keys[(i + rotation) % keys.size()];
      text += "\"" + key + "\":0,\"" + key + "\":" + std::to_string(i + 1) + ",";
    }
    text.back() = '}';
    ASSERT_TRUE(tape.read(text, kNoLimit, kNoLimit)) << text;
    EXPECT_EQ(memberKeys(tape, 0), expected) << text;
    // Each member's value is its second, later one.
    const MetadataTape::Node& object = tape.node(0);
    for (uint32_t i = 0; i < object.count; ++i) {
      const uint32_t key = tape.memberOrder(object)[i];
      EXPECT_NE(tape.node(key + 1).uintValue, 0u) << text << " " << expected[i];
    }
  }
  // Beyond the insertion-sort size: already ascending and reversed.
  for (bool reversed : {false, true}) {
    std::string text = "{";
    std::vector<std::string> sorted;
    for (int i = 0; i < 40; ++i) {
      const std::string key = "key" + std::to_string(reversed ? 139 - i : 100 + i);
      text += "\"" + key + "\":" + std::to_string(i) + (i + 1 < 40 ? "," : "}");
      sorted.push_back("key" + std::to_string(100 + i));
    }
    // Twice: the second read takes the order the first one made for these keys.
    ASSERT_TRUE(tape.read(text, kNoLimit, kNoLimit));
    EXPECT_EQ(memberKeys(tape, 0), sorted);
    const uint64_t shape = tape.node(0).shape;
    ASSERT_TRUE(tape.read(text, kNoLimit, kNoLimit));
    EXPECT_EQ(memberKeys(tape, 0), sorted);
    EXPECT_EQ(tape.node(0).shape, shape);
  }
}

// Objects with the keys of the last object closed at their level, in the same text order, in
// this text or an earlier one, take its member order and its shape; any other key sequence is
// ordered afresh and makes a new shape.
TEST(MetadataTape, ObjectsRepeatingTheKeysOfTheLastAtTheirLevelShareItsShape) {
  const std::string text =
      R"([{"b":1,"a":2,"b":3},{"b":4,"a":5,"b":6},{"a":7,"b":8,"b":9},{"a":0,"b":0,"b":0},)"
      R"({"firstSixteenBytes1":1,"c":1},{"firstSixteenBytes2":2,"c":2},)"
      R"({"firstSixteenBytes2":3,"c":3},{},[{"x":1},{"x":2}],{"x":3},{"k":{"x":4}},{"k":{"x":5}}])";
  MetadataTape tape;
  ASSERT_TRUE(tape.read(text, kNoLimit, kNoLimit));
  std::vector<uint32_t> items;
  for (uint32_t item = 1; item < tape.node(0).end; item = tape.node(item).end)
    items.push_back(item);
  ASSERT_EQ(items.size(), 12u);
  const auto shapeOf = [&](size_t i) { return tape.node(items[i]).shape; };
  const auto values = [&](size_t i) {
    std::vector<uint64_t> out;
    const MetadataTape::Node& object = tape.node(items[i]);
    for (uint32_t m = 0; m < object.count; ++m) {
      out.push_back(tape.node(tape.memberOrder(object)[m] + 1).uintValue);
    }
    return out;
  };
  using Values = std::vector<uint64_t>;
  EXPECT_NE(shapeOf(0), MetadataTape::kNoShape);
  EXPECT_EQ(values(0), (Values{2, 3}));  // the last "b" wins
  EXPECT_EQ(shapeOf(1), shapeOf(0));
  EXPECT_EQ(values(1), (Values{5, 6}));
  EXPECT_NE(shapeOf(2), shapeOf(0));  // the same keys in another text order
  EXPECT_EQ(values(2), (Values{7, 9}));
  EXPECT_EQ(shapeOf(3), shapeOf(2));
  // Keys that differ only after their sixteenth byte.
  EXPECT_NE(shapeOf(5), shapeOf(4));
  EXPECT_EQ(shapeOf(6), shapeOf(5));
  EXPECT_EQ(memberKeys(tape, items[6]), (std::vector<std::string>{"c", "firstSixteenBytes2"}));
  // An empty object has no shape and leaves the one before it in place.
  EXPECT_EQ(shapeOf(7), MetadataTape::kNoShape);
  EXPECT_NE(shapeOf(9), shapeOf(6));
  // Levels are apart: the inner objects of the last two items repeat the items of the array.
  const uint32_t arrayItem = items[8] + 1;
  EXPECT_EQ(tape.node(items[10] + 2).shape, tape.node(arrayItem).shape);
  EXPECT_EQ(tape.node(items[11] + 2).shape, tape.node(arrayItem).shape);
  EXPECT_EQ(shapeOf(11), shapeOf(10));
  // A later text meets the shapes the earlier one left.
  const uint64_t lastItems = shapeOf(11);
  ASSERT_TRUE(tape.read(R"([{"k":[]},{"y":1}])", kNoLimit, kNoLimit));
  EXPECT_EQ(tape.node(1).shape, lastItems);
  EXPECT_EQ(memberKeys(tape, 4), (std::vector<std::string>{"y"}));
}

TEST(MetadataTape, AppliesTheMemberAndItemLimits) {
  MetadataTape tape;
  ASSERT_TRUE(tape.read(R"({"d":1,"c":2,"b":3,"a":[1,2,3,4,5]})", 2, 3));
  EXPECT_EQ(memberKeys(tape, 0), (std::vector<std::string>{"<truncated>", "a", "b"}));
  EXPECT_EQ(tape.node(0).omitted, 2u);
  const MetadataTape::Node& array = tape.node(8);
  ASSERT_EQ(array.kind, Kind::Array);
  EXPECT_EQ(array.count, 5u);
  EXPECT_EQ(array.omitted, 2u);

  // A "_truncated" key among the kept ones gives way to the entry.
  ASSERT_TRUE(tape.read(R"({"z":1,"_truncated":2,"a":3})", 2, 3));
  EXPECT_EQ(memberKeys(tape, 0), (std::vector<std::string>{"<truncated>", "a"}));
  ASSERT_TRUE(tape.read(R"({"z":1,"y":2})", 0, 3));
  EXPECT_EQ(memberKeys(tape, 0), (std::vector<std::string>{"<truncated>"}));
}

}  // namespace
}  // namespace tv::json_metadata
