#include "serialize/timestamp.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace tv::serialize {

namespace {

// The millisecond counts whose dates have a year in -262143..262142. The year range decides:
// -8334601315200000, sometimes quoted as the lower end, is -262144-12-31T00:00:00, one day
// before the first day of year -262143, and is written as a number.
constexpr int64_t kFirstRepresentableMs = -8334601228800000;  // -262143-01-01T00:00:00
constexpr int64_t kLastRepresentableMs = 8210266876799999;    // +262142-12-31T23:59:59.999

// Truncation toward zero, saturating at the ends of int64; NaN gives 0.
int64_t truncateToMilliseconds(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (value >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);  // the conversion truncates toward zero
}

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct CivilDate {
  int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Days since 1970-01-01 to a proleptic Gregorian date. The calendar repeats every 400 years
// (146097 days); inside one such era the year is counted from March 1 so that the leap day is
// the last day of the counted year.
CivilDate civilFromDays(int64_t days) {
  constexpr int64_t kDaysPerEra = 146097;
  constexpr int64_t kEpochFromMarch0000 = 719468;  // days from 0000-03-01 to 1970-01-01
  const int64_t shifted = days + kEpochFromMarch0000;
  const int64_t era = floorDiv(shifted, kDaysPerEra);
  const int64_t dayOfEra = shifted - era * kDaysPerEra;  // 0..146096
  // Each 4, 100 and 400 year block removes or adds back one leap day.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0..399
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months from March: lengths 31,30,31,30,31,31,30,31,30,31,31,(28|29) follow (153*m+2)/5.
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;  // 0..11
  const unsigned day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const unsigned month =
      static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const int64_t year = era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// "00" to "99", so that two digits cost one lookup rather than a division.
constexpr struct TwoDigitTable {
  char text[200];
  constexpr TwoDigitTable() : text{} {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
} kTwoDigits;

inline char* putTwoDigits(char* o, unsigned value) {  // value < 100
  *o++ = kTwoDigits.text[2 * value];
  *o++ = kTwoDigits.text[2 * value + 1];
  return o;
}

// Longest form: "+262142-12-31T23:59:59.999+00:00" (32 bytes).
constexpr size_t kMaxTimestampText = 40;

// Longest day text: "+262142-12-31T" (14 bytes), copied as one block of this size.
constexpr size_t kDayTextRoom = 16;

// Writes the date part of day `days` since the epoch, "T" included, to `o`; returns its end.
char* putDayText(int64_t days, char* o) {
  const CivilDate date = civilFromDays(days);
  int64_t year = date.year;
  if (year >= 0 && year <= 9999) {  // nearly every timestamp
    o = putTwoDigits(o, static_cast<unsigned>(year / 100));
    o = putTwoDigits(o, static_cast<unsigned>(year % 100));
  } else {
    *o++ = year < 0 ? '-' : '+';
    if (year < 0) year = -year;
    char yearDigits[8];
    int count = 0;
    do {
      yearDigits[count++] = static_cast<char>('0' + year % 10);
      year /= 10;
    } while (year != 0);
    for (int i = count; i < 4; ++i) *o++ = '0';
    while (count > 0) *o++ = yearDigits[--count];
  }
  *o++ = '-';
  o = putTwoDigits(o, date.month);
  *o++ = '-';
  o = putTwoDigits(o, date.day);
  *o++ = 'T';
  return o;
}

// The day text last written on this thread: the entries of a process mostly fall on one day,
// so the calendar is worked out once a day instead of once an entry. Constant-initialized and
// trivially destructible, so reaching it costs no guard.
struct DayText {
  int64_t days;
  size_t size;
  char text[kDayTextRoom];
};
thread_local DayText lastDay{std::numeric_limits<int64_t>::min(), 0, {}};

// Writes the RFC 3339 text of a representable millisecond count to `buf`, which has room for
// kMaxTimestampText bytes; returns its end.
char* putDateText(int64_t ms, char* buf) {
  const int64_t seconds = floorDiv(ms, 1000);
  const unsigned millis = static_cast<unsigned>(ms - 1000 * seconds);
  const int64_t days = floorDiv(seconds, 86400);
  const unsigned secondsOfDay = static_cast<unsigned>(seconds - 86400 * days);

  DayText& day = lastDay;
  if (day.days != days) {
    day.size = static_cast<size_t>(putDayText(days, day.text) - day.text);
    day.days = days;
  }
  std::memcpy(buf, day.text, kDayTextRoom);  // the bytes past the day text are written over
  char* o = buf + day.size;
  o = putTwoDigits(o, secondsOfDay / 3600);
  *o++ = ':';
  o = putTwoDigits(o, secondsOfDay / 60 % 60);
  *o++ = ':';
  o = putTwoDigits(o, secondsOfDay % 60);
  if (millis != 0) {
    *o++ = '.';
    *o++ = static_cast<char>('0' + millis / 100);
    o = putTwoDigits(o, millis % 100);
  }
  std::memcpy(o, "+00:00", 6);
  return o + 6;
}

bool isRepresentable(int64_t ms) {
  return ms >= kFirstRepresentableMs && ms <= kLastRepresentableMs;
}

}  // namespace

json::JsonValue formatTimestamp(double millisecondsSinceEpoch) {
  const int64_t ms = truncateToMilliseconds(millisecondsSinceEpoch);
  if (!isRepresentable(ms)) {
    if (std::isinf(millisecondsSinceEpoch)) return json::JsonValue::integer(0);
    return json::JsonValue::number(millisecondsSinceEpoch);
  }
  char buf[kMaxTimestampText];
  return json::JsonValue::string(std::string(buf, putDateText(ms, buf)));
}

void putTimestamp(double millisecondsSinceEpoch, json::JsonSink& sink) {
  const int64_t ms = truncateToMilliseconds(millisecondsSinceEpoch);
  if (!isRepresentable(ms)) {
    if (std::isinf(millisecondsSinceEpoch)) {
      sink.put('0');
    } else {
      json::putJsonDouble(millisecondsSinceEpoch, sink);
    }
    return;
  }
  // The date text holds no byte that needs escaping.
  sink.ensure(kMaxTimestampText + 2);
  char* o = sink.cursor();
  *o++ = '"';
  o = putDateText(ms, o);
  *o++ = '"';
  sink.advanceTo(o);
}

}  // namespace tv::serialize
