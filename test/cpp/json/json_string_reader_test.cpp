#include "json/json_string_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json_tree_builder.h"
#include "simd_paths.h"

namespace tv::json {
namespace {

TEST(JsonStringReader, DecodesEscapesToExactBytes) {
  Result<JsonValue> parsed = parseJsonValue("\"a\\u0000b\\u00e4\\u20ac\\uDBFF\\uDFFF\"", 1);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->asString(), std::string("a\0b\xC3\xA4\xE2\x82\xAC\xF4\x8F\xBF\xBF", 12));
}

// Every position of a special byte relative to the eight-byte scanning blocks.
TEST(JsonStringReader, FindsSpecialBytesAtEveryBlockOffset) {
  for (size_t before = 0; before < 20; ++before) {
    const std::string lead(before, 'a');
    const std::string rest(before % 7, 'b');
    EXPECT_FALSE(parseJsonValue("\"" + lead + "\x1F" + rest + "\"", 1).ok()) << before;
    EXPECT_FALSE(parseJsonValue("\"" + lead + "\x80" + rest + "\"", 1).ok()) << before;
    EXPECT_FALSE(parseJsonValue("\"" + lead, 1).ok()) << before;
    struct Accepted {
      std::string special;
      std::string decoded;
    } accepted[] = {{"\\n", "\n"}, {"\\\"", "\""}, {"\xC3\xA4", "\xC3\xA4"}, {"\x7F", "\x7F"}};
    for (const Accepted& a : accepted) {
      Result<JsonValue> parsed = parseJsonValue("\"" + lead + a.special + rest + "\"", 1);
      ASSERT_TRUE(parsed.ok()) << before << a.special;
      EXPECT_EQ(parsed->asString(), lead + a.decoded + rest);
    }
  }
}

// The scan for the end of a plain run finds the first special byte at every position, on the
// vector path and on the portable one that targets without SSE2 or NEON take; a special byte
// at the end must not be taken in place of an earlier one.
TEST(JsonStringScan, FindsTheFirstSpecialByteAtEveryPositionOnBothPaths) {
  simd_paths::expectPathsAgree(
      {.filler = '~',
       .pieces = {"\"", "\\", std::string(1, '\0'), "\x1f", "\x7f", "\x80", "\xff"},
       .last = "\""},
      [](auto backEnd, std::string_view text) {
        const char* end = text.data() + text.size();
        return string_scan::findSpecial<decltype(backEnd)>(text.data(), end) - text.data();
      },
      [](std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) {
          const auto byte = static_cast<unsigned char>(text[i]);
          const bool special = byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80;
          if (special) return static_cast<ptrdiff_t>(i);
        }
        return static_cast<ptrdiff_t>(text.size());
      });
}

}  // namespace
}  // namespace tv::json
