#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "json/decimal_to_double.h"
#include "simd_paths.h"

namespace tv::json {
namespace {

std::string write(const JsonValue& value) {
  std::string out;
  writeJsonText(value, out);
  return out;
}

std::string writeDouble(double value) {
  std::string out;
  writeJsonDouble(value, out);
  return out;
}

std::string writeString(std::string_view text) {
  std::string out;
  writeJsonString(text, out);
  return out;
}

// The escape table, restated byte by byte.
std::string expectedEscape(unsigned char b) {
  switch (b) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case 0x08:
      return "\\b";
    case 0x09:
      return "\\t";
    case 0x0A:
      return "\\n";
    case 0x0C:
      return "\\f";
    case 0x0D:
      return "\\r";
    default:
      break;
  }
  if (b >= 0x20) return std::string(1, static_cast<char>(b));
  static const char kHex[] = "0123456789abcdef";
  std::string escape = "\\u00";
  escape += kHex[b >> 4];
  escape += kHex[b & 0xF];
  return escape;
}

TEST(JsonWriter, EscapesEveryByteAsTheTableSays) {
  EXPECT_EQ(expectedEscape(0x1B), "\\u001b");
  EXPECT_EQ(expectedEscape(0x00), "\\u0000");
  EXPECT_EQ(expectedEscape(0x7F), "\x7F");
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    std::string expected = "\"";
    expected += expectedEscape(static_cast<unsigned char>(b));
    expected += '"';
    EXPECT_EQ(writeString(std::string_view(&byte, 1)), expected) << "byte " << b;
  }
}

TEST(JsonWriter, EscapesInsideLongRunsAtEveryPositionOnBothPaths) {
  // A byte to escape at each offset of texts longer than the bulk scan widths, and with a tab
  // at the end, so every path of the scan (16-byte, 8-byte, byte tail) meets one; on the
  // vector path and on the portable one that targets without SSE2 or NEON take. Bytes of 0x80
  // and above are copied.
  simd_paths::expectPathsAgree(
      {.pieces = {"\"", "\\", "\n", "\x01", "\x1f", std::string(1, '\0'), "\x20", "\x7f", "\x80",
                  "\xff", "\"\\"},
       .last = "\t"},
      [](auto backEnd, std::string_view text) {
        std::string out;
        writeJsonString<decltype(backEnd)>(text, out);
        return out;
      },
      [](std::string_view text) {
        std::string expected = "\"";
        for (const unsigned char c : text) expected += expectedEscape(c);
        return expected + '"';
      });
}

TEST(JsonWriter, EscapesRandomTextsLikeTheTable) {
  // Texts of every length up to 100 from an alphabet rich in bytes to escape, at every
  // alignment of the source, appended after text already in the buffer.
  std::mt19937 rng(7);
  const std::string alphabet = std::string("ab/\"\\\x7f\x80\xff\x1f\x20\x00\n\t\x01", 14);
  std::string storage(256, ' ');
  for (int round = 0; round < 20000; ++round) {
    const size_t length = rng() % 101;
    const size_t offset = rng() % 16;
    const bool sparse = round % 2 == 0;
    for (size_t i = 0; i < length; ++i) {
      storage[offset + i] = sparse && rng() % 8 != 0 ? 'x' : alphabet[rng() % alphabet.size()];
    }
    const std::string_view text(storage.data() + offset, length);
    std::string expected = "prefix\"";
    for (unsigned char c : text) expected += expectedEscape(c);
    expected += '"';
    std::string out = "prefix";
    writeJsonString(text, out);
    ASSERT_EQ(out, expected) << "round " << round;
  }
}

TEST(JsonWriter, CopiesDelSolidusAndNonAsciiUnchanged) {
  EXPECT_EQ(writeString("a/b\x7F"), "\"a/b\x7F\"");
  // U+2028, U+2029, an e with acute accent, an emoji, and stray high bytes.
  const std::string text = "\xE2\x80\xA8\xE2\x80\xA9\xC3\xA9\xF0\x9F\x98\x80\xFF\x80";
  EXPECT_EQ(writeString(text), "\"" + text + "\"");
  EXPECT_EQ(writeString(""), "\"\"");
  // Every byte that is copied, in long runs that go through the bulk scan.
  std::string copied;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0x20; b < 0x100; ++b) {
      if (b != '"' && b != '\\') copied += static_cast<char>(b);
    }
  }
  EXPECT_EQ(writeString(copied), "\"" + copied + "\"");
  EXPECT_EQ(writeString("\x1b[31mred"), "\"\\u001b[31mred\"");
}

