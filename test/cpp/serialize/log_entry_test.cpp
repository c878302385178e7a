/*
 * Checks the exact JSON line that serializeLogEntry gives for one entry, so key order, number
 * forms and escapes are all pinned. Most tests build a metadata value, pass it through entry(),
 * and compare with a text joined from a literal head, kFixedTail and whatever sorts after it.
 * Object metadata is merged into the entry's own keys, while other non-null metadata goes under a
 * single key. The timestamp comes out as a quoted date or as a bare number.
 */
#include "serialize/log_entry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tv::serialize {
namespace {

using json::JsonArray;
using json::JsonObject;
using json::JsonValue;

// The arguments reach serializeLogEntry as level, message, timestamp, service, metadata, which is
// not the order of the keys in the text.
std::string entry(JsonValue metadata, double timestamp = 0, std::string level = "info") {
  return serializeLogEntry(std::move(level), "m", timestamp, "s", std::move(metadata));
}

// Holds only for service "s" and timestamp 0, and only while no metadata key sorts between
// "service" and "timestamp". It carries no outer commas or braces, so each expectation adds its
// own.
constexpr const char* kFixedTail = R"("service":"s","timestamp":"1970-01-01T00:00:00+00:00")";

TEST(LogEntry, NullMetadataGivesExactlyTheFourFixedKeys) {
  EXPECT_EQ(
      entry(JsonValue::null()),
      R"({"level":"info","message":"m","service":"s","timestamp":"1970-01-01T00:00:00+00:00"})");
  // An empty object has no members to merge, so it reads like null and does not produce a
  // "metadata" key.
  EXPECT_EQ(
      entry(JsonValue::object()),
      R"({"level":"info","message":"m","service":"s","timestamp":"1970-01-01T00:00:00+00:00"})");
}

TEST(LogEntry, ObjectMembersInterleaveWithTheFixedKeysInByteOrder) {
  JsonObject meta;
  // Inserted before "a" so that insertion order differs from the expected order: "a" sorts before
  // "level", and "user" after "timestamp".
  meta.insertOrAssign("user", JsonValue::string("u"));
  meta.insertOrAssign("a", JsonValue::integer(1));
  EXPECT_EQ(
      entry(JsonValue::object(std::move(meta))),
      std::string(R"({"a":1,"level":"info","message":"m",)") + kFixedTail + R"(,"user":"u"})");
}

TEST(LogEntry, ReservedKeysAlwaysWin) {
  JsonObject meta;
  meta.insertOrAssign("level", JsonValue::string("evil"));
  meta.insertOrAssign("message", JsonValue::string("evil"));
  // The kind of the colliding value makes no difference: an integer or a null is dropped just as
  // the strings are, and "x" alone survives.
  meta.insertOrAssign("service", JsonValue::integer(3));
  meta.insertOrAssign("timestamp", JsonValue::null());
  meta.insertOrAssign("x", JsonValue::boolean(true));
  EXPECT_EQ(entry(JsonValue::object(std::move(meta))),
            std::string(R"({"level":"info","message":"m",)") + kFixedTail + R"(,"x":true})");
}

TEST(LogEntry, ReservedKeysCompareByteWise) {
  JsonObject meta;
  // Capitals sort first: 'L' is 0x4C and 'T' is 0x54, both below 'l' at 0x6C. "level" precedes
  // "level " because a prefix sorts first, and the space (0x20) puts that key before "levelx".
  meta.insertOrAssign("Level", JsonValue::string("L"));
  meta.insertOrAssign("level ", JsonValue::string("sp"));
  meta.insertOrAssign("levelx", JsonValue::string("lx"));
  meta.insertOrAssign("TIMESTAMP", JsonValue::string("T"));
  // Not reserved when the metadata is an object: it is an ordinary member, placed after "message"
  // because 's' is below 't'.
  meta.insertOrAssign("metadata", JsonValue::string("own"));
  EXPECT_EQ(entry(JsonValue::object(std::move(meta))),
            std::string(R"({"Level":"L","TIMESTAMP":"T","level":"info","level ":"sp",)") +
                R"("levelx":"lx","message":"m","metadata":"own",)" + kFixedTail + "}");
}

TEST(LogEntry, KeysDifferingOnlyInCaseAreBothKept) {
  JsonObject meta;
  meta.insertOrAssign("user", JsonValue::string("lower"));
  meta.insertOrAssign("User", JsonValue::string("upper"));
  EXPECT_EQ(entry(JsonValue::object(std::move(meta))),
            std::string(R"({"User":"upper","level":"info","message":"m",)") + kFixedTail +
                R"(,"user":"lower"})");
}

TEST(LogEntry, NonObjectMetadataGoesUnderMetadata) {
  const std::string head = R"({"level":"info","message":"m","metadata":)";
  const std::string tail = std::string(",") + kFixedTail + "}";
  EXPECT_EQ(entry(JsonValue::string("hello")), head + R"("hello")" + tail);
  // A double keeps its kind in the text, hence 7.0 here and a plain 7 for the integer below.
  EXPECT_EQ(entry(JsonValue::number(7)), head + "7.0" + tail);
  EXPECT_EQ(entry(JsonValue::integer(7)), head + "7" + tail);
  // This is 2^64 - 1, which does not fit a signed 64-bit integer, so it must stay unsigned up to
  // the output.
  EXPECT_EQ(entry(JsonValue::unsignedInteger(18446744073709551615u)),
            head + "18446744073709551615" + tail);
  EXPECT_EQ(entry(JsonValue::boolean(false)), head + "false" + tail);
  EXPECT_EQ(entry(JsonValue::array()), head + "[]" + tail);
  JsonArray items;
  items.push_back(JsonValue::integer(1));
  items.push_back(JsonValue::string("b"));
  items.push_back(JsonValue::null());
  EXPECT_EQ(entry(JsonValue::array(std::move(items))), head + R"([1,"b",null])" + tail);
}

TEST(LogEntry, FixedTextsAreEscapedButOtherwiseUnchanged) {
  const std::string level = "a\"b\\c\nd\x01\xC3\xA9";
  EXPECT_EQ(entry(JsonValue::null(), 0, level), std::string(R"({"level":"a\"b\\c\nd\u0001)") +
                                                    "\xC3\xA9" + R"(","message":"m",)" +
                                                    kFixedTail + "}");
  EXPECT_EQ(serializeLogEntry("", "", 0, "", JsonValue::null()),
            R"({"level":"","message":"","service":"","timestamp":"1970-01-01T00:00:00+00:00"})");
}

