#include "reference/metadata_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/json_writer.h"
#include "json_metadata/metadata_tape.h"

namespace tv::reference {
namespace {

using json::JsonValue;

constexpr int kDeepest = static_cast<int>(json_metadata::kMaxMetadataNesting);

std::string nestedArrays(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

std::string nestedObjects(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  text += "1";
  return text + std::string(levels, '}');
}

// The text of what was read, or "invalid".
std::string readBack(std::string_view text) {
  std::optional<JsonValue> value = readMetadataText(text);
  if (!value) return "invalid";
  std::string out;
  json::writeJsonText(*value, out);
  return out;
}

TEST(MetadataText, BlankOrNullTextIsNullMetadata) {
  const std::string_view nulls[] = {"",       " \r\n\t ", "\u00A0\u00A0",
                                    "\u3000", "null",     " \u2028null\u00A0\n"};
  for (std::string_view text : nulls) {
    std::optional<JsonValue> value = readMetadataText(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_TRUE(value->isNull()) << text;
  }
}

TEST(MetadataText, RejectsAnythingButOneStrictJsonValue) {
  const std::string invalid[] = {
      "NULL",
      "Null",
      "\uFEFF{}",  // a byte order mark is not White_Space, so it stays and fails
      "[1,]",
      R"({"a":1,})",
      "/* note */ {}",
      "{} // note",
      "{'a':1}",
      "'text'",
      "1 2",
      "{}{}",
      "[1,\u00A02]",  // between tokens only JSON whitespace counts
      R"("\ud800x")",
      R"("\ud800")",
      R"("\udc00")",
      R"("\ud800\u0041")",
      R"("\ud83d\ud83d")",
      "1e400",
      "-1e400",
      "01",
      "\"tab\there\"",
      nestedArrays(kDeepest + 1),
      nestedObjects(kDeepest + 1),
  };
  for (const std::string& text : invalid) EXPECT_EQ(readBack(text), "invalid") << text;
}

TEST(MetadataText, AcceptsTheEdgesOfTheLanguage) {
  EXPECT_EQ(readBack(nestedArrays(kDeepest)), nestedArrays(kDeepest));
  EXPECT_EQ(readBack(nestedObjects(kDeepest)), nestedObjects(kDeepest));
  EXPECT_EQ(readBack(R"("\ud83d\ude00")"), "\"\U0001F600\"");
  EXPECT_EQ(readBack(R"({"b":1,"a":2,"a":3})"), R"({"a":3,"b":1})");
  EXPECT_EQ(readBack("\u3000 {\"a\" :\t[ true , null ]}\r\n"), R"({"a":[true,null]})");
}

TEST(MetadataText, NumbersKeepTheKindTheirLiteralGives) {
  EXPECT_EQ(readBack("[42,12345678901234567890,-9223372036854775808,18446744073709551616,"
                     "-9223372036854775809,-0,1.0,1e-400,0e400]"),
            "[42,12345678901234567890,-9223372036854775808,1.8446744073709552e+19,"
            "-9.223372036854776e+18,-0.0,1.0,0.0,0.0]");
  const JsonValue value = *readMetadataText("[42,-1,-0]");
  EXPECT_EQ(value.asArray()[0].kind(), JsonValue::Kind::Uint);
  EXPECT_EQ(value.asArray()[1].kind(), JsonValue::Kind::Int);
  EXPECT_EQ(value.asArray()[2].kind(), JsonValue::Kind::Double);
  EXPECT_TRUE(std::signbit(value.asArray()[2].asDouble()));
}

}  // namespace
}  // namespace tv::reference
