/*
 * Covers reading JSON from several sides: the tree that parseJsonValue builds, the events of
 * JsonPullReader, the conversion of decimal literals and the scan for special bytes in strings.
 * Many tree tests go through parsedText, which parses a text and writes it again, so one string
 * comparison checks structure, member order and values. Number tests compare bits, because
 * neighbouring doubles or the two zeros could otherwise pass for each other. Nesting limits are
 * passed in with each call, and the tests rely on deep input failing or succeeding without
 * recursion.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "json/decimal_to_double.h"
#include "json/json_pull_reader.h"
#include "json/json_string_reader.h"
#include "json/json_tree_builder.h"
#include "json/json_writer.h"
#include "json/rejected_json_texts.h"

namespace tv::json {
namespace {

// The limit for tests that are not about nesting, and the default for parsedText.
constexpr uint32_t kMetadataNesting = 127;

std::string parsedText(std::string_view text, uint32_t maxNesting = kMetadataNesting) {
  Result<JsonValue> parsed = parseJsonValue(text, maxNesting);
  // The marker is not valid JSON, so it cannot be confused with anything the writer produces for a
  // parsed value.
  if (!parsed) return "<error>";
  std::string out;
  writeJsonText(*parsed, out);
  return out;
}

using test_texts::nested;

TEST(JsonReader, RejectsTextsOutsideTheGrammar) {
  // Only the refusal is checked, not its reason; the text is printed to show which entry was
  // accepted.
  for (const std::string& text : test_texts::rejectedTexts()) {
    EXPECT_FALSE(parseJsonValue(text, kMetadataNesting).ok()) << text;
  }
}

// The written form has no spaces, and members are ordered by the bytes of their keys, so "A" comes
// before "a". A repeated key keeps its last value wherever the repeats stand. Escapes are decoded
// on reading and written back only where needed, which turns \/ into a plain slash. Numbers too
// small for a double become zero but keep their sign.
TEST(JsonReader, BuildsTreesFromAcceptedTexts) {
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
TEST(JsonReader, SortsMembersOfEverySize) {
  for (int count : {2, 5, 24, 25, 300}) {
    std::string text = "{";
    std::string expected = "{";
    // Keys are written in descending order and each one twice, first with 0 and then with its
    // index, so both sorting and the choice of the last value are needed. For a count of 2 the
    // result is {"k1000":0,"k1001":1}.
    for (int i = count - 1; i >= 0; --i) {
      // Adding 1000 gives all keys four digits, so byte order equals numeric order; without it k10
      // would sort before k2.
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

TEST(JsonReader, DecodesEscapesToExactBytes) {
  Result<JsonValue> parsed = parseJsonValue("\"a\\u0000b\\u00e4\\u20ac\\uDBFF\\uDFFF\"", 1);
  ASSERT_TRUE(parsed.ok());
  // The length is given because the text contains a zero byte, at which a plain literal would end.
  // The 12 bytes are 3 for a, NUL and b, 2 for U+00E4, 3 for U+20AC and 4 for U+10FFFF, which the
  // surrogate pair stands for.
  EXPECT_EQ(parsed->asString(), std::string("a\0b\xC3\xA4\xE2\x82\xAC\xF4\x8F\xBF\xBF", 12));
}

// Every position of a special byte relative to the eight-byte scanning blocks.
TEST(JsonReader, FindsSpecialBytesAtEveryBlockOffset) {
  // Twenty leads put the special byte at each offset of the first two blocks and into a third.
  for (size_t before = 0; before < 20; ++before) {
    const std::string lead(before, 'a');
    // Zero to six bytes follow, so the special byte is also met in a tail shorter than a block.
    const std::string rest(before % 7, 'b');
    // A raw control character is not allowed in a string, nor is a UTF-8 continuation byte without
    // its lead byte, nor a string that never closes.
    EXPECT_FALSE(parseJsonValue("\"" + lead + "\x1F" + rest + "\"", 1).ok()) << before;
    EXPECT_FALSE(parseJsonValue("\"" + lead + "\x80" + rest + "\"", 1).ok()) << before;
    EXPECT_FALSE(parseJsonValue("\"" + lead, 1).ok()) << before;
    struct Accepted {
      std::string special;
      std::string decoded;
    } accepted[] = {{"\\n", "\n"}, {"\\\"", "\""}, {"\xC3\xA4", "\xC3\xA4"}, {"\x7F", "\x7F"}};
    // These must be found or passed over without losing the text on either side. 0x7F is an
    // ordinary character in JSON, although it is a control code in ASCII.
    for (const Accepted& a : accepted) {
      Result<JsonValue> parsed = parseJsonValue("\"" + lead + a.special + rest + "\"", 1);
      ASSERT_TRUE(parsed.ok()) << before << a.special;
      EXPECT_EQ(parsed->asString(), lead + a.decoded + rest);
    }
  }
}

// The rows come in pairs around the limits: 18446744073709551615 is the last Uint and the next
// integer is a Double; -9223372036854775808 is the last Int and the one below it a Double. The
// double rows without a written form leave the writer's choice of notation out of this test.
TEST(JsonReader, ChoosesIntegerKindsAndDoubles) {
  struct Case {
    std::string text;
    JsonValue::Kind kind;
    std::string written;
  } cases[] = {
      {"0", JsonValue::Kind::Uint, "0"},
      {"42", JsonValue::Kind::Uint, "42"},
      {"12345678901234567890", JsonValue::Kind::Uint, "12345678901234567890"},
      {"18446744073709551615", JsonValue::Kind::Uint, "18446744073709551615"},
      {"-1", JsonValue::Kind::Int, "-1"},
      {"-9223372036854775808", JsonValue::Kind::Int, "-9223372036854775808"},
      {"18446744073709551616", JsonValue::Kind::Double, ""},
      {"-9223372036854775809", JsonValue::Kind::Double, ""},
      {"-0", JsonValue::Kind::Double, "-0.0"},
      {"1.0", JsonValue::Kind::Double, "1.0"},
      {"1e3", JsonValue::Kind::Double, ""},
      {"1E+3", JsonValue::Kind::Double, ""},
      {"0.5", JsonValue::Kind::Double, ""},
  };
  for (const Case& c : cases) {
    Result<JsonValue> parsed = parseJsonValue(c.text, 1);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed->kind(), c.kind) << c.text;
    if (!c.written.empty()) {
      EXPECT_EQ(parsedText(c.text), c.written) << c.text;
    }
  }
  // 2^64 is a power of two and so an exact double, while the negative integer below has to be
  // rounded to -2^63.
  EXPECT_EQ(parseJsonValue("18446744073709551616", 1)->asDouble(), 18446744073709551616.0);
  EXPECT_EQ(parseJsonValue("-9223372036854775809", 1)->asDouble(), -9223372036854775808.0);
  const double negativeZero = parseJsonValue("-0", 1)->asDouble();
  // Equality alone would accept a positive zero.
  EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
}

// Literals where converting the significand and scaling it by a power of ten in separate
// steps lands on a neighbouring double, with the bits of the correctly rounded one: the reader
// must give those whichever conversion the standard library offers.
struct HardLiteral {
  const char* text;
  // The IEEE 754 pattern of the expected double, sign bit first.
  uint64_t bits;
};
// Many rows sit at or near a rounding border. 9007199254740993 is 2^53 + 1, halfway between two
// doubles, and goes to the even one, ending in 0; a tiny fraction behind it tips it to the next,
// ending in 1. The e0 on the first of these keeps it from being read as a Uint. The 2.225e-308
// rows surround the step from the largest subnormal to the smallest normal double, and the longest
// row stays just below the point where rounding would overflow.
constexpr HardLiteral kHardLiterals[] = {
    {"0.1", 0x3fb999999999999a},
    {"0.30000000000000004", 0x3fd3333333333334},
    {"1e23", 0x44b52d02c7e14af6},
    {"8.98846567431158e307", 0x7fe0000000000000},
    {"1.7976931348623157e308", 0x7fefffffffffffff},
    {"2.2250738585072011e-308", 0x000fffffffffffff},
    {"2.2250738585072012e-308", 0x0010000000000000},
    {"4.9406564584124654e-324", 0x0000000000000001},
    {"2.4703282292062328e-324", 0x0000000000000001},
    {"1e-320", 0x00000000000007e8},
    {"9007199254740993e0", 0x4340000000000000},
    {"9007199254740993.0000000000000000001", 0x4340000000000001},
    {"123456789012345678901234567890", 0x45f8ee90ff6c373e},
    {"0.000000000000000000000000000000000000000000001234567890123456789", 0x369c314abea0aa7f},
    {"7.038531e-26", 0x3ab5c87fb0000000},
    {"1448997445238699.0", 0x4314976c0803feac},
    {"3.0540412025092570e-216", 0x1330d853d697c98b},
    {"5e-324", 0x0000000000000001},
    {"-2.2250738585072014e-308", 0x8010000000000000},
    {"17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
     "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
     "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
     "559699508093042880177904174497791."
     "9999999999999999999999999999999999999999999999999999999999999999999999",
     0x7fefffffffffffff},
};

TEST(JsonReader, ConvertsDecimalLiteralsCorrectlyRounded) {
  for (const HardLiteral& literal : kHardLiterals) {
    Result<JsonValue> parsed = parseJsonValue(literal.text, 1);
    ASSERT_TRUE(parsed.ok()) << literal.text;
    // Each literal must be a Double, or asDouble below would be asked of another kind.
    ASSERT_EQ(parsed->kind(), JsonValue::Kind::Double) << literal.text;
    EXPECT_EQ(std::bit_cast<uint64_t>(parsed->asDouble()), literal.bits) << literal.text;
  }
  // Beyond the range by rounding, and below it by any margin.
  EXPECT_FALSE(parseJsonValue("1.7976931348623159e308", 1).ok());
  EXPECT_FALSE(parseJsonValue("1e99999999999999999999", 1).ok());
  // 2.4703282292062327e-324 is just under half of the smallest subnormal and rounds to zero, while
  // the table above has the literal ending in 8, which rounds up to that subnormal.
  EXPECT_EQ(parsedText("[2.4703282292062327e-324,1e-99999999999999999999,0.0000e999]"),
            "[0.0,0.0,0.0]");
}

// The double a literal stands for, from std::from_chars where the standard library has it for
// double (libstdc++, MSVC); elsewhere only the strtod form is there to compare with.
std::from_chars_result referenceDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  // In such a build the check of the strtod form below compares it with itself, but the parser is
  // still compared with it.
  return decimalToDoubleStrtod(first, last, value);
#endif
}

// Random literals of every shape the readers take apart (short and long integer parts, leading
// zeros, fractions, exponents), alone and followed by more text: integers keep their exact
// value, everything else is the reference double. A build with TV_FORCE_STRTOD=ON checks the
// strtod form the reader then uses against std::from_chars here.
TEST(JsonReader, ReadsRandomNumberLiteralsLikeFromChars) {
  // A fixed seed, so that a failing literal turns up again on the next run.
  std::mt19937_64 random(8128);
  // With leadingZero false the first digit is 1 to 9, as JSON requires of an integer part longer
  // than one digit.
  const auto digits = [&](size_t count, bool leadingZero) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
      text += static_cast<char>('0' + (i == 0 && !leadingZero ? 1 + random() % 9 : random() % 10));
    }
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string literal = random() % 8 == 0 ? "-" : "";
    // One literal in five has the integer part 0; the others have up to 24 digits, enough to pass
    // both integer ranges.
    literal += random() % 5 == 0 ? "0" : digits(1 + random() % 24, false);
    const bool fraction = random() % 2 == 0;
    const bool exponent = random() % 4 == 0;
    if (fraction) {
      literal += '.';
      literal += digits(1 + random() % 24, true);
    }
    if (exponent) {
      literal += random() % 2 ? "e" : "E";
      // The sign of an exponent is optional, so half of the exponents go without one.
      if (random() % 2) literal += random() % 2 ? "-" : "+";
      literal += digits(1 + random() % 3, true);
    }
    const bool negative = literal[0] == '-';
    const char* first = literal.data();
    const char* last = first + literal.size();

    JsonValue::Kind kind = JsonValue::Kind::Double;
    uint64_t magnitude = 0;
    // Works out the expected kind apart from the reader. from_chars reports an error when the
    // digits exceed 64 bits, and a negative number also needs a magnitude of at most 2^63.
    // Anything that fails here is expected to be a Double, including -0.
    if (!fraction && !exponent && literal != "-0" &&
        std::from_chars(first + negative, last, magnitude).ec == std::errc() &&
        (!negative || magnitude <= uint64_t{1} << 63)) {
      kind = negative ? JsonValue::Kind::Int : JsonValue::Kind::Uint;
    }
    double expected = 0;
    const bool inRange = referenceDouble(first, last, expected).ec == std::errc();
    double viaStrtod = 0;  // the strtod form, on the same literal
    // Both conversions must agree on which literals are out of range, and below on the bits of
    // those that are not.
    EXPECT_EQ(decimalToDoubleStrtod(first, last, viaStrtod).ec == std::errc(), inRange) << literal;
    if (inRange) {
      EXPECT_EQ(std::bit_cast<uint64_t>(viaStrtod), std::bit_cast<uint64_t>(expected)) << literal;
    }
    // The flag does not tell overflow, which makes parsing fail, from underflow, which gives zero.
    // Integer kinds pass this line, as their values lie well inside the range of a double.
    if (kind == JsonValue::Kind::Double && !inRange) continue;  // the range ends are tested above

    // The second form shows that the reader stops at the comma or bracket behind a number.
    for (const std::string& text : {literal, "[" + literal + "," + literal + "]"}) {
      Result<JsonValue> parsed = parseJsonValue(text, 1);
      ASSERT_TRUE(parsed.ok()) << text;
      // The second element is taken, the copy that ends at the closing bracket.
      const JsonValue& value = parsed->isArray() ? parsed->asArray()[1] : *parsed;
      ASSERT_EQ(value.kind(), kind) << text;
      if (kind == JsonValue::Kind::Uint) {
        EXPECT_EQ(value.asUint(), magnitude) << text;
      } else if (kind == JsonValue::Kind::Int) {
        // Negating in unsigned arithmetic works for 2^63 too, which has no positive int64_t
        // counterpart.
        EXPECT_EQ(static_cast<uint64_t>(value.asInt()), uint64_t{0} - magnitude) << text;
      } else {
        EXPECT_EQ(std::bit_cast<uint64_t>(value.asDouble()), std::bit_cast<uint64_t>(expected))
            << text;
      }
    }
  }
}

// The strtod form that standard libraries without from_chars for double use, forced here: the
// same bits on the hard literals, the same range ends.
TEST(DecimalToDouble, StrtodFormGivesTheCorrectlyRoundedDouble) {
  for (const HardLiteral& literal : kHardLiterals) {
    const char* const last = literal.text + std::strlen(literal.text);
    double value = 0;
    const std::from_chars_result result = decimalToDoubleStrtod(literal.text, last, value);
    EXPECT_EQ(result.ec, std::errc()) << literal.text;
    // The end pointer shows that the whole literal was used, including the longest one.
    EXPECT_EQ(result.ptr, last) << literal.text;
    EXPECT_EQ(std::bit_cast<uint64_t>(value), literal.bits) << literal.text;
  }
  // Unlike the reader, this function reports a result that underflows to zero as out of range. A
  // subnormal result is no error, even though the C library may set ERANGE for one.
  struct Case {
    const char* text;
    std::errc error;
    double value;  // when there is no error
  } cases[] = {
      {"1.7976931348623159e308", std::errc::result_out_of_range, 0},
      {"-1e400", std::errc::result_out_of_range, 0},
      {"2.4703282292062327e-324", std::errc::result_out_of_range, 0},
      {"1e-400", std::errc::result_out_of_range, 0},
      {"4.9406564584124654e-324", std::errc(), 4.9406564584124654e-324},  // subnormal
      {"-1e-310", std::errc(), -1e-310},
      {"2.5", std::errc(), 2.5},
      {"0", std::errc(), 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 makes the "0" row fail if the function returns success without storing a
    // value.
    double value = -1;
    EXPECT_EQ(decimalToDoubleStrtod(c.text, c.text + std::strlen(c.text), value).ec, c.error)
        << c.text;
    if (c.error == std::errc()) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // Only the given range is read, though the bytes after it would continue the number.
  const std::string text = "12.5e1";
  double value = 0;
  // strtod itself takes no end of range and would read 125 from the whole text, so the limit of
  // four bytes has to be enforced around it.
  EXPECT_EQ(decimalToDoubleStrtod(text.data(), text.data() + 4, value).ptr, text.data() + 4);
  EXPECT_EQ(value, 12.5);
}

// Arrays and objects count towards the same limit and scalars do not: 63 arrays around 64 objects
// make 127 and pass, and one more array fails. In the third row the innermost [] is the 127th
// level. A limit of 0 still admits a lone scalar.
TEST(JsonReader, BoundsNesting) {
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
    // Just the start of the text is printed, as the nested ones are long.
    EXPECT_EQ(parseJsonValue(c.text, c.limit).ok(), c.accepted) << c.text.substr(0, 20);
  }
}

// With the small limit the text is refused. With the large one a tree a million levels deep is
// built and then destroyed at the end of the test, so neither step may use a stack frame for each
// level.
TEST(JsonReader, SurvivesMillionLevelNesting) {
  const std::string deep = nested(1'000'000, "[", "]");
  EXPECT_FALSE(parseJsonValue(deep, kMetadataNesting).ok());
  Result<JsonValue> parsed = parseJsonValue(deep, 2'000'000);
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed->isArray());
  // Left open: fails at the end without unwinding a million frames.
  EXPECT_FALSE(parseJsonValue(deep.substr(0, 1'000'000), 2'000'000).ok());
}

// Events follow the text, so "b" appears twice and "b" before "a"; the tree builder, in contrast,
// sorts and merges members.
TEST(JsonPullReader, ReportsEveryMemberInTextOrder) {
  JsonPullReader reader(R"({"b":[1,-2,2.5],"a":"x\n","b":{"c":null,"d":true}})", 8);
  std::vector<std::string> seen;
  for (JsonEvent event = reader.next(); event != JsonEvent::End; event = reader.next()) {
    ASSERT_NE(event, JsonEvent::Error);
    switch (event) {
      case JsonEvent::Key:
        seen.push_back("key:" + std::string(reader.stringValue()));
        break;
      case JsonEvent::String:
        seen.push_back("str:" + std::string(reader.stringValue()));
        break;
      // The numbers 1, -2 and 2.5 give the kinds 1, 0 and 2, so all three are covered.
      case JsonEvent::Number:
        seen.push_back("num:" + std::to_string(static_cast<int>(reader.numberKind())));
        break;
      default:
        seen.push_back(std::to_string(static_cast<int>(event)));
        break;
    }
  }
  // The remaining bare entries are JsonEvent values: 0 and 1 for the braces, 2 and 3 for the
  // brackets, 7 for true and 8 for null.
  const std::vector<std::string> expected = {"0", "key:b", "2",       "num:1", "num:0", "num:2",
                                             "3", "key:a", "str:x\n", "key:b", "0",     "key:c",
                                             "8", "key:d", "7",       "1",     "1"};
  EXPECT_EQ(seen, expected);
  // Asking again after the end repeats End.
  EXPECT_EQ(reader.next(), JsonEvent::End);
}

TEST(JsonPullReader, SkipsValuesOfAnyDepthStillChecked) {
  // 500 pairs of array and object make 1000 levels inside the outer object, below the limit of
  // 2000.
  const std::string text = "{\"skip\":" + nested(500, "[{\"x\":", "}]", "0") + ",\"keep\":1}";
  JsonPullReader reader(text, 2000);
  ASSERT_EQ(reader.next(), JsonEvent::BeginObject);
  ASSERT_EQ(reader.next(), JsonEvent::Key);
  // The event that opens the value is read first and passed on; afterwards the reader stands
  // before the next key.
  ASSERT_TRUE(reader.skipValue(reader.next()));
  ASSERT_EQ(reader.next(), JsonEvent::Key);
  EXPECT_EQ(reader.stringValue(), "keep");

  // None of these comes near the limit of 10, so each one fails for its content.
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
  // The same address as in the input shows that no copy was made; the string with an escape
  // differs from its source bytes, so only its content is compared.
  EXPECT_EQ(reader.stringValue().data(), text.data() + 2);
  ASSERT_EQ(reader.next(), JsonEvent::String);
  EXPECT_EQ(reader.stringValue(), "esc\taped");
}

// The scan for the end of a plain run finds the first special byte at every position, on the
// vector path and on the portable one that targets without SSE2 or NEON take.
TEST(JsonStringScan, FindsTheFirstSpecialByteAtEveryPositionOnBothPaths) {
  using Scan = const char* (*)(const char*, const char*);
  // Both functions take a begin and an end pointer and return the first special byte, or the end
  // if there is none, so the same checks serve both.
  for (const Scan scan : {Scan{string_scan::findSpecial}, Scan{string_scan::findSpecialScalar}}) {
    // Sizes from 0 to 64 include ranges shorter than a vector, exact multiples of one and those
    // that leave a tail.
    for (size_t size = 0; size <= 64; ++size) {
      const std::string plain(size, '~');
      EXPECT_EQ(scan(plain.data(), plain.data() + size), plain.data() + size) << size;
      for (size_t at = 0; at < size; ++at) {
        // Quote and backslash, then the two ends of the control range (0x00 and 0x1F) and of the
        // bytes with the high bit set (0x80 and 0xFF).
        for (const char byte : {'"', '\\', '\0', '\x1f', '\x80', '\xff'}) {
          std::string text = plain;
          text[size - 1] = '"';  // a later special byte must not be taken instead
          // Stored after the quote, so that at the last position the byte under test replaces it.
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