TEST(LogEntry, TimestampForms) {
  const std::string head = R"({"level":"info","message":"m","service":"s","timestamp":)";
  EXPECT_EQ(entry(JsonValue::null(), std::numeric_limits<double>::quiet_NaN()),
            head + R"("1970-01-01T00:00:00+00:00"})");
  // Infinity becomes the number 0, unlike NaN above, which is written as the epoch date.
  EXPECT_EQ(entry(JsonValue::null(), std::numeric_limits<double>::infinity()), head + "0}");
  EXPECT_EQ(entry(JsonValue::null(), -std::numeric_limits<double>::infinity()), head + "0}");
  EXPECT_EQ(entry(JsonValue::null(), 1e16), head + "1e+16}");
  // The fraction of a millisecond is dropped, not rounded: 1.9 gives .001.
  EXPECT_EQ(entry(JsonValue::null(), 1.9), head + R"("1970-01-01T00:00:00.001+00:00"})");
  EXPECT_EQ(entry(JsonValue::null(), 1700000000123), head + R"("2023-11-14T22:13:20.123+00:00"})");
  EXPECT_EQ(entry(JsonValue::null(), 253402300800000), head + R"("+10000-01-01T00:00:00+00:00"})");
  EXPECT_EQ(entry(JsonValue::null(), -62167219200000), head + R"("0000-01-01T00:00:00+00:00"})");
  EXPECT_EQ(entry(JsonValue::null(), 8210266876799999),
            head + R"("+262142-12-31T23:59:59.999+00:00"})");
  // One millisecond past the last date that can be written, so the count itself appears as a
  // double.
  EXPECT_EQ(entry(JsonValue::null(), 8210266876800000), head + "8210266876800000.0}");
}

TEST(LogEntry, NestedMetadataIsWrittenWhole) {
  JsonObject inner;
  inner.insertOrAssign("id", JsonValue::number(42));
  inner.insertOrAssign("tags", JsonValue::array());
  JsonObject meta;
  meta.insertOrAssign("user", JsonValue::object(std::move(inner)));
  meta.insertOrAssign("zeta", JsonValue::number(0.5));
  EXPECT_EQ(entry(JsonValue::object(std::move(meta))),
            std::string(R"({"level":"info","message":"m",)") + kFixedTail +
                R"(,"user":{"id":42.0,"tags":[]},"zeta":0.5})");
}

}  // namespace
}  // namespace tv::serialize
