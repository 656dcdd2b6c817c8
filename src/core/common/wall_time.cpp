/*
 * Converts wall-clock time points to and from text: a fixed-width UTC stamp that Parse_Time_Stamp
 * reads back, and two local-time forms built from the C library's local time conversion. Each
 * local form falls back to the UTC stamp when conversion or formatting fails, so every function
 * here returns some text. Parsing checks the layout, the digits, the calendar date and the clock
 * ranges before it builds a time point.
 */
#include "core/common/wall_time.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace sw48230 {
namespace {

using namespace std::chrono;

// Every character is checked to be a digit before from_chars runs. On its own, from_chars would
// accept a leading minus sign, or stop early and still report success: "2a" with count 2 would
// give 2.
bool read_digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return std::from_chars(text.data() + at, text.data() + at + count, value).ec == std::errc();
}

bool local_tm(WallTime time, std::tm& local) {
  const std::time_t seconds_since = system_clock::to_time_t(time);
#ifdef _WIN32
  return localtime_s(&local, &seconds_since) == 0;
#else
  return localtime_r(&seconds_since, &local) != nullptr;
#endif
}

}  // namespace

std::string Time_Stamp(WallTime time) {
  const auto ms = floor<milliseconds>(time);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss clock{ms - day};
  char text[32];
  // The fields come from splitting the millisecond count at its day boundary: 14:30:15.123 UTC on
  // 2026-12-11 gives 20261211 and hh_mm_ss 14, 30, 15 with subseconds 123. Flooring toward minus
  // infinity keeps the time of day non-negative for times before 1970.
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

std::optional<WallTime> Parse_Time_Stamp(std::string_view stamp) {
  // yyyymmddThhmmss.mmmZ
  if (stamp.size() != 20 || stamp[8] != 'T' || stamp[15] != '.' || stamp[19] != 'Z') return std::nullopt;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!read_digits(stamp, 0, 4, y) || !read_digits(stamp, 4, 2, mo) || !read_digits(stamp, 6, 2, d) ||
      !read_digits(stamp, 9, 2, h) || !read_digits(stamp, 11, 2, mi) || !read_digits(stamp, 13, 2, s) ||
      !read_digits(stamp, 16, 3, ms)) {
    return std::nullopt;
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // date.ok() rejects dates such as month 13 or February 30, and a seconds value of 60 is refused,
  // so such stamps give nothing.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  // The system clock counts in units too fine to reach every year a stamp
  // can name; a stamp from a file beyond its range names no time at all.
  if (sys_days{date} < ceil<days>(WallTime::min()) || sys_days{date} >= floor<days>(WallTime::max())) {
    return std::nullopt;
  }
  return WallTime{sys_days{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms}};
}

std::string Local_Time_Text(WallTime time) {
  std::tm local{};
  if (!local_tm(time, local)) return Time_Stamp(time);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return Time_Stamp(time);
  return text;
}

std::string Local_Time_Iso(WallTime time) {
  std::tm local{};
  const auto ms = floor<milliseconds>(time);
  const auto whole = floor<seconds>(ms);
  // The local fields are taken for the whole second. The milliseconds are printed separately from
  // ms - whole, so the offset below is computed between two values at second precision.
  if (!local_tm(WallTime(whole), local)) return Time_Stamp(time);
  // The offset is what the local fields, read as UTC, are ahead of the
  // time itself; tm_gmtoff would say it too, but Windows has none.
  const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                            day{static_cast<unsigned>(local.tm_mday)}};
  const auto as_utc = sys_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
  // Example: local 06:40:15 while UTC is 05:40:15 makes as_utc one hour after whole, so offset is
  // +60 and prints as +01:00. West of UTC the difference is negative and the sign becomes '-'.
  const auto offset = duration_cast<minutes>(as_utc - whole).count();
  // No zone is a day away from UTC.
  const int size = static_cast<int>(std::min<long long>(offset < 0 ? -offset : offset, 24 * 60 - 1));
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>((ms - whole).count()), offset < 0 ? '-' : '+', size / 60, size % 60);
  return text;
}

}  // namespace sw48230