TEST(JsonWriter, WritesScalarsAndContainersCompactly) {
  EXPECT_EQ(write(JsonValue::null()), "null");
  EXPECT_EQ(write(JsonValue::boolean(true)), "true");
  EXPECT_EQ(write(JsonValue::boolean(false)), "false");
  EXPECT_EQ(write(JsonValue::array()), "[]");
  EXPECT_EQ(write(JsonValue::object()), "{}");

  JsonObject inner;
  inner.insertOrAssign("z", JsonValue::array());
  inner.insertOrAssign("a", JsonValue::object());
  JsonArray items;
  items.push_back(JsonValue::integer(1));
  items.push_back(JsonValue::string("two"));
  items.push_back(JsonValue::object(std::move(inner)));
  items.push_back(JsonValue::null());
  JsonObject root;
  root.insertOrAssign("list", JsonValue::array(std::move(items)));
  root.insertOrAssign("B", JsonValue::boolean(false));
  root.insertOrAssign("k\"ey", JsonValue::number(1.5));
  EXPECT_EQ(write(JsonValue::object(std::move(root))),
            R"({"B":false,"k\"ey":1.5,"list":[1,"two",{"a":{},"z":[]},null]})");
}

TEST(JsonWriter, WritesIntegersInPlainDecimal) {
  EXPECT_EQ(write(JsonValue::integer(0)), "0");
  EXPECT_EQ(write(JsonValue::integer(42)), "42");
  EXPECT_EQ(write(JsonValue::integer(-7)), "-7");
  EXPECT_EQ(write(JsonValue::integer(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(write(JsonValue::integer(std::numeric_limits<int64_t>::max())), "9223372036854775807");
  EXPECT_EQ(write(JsonValue::unsignedInteger(std::numeric_limits<uint64_t>::max())),
            "18446744073709551615");
  EXPECT_EQ(write(JsonValue::integer(10000000000000000)), "10000000000000000");
}

TEST(JsonWriter, WritesDoublesByTheFixedAndScientificRule) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {42.0, "42.0"},
      {-42.0, "-42.0"},
      {7.0, "7.0"},
      {1.0, "1.0"},
      {1e15, "1000000000000000.0"},
      {-1e15, "-1000000000000000.0"},
      {999999999999999.9, "999999999999999.9"},
      {9007199254740992.0, "9007199254740992.0"},  // 2^53
      {9007199254740994.0, "9007199254740994.0"},  // above 2^53
      {9999999999999998.0, "9999999999999998.0"},  // e = 15, 16 digits
      {1.5e15, "1500000000000000.0"},
      {1e16, "1e+16"},
      {-1e16, "-1e+16"},
      {1.5e16, "1.5e+16"},
      {1.2345e20, "1.2345e+20"},
      {8210266876800000.0, "8210266876800000.0"},
      {0.5, "0.5"},
      {-0.5, "-0.5"},
      {0.1, "0.1"},
      {12.34, "12.34"},
      {123.456, "123.456"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e-7, "1e-7"},
      {1e100, "1e+100"},
      {1e-100, "1e-100"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0 * 1e15, "666666666666666.6"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeDouble(c.value), c.text) << c.text;
    EXPECT_EQ(write(JsonValue::number(c.value)), c.text) << c.text;
  }
}

// The layout rule restated independently on the digits of %.17g-free shortest form: parse the
// output back and require the same double, and check the notation chosen by the exponent.
TEST(JsonWriter, DoublesRoundTripAndPickTheNotationByExponent) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (i % 4 == 1) value = std::ldexp(static_cast<double>(bits >> 11), -30);  // moderate
    if (i % 4 == 2) value = std::trunc(std::ldexp(static_cast<double>(bits >> 11), -(i % 40)));
    if (i % 4 == 3) {  // few decimals, as in 12.5 or -0.0425
      const double decimals = std::pow(10.0, static_cast<double>(i % 12));
      value = static_cast<double>(bits % 100000000000) / decimals * (i % 8 == 7 ? -1 : 1);
    }
    if (!std::isfinite(value) || value == 0.0) continue;
    const std::string text = writeDouble(value);
    double back = 0;
    auto parsed = decimalToDouble(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(parsed.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(back, value) << text;
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const bool scientific = text.find('e') != std::string::npos;
    // log10 can be off by one right at powers of ten; skip those borderline cases.
    const double magnitude = std::fabs(value);
    const bool nearBoundary =
        std::fabs(std::log10(magnitude) - std::round(std::log10(magnitude))) < 1e-9;
    if (!nearBoundary) {
      ASSERT_EQ(scientific, e < -5 || e > 15) << text;
    }
    if (!scientific) {
      ASSERT_NE(text.find('.'), std::string::npos) << text;
    }
    // Shortest: to_chars in scientific form gives the same count of significant digits.
    char sci[40];
    auto sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    std::string sciDigits;
    for (const char* p = sci; p != sciEnd && *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') sciDigits += *p;
    }
    std::string ours;
    for (char c : text.substr(0, text.find('e'))) {
      if (c >= '0' && c <= '9') ours += c;
    }
    // Strip the padding zeros of the fixed form on both ends before comparing.
    auto trim = [](std::string s) {
      size_t first = s.find_first_not_of('0');
      size_t last = s.find_last_not_of('0');
      return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    ASSERT_EQ(trim(ours), trim(sciDigits)) << text;
  }
}

TEST(JsonWriter, AppendsToWhatIsAlreadyThere) {
  std::string out = "prefix:";
  writeJsonText(JsonValue::string("x"), out);
  writeJsonDouble(2.5, out);
  writeJsonString("y", out);
  EXPECT_EQ(out, "prefix:\"x\"2.5\"y\"");
}

TEST(JsonWriter, WritesAMillionLevelsWithoutRecursion) {
  constexpr int kDepth = 1'000'000;
  JsonValue root = JsonValue::array();
  JsonValue* tip = &root;
  for (int i = 0; i < kDepth; ++i) {
    if (i % 2 == 0) {
      tip->asArray().push_back(JsonValue::object());
      tip = &tip->asArray().back();
    } else {
      tip->asObject().insertOrAssign("k", JsonValue::array());
      tip = tip->asObject().find("k");
    }
  }
  const std::string out = write(root);
  // The root array, then alternating "{" and "\"k\":[" openings, then the closings.
  std::string expected = "[";
  for (int i = 0; i < kDepth; ++i) expected += i % 2 == 0 ? "{" : "\"k\":[";
  for (int i = kDepth - 1; i >= 0; --i) expected += i % 2 == 0 ? "}" : "]";
  expected += "]";
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
}

TEST(JsonWriter, WritesWideContainersAfterDeepOnes) {
  // The frame stack spills to the heap and comes back; siblings after a deep child still work.
  JsonArray items;
  JsonValue deep = JsonValue::array();
  JsonValue* tip = &deep;
  for (int i = 0; i < 200; ++i) {
    tip->asArray().push_back(JsonValue::array());
    tip = &tip->asArray().back();
  }
  items.push_back(std::move(deep));
  items.push_back(JsonValue::integer(1));
  items.push_back(JsonValue::array());
  const std::string out = write(JsonValue::array(std::move(items)));
  std::string expected(202, '[');
  expected.append(201, ']');
  expected += ",1,[]]";
  EXPECT_EQ(out, expected);
}

// Regression for JsonValue's move assignment: a descendant moved into its own ancestor used to
// be freed by the release of the old tree before it was moved in.
TEST(JsonWriter, WritesATreeAfterADescendantIsMovedIntoItsRoot) {
  JsonArray inner;
  inner.push_back(JsonValue::integer(1));
  inner.push_back(JsonValue::array());
  JsonObject member;
  member.insertOrAssign("k", JsonValue::array(std::move(inner)));
  JsonArray outer;
  outer.push_back(JsonValue::object(std::move(member)));
  outer.push_back(JsonValue::string("dropped"));
  JsonValue root = JsonValue::array(std::move(outer));
  root = std::move(root.asArray()[0]);
  EXPECT_EQ(write(root), R"({"k":[1,[]]})");
  root = std::move(*root.asObject().find("k"));
  EXPECT_EQ(write(root), "[1,[]]");
}

}  // namespace
}  // namespace tv::json
