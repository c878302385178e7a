/*
 * Tests the ordering and uniqueness of JsonObject's keys, whether members are inserted singly or
 * handed over as a list, and the release of a JsonValue tree too deep for recursive destruction.
 */
#include "json/json_value.h"

#include <gtest/gtest.h>

namespace tv::json {
namespace {

// Order is by byte value, so "B" (0x42) comes before "a" (0x61), and the second "a" replaces 2
// with 4 instead of adding a member.
TEST(JsonObject, KeepsKeysSortedAndUnique) {
  JsonObject object;
  object.insertOrAssign("b", JsonValue::integer(1));
  object.insertOrAssign("a", JsonValue::integer(2));
  object.insertOrAssign("B", JsonValue::integer(3));
  object.insertOrAssign("a", JsonValue::integer(4));
  ASSERT_EQ(object.size(), 3u);
  EXPECT_EQ(object.members()[0].key, "B");
  EXPECT_EQ(object.members()[1].key, "a");
  EXPECT_EQ(object.members()[1].value.asInt(), 4);
  EXPECT_EQ(object.members()[2].key, "b");
  ASSERT_NE(object.find("b"), nullptr);
  EXPECT_EQ(object.find("c"), nullptr);
}

TEST(JsonObject, FromUnorderedKeepsLastOfRepeatedKey) {
  JsonObject::Members members;
  members.push_back({"b", JsonValue::integer(1)});
  members.push_back({"a", JsonValue::integer(2)});
  members.push_back({"a", JsonValue::integer(3)});
  JsonObject object = JsonObject::fromUnordered(std::move(members));
  ASSERT_EQ(object.size(), 2u);
  EXPECT_EQ(object.members()[0].key, "a");
  EXPECT_EQ(object.members()[0].value.asInt(), 3);
}

TEST(JsonValue, ReleasesVeryDeepTreesWithoutRecursion) {
  JsonValue root = JsonValue::array();
  JsonValue* tip = &root;
  for (int i = 0; i < 1'000'000; ++i) {
    // The tip is an array at the start of each round and gets just one element, so no later push
    // moves the child it then points to. Even rounds add an object and an array, odd ones an
    // array.
    tip->asArray().push_back(i % 2 ? JsonValue::array() : JsonValue::object());
    JsonValue& child = tip->asArray().back();
    if (child.isObject()) {
      child.asObject().insertOrAssign("k", JsonValue::array());
      tip = child.asObject().find("k");
    } else {
      tip = &child;
    }
  }
  root = JsonValue::null();  // must not exhaust the stack
  EXPECT_TRUE(root.isNull());
}

}  // namespace
}  // namespace tv::json
