/*
 * Checks how number literals become JsonValue numbers: which of the three kinds is chosen, and
 * that the value is exact or correctly rounded. Fixed tables cover the ends of the integer ranges
 * and literals that are hard to round. A random test then works out the expected kind and value
 * with std::from_chars and compares the parser with it, and decimalToDoubleStrtod as well. Doubles
 * are mostly compared by their bits, which also tells 0.0 from -0.0.
 */
#include "json/json_number_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "json/decimal_to_double.h"
#include "json/hard_decimal_literals.h"
#include "json/json_tree_builder.h"
#include "json/parsed_json_text.h"

namespace tv::json {
namespace {

using testing::HardLiteral;
using testing::kHardLiterals;
using testing::parsedText;

// Plain digits are Uint up to 2^64 - 1 and, with a minus sign, Int down to -2^63; one step further
// gives a Double. A fraction or an exponent also forces Double, even for 1.0. So does -0, since an
// integer cannot keep its sign.
TEST(JsonNumberReader, ChoosesIntegerKindsAndDoubles) {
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
    // An empty expectation means that the row checks the kind alone.
    if (!c.written.empty()) {
      EXPECT_EQ(parsedText(c.text), c.written) << c.text;
    }
  }
  EXPECT_EQ(parseJsonValue("18446744073709551616", 1)->asDouble(), 18446744073709551616.0);
  // The nearest double to this integer is -2^63, so the last digit is lost by rounding.
  EXPECT_EQ(parseJsonValue("-9223372036854775809", 1)->asDouble(), -9223372036854775808.0);
  const double negativeZero = parseJsonValue("-0", 1)->asDouble();
  // -0.0 compares equal to 0, so the sign has to be tested separately.
  EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
}

TEST(JsonNumberReader, ConvertsDecimalLiteralsCorrectlyRounded) {
  for (const HardLiteral& literal : kHardLiterals) {
    Result<JsonValue> parsed = parseJsonValue(literal.text, 1);
    ASSERT_TRUE(parsed.ok()) << literal.text;
    ASSERT_EQ(parsed->kind(), JsonValue::Kind::Double) << literal.text;
    EXPECT_EQ(std::bit_cast<uint64_t>(parsed->asDouble()), literal.bits) << literal.text;
  }
  // Beyond the range by rounding, and below it by any margin.
  EXPECT_FALSE(parseJsonValue("1.7976931348623159e308", 1).ok());
  EXPECT_FALSE(parseJsonValue("1e99999999999999999999", 1).ok());
  // Too small is not an error for the reader: such literals become 0.0. The last one has a zero
  // significand, so its large exponent does not matter.
  EXPECT_EQ(parsedText("[2.4703282292062327e-324,1e-99999999999999999999,0.0000e999]"),
            "[0.0,0.0,0.0]");
}

// The double a literal stands for, from std::from_chars where the standard library has it for
// double (libstdc++, MSVC); elsewhere only the strtod form is there to compare with.
std::from_chars_result referenceDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return decimalToDoubleStrtod(first, last, value);
#endif
}

// Random literals of every shape the readers take apart (short and long integer parts, leading
// zeros, fractions, exponents), alone and followed by more text: integers keep their exact
// value, everything else is the reference double. A build with TV_FORCE_STRTOD=ON checks the
// strtod form the reader then uses against std::from_chars here.
TEST(JsonNumberReader, ReadsRandomNumberLiteralsLikeFromChars) {
  std::mt19937_64 random(8128);
  // JSON allows no leading zero in an integer part, so the first digit is then drawn from 1 to 9;
  // fractions and exponents may start with 0.
  const auto digits = [&](size_t count, bool leadingZero) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
      text += static_cast<char>('0' + (i == 0 && !leadingZero ? 1 + random() % 9 : random() % 10));
    }
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string literal = random() % 8 == 0 ? "-" : "";
    // Up to 24 digits, which goes past the 20 digits of the largest uint64_t.
    literal += random() % 5 == 0 ? "0" : digits(1 + random() % 24, false);
    const bool fraction = random() % 2 == 0;
    const bool exponent = random() % 4 == 0;
    if (fraction) {
      literal += '.';
      literal += digits(1 + random() % 24, true);
    }
    if (exponent) {
      literal += random() % 2 ? "e" : "E";
      if (random() % 2) literal += random() % 2 ? "-" : "+";
      // Three digits reach 999, well beyond the exponents a double can hold.
      literal += digits(1 + random() % 3, true);
    }
    const bool negative = literal[0] == '-';
    const char* first = literal.data();
    const char* last = first + literal.size();

    // Double is assumed until the literal proves to be an integer that fits. The sign is skipped
    // before reading the magnitude, which for a negative number may be 2^63 at most.
    JsonValue::Kind kind = JsonValue::Kind::Double;
    uint64_t magnitude = 0;
    if (!fraction && !exponent && literal != "-0" &&
        std::from_chars(first + negative, last, magnitude).ec == std::errc() &&
        (!negative || magnitude <= uint64_t{1} << 63)) {
      kind = negative ? JsonValue::Kind::Int : JsonValue::Kind::Uint;
    }
    double expected = 0;
    const bool inRange = referenceDouble(first, last, expected).ec == std::errc();
    double viaStrtod = 0;  // the strtod form, on the same literal
    EXPECT_EQ(decimalToDoubleStrtod(first, last, viaStrtod).ec == std::errc(), inRange) << literal;
    if (inRange) {
      EXPECT_EQ(std::bit_cast<uint64_t>(viaStrtod), std::bit_cast<uint64_t>(expected)) << literal;
    }
    // Out of range covers both overflow, which the reader refuses, and underflow, which it reads
    // as zero, so this flag cannot predict the result.
    if (kind == JsonValue::Kind::Double && !inRange) continue;  // the range ends are tested above

    // Alone, the number ends with the text; in the array one copy is followed by a comma and the
    // other by a bracket.
    for (const std::string& text : {literal, "[" + literal + "," + literal + "]"}) {
      Result<JsonValue> parsed = parseJsonValue(text, 1);
      ASSERT_TRUE(parsed.ok()) << text;
      const JsonValue& value = parsed->isArray() ? parsed->asArray()[1] : *parsed;
      ASSERT_EQ(value.kind(), kind) << text;
      if (kind == JsonValue::Kind::Uint) {
        EXPECT_EQ(value.asUint(), magnitude) << text;
      } else if (kind == JsonValue::Kind::Int) {
        // Unsigned subtraction gives the two's complement bits, so -1 is compared as 2^64 - 1 and
        // a magnitude of 2^63 needs no signed negation.
        EXPECT_EQ(static_cast<uint64_t>(value.asInt()), uint64_t{0} - magnitude) << text;
      } else {
        EXPECT_EQ(std::bit_cast<uint64_t>(value.asDouble()), std::bit_cast<uint64_t>(expected))
            << text;
      }
    }
  }
}

}  // namespace
}  // namespace tv::json
