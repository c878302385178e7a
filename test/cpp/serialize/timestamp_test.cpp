#include "serialize/timestamp.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "json/json_writer.h"

namespace tv::serialize {
namespace {

// The timestamp as the entry writes it: a JSON string, or a number.
std::string written(double ms) {
  std::string out;
  json::writeJsonText(formatTimestamp(ms), out);
  return out;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Timestamp, FormatsTheTableOfCases) {
  struct Case {
    double ms;
    const char* json;
  } cases[] = {
      {0, R"("1970-01-01T00:00:00+00:00")"},
      {-0.0, R"("1970-01-01T00:00:00+00:00")"},
      {1700000000123, R"("2023-11-14T22:13:20.123+00:00")"},
      {1700000000000, R"("2023-11-14T22:13:20+00:00")"},
      {-1, R"("1969-12-31T23:59:59.999+00:00")"},
      {1.9, R"("1970-01-01T00:00:00.001+00:00")"},
      {-1.9, R"("1969-12-31T23:59:59.999+00:00")"},
      {0.5, R"("1970-01-01T00:00:00+00:00")"},
      {-0.5, R"("1970-01-01T00:00:00+00:00")"},
      {10, R"("1970-01-01T00:00:00.010+00:00")"},
      {100, R"("1970-01-01T00:00:00.100+00:00")"},
      {-1000, R"("1969-12-31T23:59:59+00:00")"},
      {-1001, R"("1969-12-31T23:59:58.999+00:00")"},
      {86399999, R"("1970-01-01T23:59:59.999+00:00")"},
      {86400000, R"("1970-01-02T00:00:00+00:00")"},
      {951782400000, R"("2000-02-29T00:00:00+00:00")"},  // a leap day of a 400-year
      {951868800000, R"("2000-03-01T00:00:00+00:00")"},
      {4107542400000, R"("2100-03-01T00:00:00+00:00")"},  // 2100 has no Feb 29
      {4107456000000, R"("2100-02-28T00:00:00+00:00")"},
      {std::nan(""), R"("1970-01-01T00:00:00+00:00")"},
      {-std::nan(""), R"("1970-01-01T00:00:00+00:00")"},
      {kInf, "0"},
      {-kInf, "0"},
      {1e16, "1e+16"},
      {-1e16, "-1e+16"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {9223372036854775808.0, "9.223372036854776e+18"},  // 2^63: saturates, out of range
      {-9223372036854775808.0, "-9.223372036854776e+18"},
      {-1e300, "-1e+300"},
      {253402300800000, R"("+10000-01-01T00:00:00+00:00")"},
      {253402300799999, R"("9999-12-31T23:59:59.999+00:00")"},
      {-62167219200000, R"("0000-01-01T00:00:00+00:00")"},
      {-62167219200001, R"("-0001-12-31T23:59:59.999+00:00")"},
      {-62198755200000, R"("-0001-01-01T00:00:00+00:00")"},
      {-62135596800000, R"("0001-01-01T00:00:00+00:00")"},
      {-377705116800000, R"("-9999-01-01T00:00:00+00:00")"},
      {-377736739200000, R"("-10000-01-01T00:00:00+00:00")"},
      {8210266876799999, R"("+262142-12-31T23:59:59.999+00:00")"},
      {8210266876800000, "8210266876800000.0"},
      {8210266876800001, "8210266876800001.0"},
      {-8334601228800000, R"("-262143-01-01T00:00:00+00:00")"},
      {-8334601228799999, R"("-262143-01-01T00:00:00.001+00:00")"},
      {-8334601228800001, "-8334601228800001.0"},
      // -8334601315200000 is -262144-12-31T00:00:00, a year outside -262143..262142,
      // so it and the count one below it are numbers.
      {-8334601315200000, "-8334601315200000.0"},
      {-8334601315200001, "-8334601315200001.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.ms), c.json) << "ms " << c.ms;
  }
}

TEST(Timestamp, OutOfRangeKeepsTheNumberKind) {
  EXPECT_EQ(formatTimestamp(1e16).kind(), json::JsonValue::Kind::Double);
  EXPECT_EQ(formatTimestamp(1e16).asDouble(), 1e16);
  EXPECT_EQ(formatTimestamp(kInf).kind(), json::JsonValue::Kind::Int);
  EXPECT_EQ(formatTimestamp(kInf).asInt(), 0);
  EXPECT_EQ(formatTimestamp(-kInf).kind(), json::JsonValue::Kind::Int);
  EXPECT_TRUE(formatTimestamp(0).isString());
}

bool isLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int64_t y, int m) {
  static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kLengths[m - 1];
}

std::string midnightText(int64_t y, int m, int d) {
  char buf[80];
  if (y >= 0 && y <= 9999) {
    std::snprintf(buf, sizeof buf, "\"%04" PRId64 "-%02d-%02dT00:00:00+00:00\"", y, m, d);
  } else {
    std::snprintf(buf, sizeof buf, "\"%c%04" PRId64 "-%02d-%02dT00:00:00+00:00\"",
                  y < 0 ? '-' : '+', y < 0 ? -y : y, m, d);
  }
  return buf;
}

// Days from 1970-01-01 to January 1 of `year`, counted year by year.
int64_t daysToJanuaryFirst(int64_t year) {
  int64_t days = 0;
  for (int64_t y = year; y < 1970; ++y) days -= isLeap(y) ? 366 : 365;
  for (int64_t y = 1970; y < year; ++y) days += isLeap(y) ? 366 : 365;
  return days;
}

// Independent check of the calendar: walks `count` days from January 1 of `startYear`,
// counting months and leap years the slow way, and checks every `stride`-th midnight plus the
// days around each end of February.
void walkCalendar(int64_t startYear, int64_t count, int64_t stride) {
  int64_t days = daysToJanuaryFirst(startYear);
  int64_t y = startYear;
  int m = 1, d = 1;
  for (int64_t step = 0; step < count; ++step) {
    if (step % stride == 0 || (m == 2 && d >= 28) || (m == 3 && d == 1) || (m == 12 && d == 31) ||
        (m == 1 && d == 1)) {
      ASSERT_EQ(written(static_cast<double>(days) * 86400000.0), midnightText(y, m, d))
          << "days " << days;
    }
    ++days;
    if (++d > daysIn(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(Timestamp, AgreesWithADayByDayCalendarWalk) {
  walkCalendar(-1200, int64_t{146097} * 9, 97);  // nine 400-year cycles across year 0 and 1970
}

TEST(Timestamp, AgreesWithTheCalendarWalkAtBothEndsOfTheRange) {
  // The first 800 years of the range, and its last 800 years up to +262142-12-31.
  walkCalendar(-262143, int64_t{146097} * 2, 13);
  walkCalendar(261343, int64_t{146097} * 2, 13);
  EXPECT_EQ(daysToJanuaryFirst(-262143) * int64_t{86400000}, int64_t{-8334601228800000});
  EXPECT_EQ(daysToJanuaryFirst(262143) * int64_t{86400000} - 1, int64_t{8210266876799999});
  // One day before the first day of year -262143 (a count sometimes quoted as the lower end)
  // lies in year -262144, outside the range.
  EXPECT_EQ(written((daysToJanuaryFirst(-262143) - 1) * 86400000.0), "-8334601315200000.0");
}

}  // namespace
}  // namespace tv::serialize
