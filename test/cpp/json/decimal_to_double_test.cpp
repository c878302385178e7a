#include "json/decimal_to_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "json/hard_decimal_literals.h"

namespace tv::json {
namespace {

using testing::HardLiteral;
using testing::kHardLiterals;

// The strtod form that standard libraries without from_chars for double use, forced here: the
// same bits on the hard literals, the same range ends.
TEST(DecimalToDouble, StrtodFormGivesTheCorrectlyRoundedDouble) {
  for (const HardLiteral& literal : kHardLiterals) {
    const char* const last = literal.text + std::strlen(literal.text);
    double value = 0;
    const std::from_chars_result result = decimalToDoubleStrtod(literal.text, last, value);
    EXPECT_EQ(result.ec, std::errc()) << literal.text;
    EXPECT_EQ(result.ptr, last) << literal.text;
    EXPECT_EQ(std::bit_cast<uint64_t>(value), literal.bits) << literal.text;
  }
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
  EXPECT_EQ(decimalToDoubleStrtod(text.data(), text.data() + 4, value).ptr, text.data() + 4);
  EXPECT_EQ(value, 12.5);
}

}  // namespace
}  // namespace tv::json
