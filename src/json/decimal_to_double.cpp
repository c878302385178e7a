#include "json/decimal_to_double.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace tv::json {

namespace {

// strtod with the decimal point of the C locale. The locale object is made once and kept.
#if defined(_WIN32)
double strtodInCLocale(const char* text, char** end) {
  static const _locale_t c = _create_locale(LC_ALL, "C");
  return _strtod_l(text, end, c);
}
#else
double strtodInCLocale(const char* text, char** end) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text, end, c);
}
#endif

}  // namespace

std::from_chars_result decimalToDoubleStrtod(const char* first, const char* last, double& value) {
  // strtod reads up to a terminating zero: the literal is copied, on the stack when short.
  const auto size = static_cast<size_t>(last - first);
  char room[64];
  std::string heap;
  char* text = room;
  if (size >= sizeof room) {
    heap.assign(first, size);
    text = heap.data();
  } else {
    std::char_traits<char>::copy(room, first, size);
    room[size] = '\0';
  }
  char* end = nullptr;
  errno = 0;
  const double parsed = strtodInCLocale(text, &end);
  const int error = errno;
  const char* const stop = first + (end - text);
  if (end == text) return {first, std::errc::invalid_argument};
  // ERANGE comes with a subnormal result too (glibc): that is a value. Zero and infinity are
  // what lies beyond the range.
  if (error == ERANGE && (parsed == 0 || std::isinf(parsed))) {
    return {stop, std::errc::result_out_of_range};
  }
  value = parsed;
  return {stop, std::errc()};
}

std::from_chars_result decimalToDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && !defined(TV_FORCE_STRTOD)
  return std::from_chars(first, last, value);
#else
  return decimalToDoubleStrtod(first, last, value);
#endif
}

}  // namespace tv::json
