#pragma once
// The double nearest to a decimal literal, correctly rounded, as std::from_chars gives it for
// a literal it accepts: an error only when the value lies beyond the double range or rounds to
// zero below it (subnormal results are values).

#include <charconv>

namespace tv::json {

// std::from_chars where the standard library has it for double; the strtod form elsewhere, and
// everywhere in a build with TV_FORCE_STRTOD set (which tests that form where it is not needed).
std::from_chars_result decimalToDouble(const char* first, const char* last, double& value);

// The same through strtod under the C locale, whatever the process locale. Always built, so
// the tests check it on every platform.
std::from_chars_result decimalToDoubleStrtod(const char* first, const char* last, double& value);

}  // namespace tv::json
