#include "core/common/wall_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

namespace sw48230 {
namespace {

using namespace std::chrono;

WallTime utc(int y, unsigned mo, unsigned d, hours h, minutes mi, seconds s, microseconds us) {
  return WallTime{sys_days{year{y} / month{mo} / day{d}} + h + mi + s + us};
}

TEST(WallTime, StampsAreMillisecondsInUtcAndReadBack) {
  const struct {
    WallTime time;
    const char* stamp;
    WallTime read_back;  // to the millisecond
  } cases[] = {
      {utc(2026, 12, 11, 14h, 30min, 15s, 123000us), "20261211T143015.123Z",
       utc(2026, 12, 11, 14h, 30min, 15s, 123000us)},
      {WallTime{}, "19700101T000000.000Z", WallTime{}},
      {utc(2024, 2, 29, 23h, 59min, 59s, 999999us), "20240229T235959.999Z",
       utc(2024, 2, 29, 23h, 59min, 59s, 999000us)},
      // Cut to the millisecond, never rounded up into the next one.
      {utc(2026, 1, 1, 0h, 0min, 0s, 1999us), "20260101T000000.001Z", utc(2026, 1, 1, 0h, 0min, 0s, 1000us)},
      // Before 1970 the time is cut down too, not toward 1970.
      {WallTime{} - microseconds{1}, "19691231T235959.999Z", WallTime{} - milliseconds{1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(Time_Stamp(c.time), c.stamp);
    EXPECT_EQ(Parse_Time_Stamp(c.stamp), c.read_back);
  }
}

TEST(WallTime, OnlyStampsAreRead) {
  for (const char* text : {
           "",
           "20261211T143015.123",     // no zone
           "20261211T143015.123Z ",   // trailing blank
           "20261211t143015.123Z",    // lower case
           "20261211T143015.123z",    //
           "20261211T143015,123Z",    // comma
           "2026121T1143015.123Z",    // the T in the wrong place
           "20261311T143015.123Z",    // month 13
           "20260011T143015.123Z",    // month 0
           "20261200T143015.123Z",    // day 0
           "20261232T143015.123Z",    // day 32
           "20250229T143015.123Z",    // no leap year
           "20261211T243015.123Z",    // hour 24
           "20261211T146015.123Z",    // minute 60
           "20261211T143060.123Z",    // second 60
           "2026121 T143015.123Z",    // blank for a digit
           "+0261211T143015.123Z",    // sign
           "20261211T14301-.123Z",    //
           "20261211T143015.1a3Z",    //
           "20261211T143015.123Z_x",  // a version's name is not its stamp
           // Times the system clock cannot hold: a record naming one names no time.
           "99991231T235959.000Z",
           "00000101T000000.000Z",
           "16000101T000000.000Z",
       }) {
    EXPECT_EQ(Parse_Time_Stamp(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(WallTime, LocalTimeIsTheDateAndTimeToTheSecond) {
  const std::string text = Local_Time_Text(utc(2026, 12, 11, 14h, 30min, 15s, 987000us));
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:15)"))) << text;
}

#ifndef _WIN32

// The local time of a zone set for the test, whatever the machine's.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    if (was_) {
      ::setenv("TZ", was_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> was_;
};

TEST(WallTime, IsoLocalTimeCarriesItsOffsetFromUtc) {
  const struct {
    const char* zone;
    WallTime time;
    const char* text;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2026, 12, 13, 5h, 40min, 15s, 123456us), "2026-12-13T06:40:15.123+01:00"},
      // Summer time, and the day after in local time.
      {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2026, 7, 1, 22h, 0min, 0s, 7000us), "2026-07-02T00:00:00.007+02:00"},
      {"UTC0", utc(2026, 1, 1, 0h, 0min, 0s, 0us), "2026-01-01T00:00:00.000+00:00"},
      // West of UTC, and an offset of half an hour.
      {"EST5EDT,M3.2.0,M11.1.0", utc(2026, 1, 1, 3h, 0min, 0s, 999999us), "2025-12-31T22:00:00.999-05:00"},
      {"IST-5:30", utc(2026, 3, 1, 12h, 0min, 0s, 0us), "2026-03-01T17:30:00.000+05:30"},
  };
  for (const auto& c : cases) {
    const LocalZone zone(c.zone);
    EXPECT_EQ(Local_Time_Iso(c.time), c.text) << c.zone;
  }
}

#endif

}  // namespace
}  // namespace sw48230
