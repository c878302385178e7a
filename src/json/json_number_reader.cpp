#include "json/json_number_reader.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace tv::json {

namespace {

bool isDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

const char* skipDigits(const char* p, const char* end) {
  while (p < end && isDigit(*p)) ++p;
  return p;
}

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
// literal must have one. from_chars reports overflow and underflow alike, this tells them apart.
int64_t orderOfMagnitude(const LiteralShape& shape) {
  if (*shape.intBegin != '0') return (shape.intEnd - shape.intBegin - 1) + shape.exponent;
  const char* p = shape.fracBegin;
  while (p < shape.fracEnd && *p == '0') ++p;
  return shape.exponent - (p - shape.fracBegin + 1);
}

}  // namespace

NumberStatus readJsonNumber(const char*& cur, const char* end, JsonNumber& out) {
  const char* const start = cur;
  const char* p = cur;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (p == end || !isDigit(*p)) return NumberStatus::Malformed;

  LiteralShape shape{p, p, p, p, 0};
  uint64_t magnitude = 0;
  bool fitsUint64 = true;
  if (*p == '0') {
    ++p;  // a leading zero stands alone; a digit after it is left for the caller to reject
  } else {
    for (; p < end && isDigit(*p); ++p) {
      const uint64_t digit = static_cast<uint64_t>(*p - '0');
      if (!fitsUint64) continue;
      if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
        fitsUint64 = false;
      } else {
        magnitude = magnitude * 10 + digit;
      }
    }
  }
  shape.intEnd = p;
  shape.fracBegin = shape.fracEnd = p;

  bool integral = true;
  if (p < end && *p == '.') {
    ++p;
    shape.fracBegin = p;
    p = skipDigits(p, end);
    if (p == shape.fracBegin) return NumberStatus::Malformed;
    shape.fracEnd = p;
    integral = false;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    const char* digits = p;
    int64_t exponent = 0;
    for (; p < end && isDigit(*p); ++p) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (*p - '0');
    }
    if (p == digits) return NumberStatus::Malformed;
    shape.exponent = negativeExponent ? -exponent : exponent;
    integral = false;
  }
  cur = p;

  if (integral && fitsUint64) {
    if (!negative) {
      out.kind = NumberKind::Uint;
      out.uintValue = magnitude;
      return NumberStatus::Ok;
    }
    if (magnitude != 0 && magnitude <= kInt64MinMagnitude) {
      out.kind = NumberKind::Int;
      out.intValue = magnitude == kInt64MinMagnitude ? std::numeric_limits<int64_t>::min()
                                                     : -static_cast<int64_t>(magnitude);
      return NumberStatus::Ok;
    }
  }

  // Correctly rounded in one step; from_chars accepts exactly the checked literal.
  double value = 0;
  const auto [stop, error] = std::from_chars(start, p, value);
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
