#pragma once

// Time of day as files and people read it, as opposed to the monotonic
// time of the program's waiting loops (clock.h).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace sw48230 {

using WallTime = std::chrono::system_clock::time_point;

// A time to the millisecond in UTC that sorts as text and can name a file on
// every system: "20261211T143015.123Z".
std::string Time_Stamp(WallTime time);
// The time of such a stamp; nothing for any other text.
std::optional<WallTime> Parse_Time_Stamp(std::string_view stamp);

// The local date and time to the second, "2026-12-11 15:30:15".
std::string Local_Time_Text(WallTime time);

// The local time to the millisecond as ISO 8601 with its offset from UTC,
// "2026-12-13T06:40:15.123+01:00", so that a record read in another time
// zone, or across a change of daylight saving time, still says when.
std::string Local_Time_Iso(WallTime time);

}  // namespace sw48230
