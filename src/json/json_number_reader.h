#pragma once
// Reads one JSON number literal: strict RFC 8259 grammar, integer kinds where the literal is
// an integer that fits, otherwise the correctly rounded double.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tv::json {

enum class NumberKind : uint8_t { Int, Uint, Double };

struct JsonNumber {
  NumberKind kind = NumberKind::Uint;
  int64_t intValue = 0;
  uint64_t uintValue = 0;
  double doubleValue = 0;
};

enum class NumberStatus : uint8_t {
  Ok,
  Malformed,  // not the JSON number grammar
  Overflow,   // beyond the double range
};

namespace number_scan {

// readJsonNumber for every literal.
NumberStatus readAny(const char*& cur, const char* end, JsonNumber& out);

inline bool isDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// At most this many digits always fit in a uint64_t.
inline constexpr ptrdiff_t kDigitsThatFit = 19;

// significand * 10^exponent when one IEEE operation on exact operands gives it, hence
// correctly rounded: the significand at most 2^53 and the power of ten at most 10^22, both
// exact doubles. Only where doubles are evaluated in their own precision.
inline std::optional<double> exactlyScaled(uint64_t significand, int64_t exponent) {
#if FLT_EVAL_METHOD == 0
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int64_t kMaxPower = 22;
  if (significand > (uint64_t{1} << 53) || exponent < -kMaxPower || exponent > kMaxPower) {
    return std::nullopt;
  }
  const auto value = static_cast<double>(significand);
  return exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
#else
  return std::nullopt;
#endif
}

}  // namespace number_scan

// Reads the literal starting at `cur` (which is before `end`), advances `cur` past it.
// Non-negative literals of at most 19 digits without an exponent, most numbers in practice,
// are read inline here; the rest out of line.
inline NumberStatus readJsonNumber(const char*& cur, const char* end, JsonNumber& out) {
  using number_scan::isDigit;
  const char* p = cur;
  if (!isDigit(*p)) return number_scan::readAny(cur, end, out);
  uint64_t significand = static_cast<uint64_t>(*p - '0');
  if (*p++ != '0') {
    const char* const limit =
        end - cur > number_scan::kDigitsThatFit ? cur + number_scan::kDigitsThatFit : end;
    for (; p != limit && isDigit(*p); ++p) significand = significand * 10 + (*p - '0');
  }
  if (p == end || (!isDigit(*p) && *p != '.' && (*p | 0x20) != 'e')) {
    out.kind = NumberKind::Uint;
    out.uintValue = significand;
    cur = p;
    return NumberStatus::Ok;
  }
  if (*p == '.') {
    const char* q = p + 1;
    for (ptrdiff_t budget = number_scan::kDigitsThatFit - (p - cur);
         q != end && budget != 0 && isDigit(*q); ++q, --budget) {
      significand = significand * 10 + (*q - '0');
    }
    const ptrdiff_t fractionDigits = q - (p + 1);
    if (fractionDigits != 0 && (q == end || (!isDigit(*q) && (*q | 0x20) != 'e'))) {
      if (const std::optional<double> value =
              number_scan::exactlyScaled(significand, -fractionDigits)) {
        out.kind = NumberKind::Double;
        out.doubleValue = *value;
        cur = q;
        return NumberStatus::Ok;
      }
    }
  }
  return number_scan::readAny(cur, end, out);
}

}  // namespace tv::json
