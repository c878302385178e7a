#include "reference/limit_json_value.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json_writer.h"

namespace tv::reference {
namespace {

using json::JsonArray;
using json::JsonObject;
using json::JsonValue;

std::string text(const JsonValue& value) {
  std::string out;
  json::writeJsonText(value, out);
  return out;
}

JsonValue numbers(int count) {
  JsonArray items;
  for (int i = 0; i < count; ++i) items.push_back(JsonValue::integer(i));
  return JsonValue::array(std::move(items));
}

JsonValue objectWithKeys(std::initializer_list<const char*> keys) {
  JsonObject object;
  int n = 0;
  for (const char* key : keys) object.insertOrAssign(key, JsonValue::integer(n++));
  return JsonValue::object(std::move(object));
}

TEST(LimitJsonValue, ArraysKeepTheirFirstItemsAndCountTheRest) {
  EXPECT_EQ(text(limitJsonValue(numbers(3), 2, 3)), "[0,1,2]");
  EXPECT_EQ(text(limitJsonValue(numbers(5), 2, 3)), R"([0,1,2,"[2 items omitted]"])");
  EXPECT_EQ(text(limitJsonValue(numbers(5), 2, 0)), R"(["[5 items omitted]"])");
}

TEST(LimitJsonValue, ObjectsKeepTheirSmallestKeysAndCountTheRest) {
  EXPECT_EQ(text(limitJsonValue(objectWithKeys({"b", "a"}), 2, 3)), R"({"a":1,"b":0})");
  // "_truncated" sorts between upper- and lower-case letters and takes its place there.
  EXPECT_EQ(text(limitJsonValue(objectWithKeys({"c", "B", "a", "d"}), 2, 3)),
            R"({"B":1,"_truncated":"2 keys omitted","a":2})");
}

TEST(LimitJsonValue, TheMarkerReplacesAKeptMemberOfItsName) {
  EXPECT_EQ(text(limitJsonValue(objectWithKeys({"_truncated", "a", "b"}), 2, 3)),
            R"({"_truncated":"1 keys omitted","a":1})");
  // A dropped member of that name gives way to the marker as well.
  EXPECT_EQ(text(limitJsonValue(objectWithKeys({"A", "B", "_truncated"}), 2, 3)),
            R"({"A":0,"B":1,"_truncated":"1 keys omitted"})");
}

TEST(LimitJsonValue, NestedContainersAreLimitedAtEveryLevelButDroppedOnesAreNot) {
  JsonObject inner;
  inner.insertOrAssign("list", numbers(4));
  inner.insertOrAssign("z", numbers(9));  // dropped whole by the member limit
  inner.insertOrAssign("m", objectWithKeys({"x", "y", "w"}));
  JsonArray outer;
  outer.push_back(JsonValue::object(std::move(inner)));
  outer.push_back(JsonValue::array({numbers(4)}));
  EXPECT_EQ(text(limitJsonValue(JsonValue::array(std::move(outer)), 2, 3)),
            R"([{"_truncated":"1 keys omitted","list":[0,1,2,"[1 items omitted]"],)"
            R"("m":{"_truncated":"1 keys omitted","w":2,"x":0}},[[0,1,2,"[1 items omitted]"]]])");
}

TEST(LimitJsonValue, ScalarsPassUnchanged) {
  EXPECT_EQ(text(limitJsonValue(JsonValue::string("s"), 0, 0)), R"("s")");
  EXPECT_EQ(text(limitJsonValue(JsonValue::unsignedInteger(7), 0, 0)), "7");
}

TEST(LimitJsonValue, TheRealLimitsCutAtFiveHundredMembersAndAThousandItems) {
  JsonObject wide;
  for (int i = 0; i < 501; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "k%03d", i);
    wide.insertOrAssign(key, JsonValue::integer(i));
  }
  JsonArray pair;
  pair.push_back(JsonValue::object(std::move(wide)));
  pair.push_back(numbers(1500));
  JsonValue limited = limitJsonValue(JsonValue::array(std::move(pair)), 500, 1000);
  const JsonObject& object = limited.asArray()[0].asObject();
  ASSERT_EQ(object.size(), 501u);
  EXPECT_EQ(object.members().front().key, "_truncated");
  EXPECT_EQ(object.members().front().value.asString(), "1 keys omitted");
  EXPECT_EQ(object.members().back().key, "k499");
  const JsonArray& items = limited.asArray()[1].asArray();
  ASSERT_EQ(items.size(), 1001u);
  EXPECT_EQ(items[999].asInt(), 999);
  EXPECT_EQ(items[1000].asString(), "[500 items omitted]");
}

}  // namespace
}  // namespace tv::reference
