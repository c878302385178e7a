#include "json/json_string_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "json/json_tree_builder.h"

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
// vector path and on the portable one that targets without SSE2 or NEON take.
TEST(JsonStringScan, FindsTheFirstSpecialByteAtEveryPositionOnBothPaths) {
  using Scan = const char* (*)(const char*, const char*);
  for (const Scan scan : {Scan{string_scan::findSpecial}, Scan{string_scan::findSpecialScalar}}) {
    for (size_t size = 0; size <= 64; ++size) {
      const std::string plain(size, '~');
      EXPECT_EQ(scan(plain.data(), plain.data() + size), plain.data() + size) << size;
      for (size_t at = 0; at < size; ++at) {
        for (const char byte : {'"', '\\', '\0', '\x1f', '\x80', '\xff'}) {
          std::string text = plain;
          text[size - 1] = '"';  // a later special byte must not be taken instead
          text[at] = byte;
          EXPECT_EQ(scan(text.data(), text.data() + size) - text.data(), static_cast<ptrdiff_t>(at))
              << "size " << size << " at " << at << " byte " << int(byte);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tv::json
