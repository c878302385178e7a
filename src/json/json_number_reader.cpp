#include "json/json_number_reader.h"

#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "json/decimal_to_double.h"

namespace tv::json {

namespace {

using number_scan::exactlyScaled;
using number_scan::isDigit;

uint64_t digitValue(char c) {
  return static_cast<uint64_t>(c - '0');
}

// The largest integer literal that is Uint; a 20-digit literal fits when it sorts no later.
constexpr std::string_view kUint64MaxText = "18446744073709551615";

// Far beyond every finite double's decimal exponent, small enough that sums never overflow.
constexpr int64_t kExponentCap = 1'000'000'000;

constexpr uint64_t kInt64MinMagnitude = uint64_t{1} << 63;

// The parts of a grammar-checked literal that tell on which side of the double range it lies.
struct LiteralShape {
  const char* intBegin;
  const char* intEnd;
  const char* fracBegin;  // == fracEnd when there is no fraction
  const char* fracEnd;
  int64_t exponent;  // saturated at +-kExponentCap
};

// Decimal exponent of the literal's leading non-zero digit (its order of magnitude); the
// literal must have one. decimalToDouble reports overflow and underflow alike, this tells them
// apart.
int64_t orderOfMagnitude(const LiteralShape& shape) {
  if (*shape.intBegin != '0') return (shape.intEnd - shape.intBegin - 1) + shape.exponent;
  const char* p = shape.fracBegin;
  while (p < shape.fracEnd && *p == '0') ++p;
  return shape.exponent - (p - shape.fracBegin + 1);
}

}  // namespace

NumberStatus number_scan::readAny(const char*& cur, const char* end, JsonNumber& out) {
  const char* const start = cur;
  const char* p = cur;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (p == end || !isDigit(*p)) return NumberStatus::Malformed;

  // The digits of the integer part and the fraction as one number; it wraps beyond 19 digits,
  // where it is used only for a 20-digit integer that is checked to fit.
  uint64_t significand = 0;
  LiteralShape shape{p, p, p, p, 0};
  if (*p == '0') {
    ++p;  // a leading zero stands alone; a digit after it is left for the caller to reject
  } else {
    for (; p < end && isDigit(*p); ++p) significand = significand * 10 + digitValue(*p);
  }
  shape.intEnd = p;
  shape.fracBegin = shape.fracEnd = p;
  const auto intDigits = static_cast<size_t>(p - shape.intBegin);

  if (p == end || (*p != '.' && (*p | 0x20) != 'e')) {
    cur = p;
    const bool fitsUint64 = intDigits < kUint64MaxText.size() ||
                            (intDigits == kUint64MaxText.size() &&
                             std::string_view(shape.intBegin, intDigits) <= kUint64MaxText);
    if (fitsUint64) {
      if (!negative) {
        out.kind = NumberKind::Uint;
        out.uintValue = significand;
        return NumberStatus::Ok;
      }
      if (significand != 0 && significand <= kInt64MinMagnitude) {
        out.kind = NumberKind::Int;
        out.intValue = significand == kInt64MinMagnitude ? std::numeric_limits<int64_t>::min()
                                                         : -static_cast<int64_t>(significand);
        return NumberStatus::Ok;
      }
    }
  } else {
    if (*p == '.') {
      ++p;
      shape.fracBegin = p;
      for (; p < end && isDigit(*p); ++p) significand = significand * 10 + digitValue(*p);
      if (p == shape.fracBegin) return NumberStatus::Malformed;
      shape.fracEnd = p;
    }
    if (p < end && (*p | 0x20) == 'e') {
      ++p;
      bool negativeExponent = false;
      if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
      const char* digits = p;
      int64_t exponent = 0;
      for (; p < end && isDigit(*p); ++p) {
        if (exponent < kExponentCap) exponent = exponent * 10 + digitValue(*p);
      }
      if (p == digits) return NumberStatus::Malformed;
      shape.exponent = negativeExponent ? -exponent : exponent;
    }
    cur = p;
  }

  const auto fracDigits = static_cast<size_t>(shape.fracEnd - shape.fracBegin);
  if (intDigits + fracDigits <= static_cast<size_t>(number_scan::kDigitsThatFit)) {
    if (const std::optional<double> value =
            exactlyScaled(significand, shape.exponent - static_cast<int64_t>(fracDigits))) {
      out.kind = NumberKind::Double;
      out.doubleValue = negative ? -*value : *value;
      return NumberStatus::Ok;
    }
  }

  // Correctly rounded in one step; decimalToDouble accepts exactly the checked literal.
  double value = 0;
  const auto [stop, error] = decimalToDouble(start, p, value);
  if (stop != p) return NumberStatus::Malformed;
  if (error == std::errc::result_out_of_range) {
    if (orderOfMagnitude(shape) >= 0) return NumberStatus::Overflow;
    value = negative ? -0.0 : 0.0;
  } else if (error != std::errc()) {
    return NumberStatus::Malformed;
  }
  out.kind = NumberKind::Double;
  out.doubleValue = value;
  return NumberStatus::Ok;
}

}  // namespace tv::json
