#pragma once

// What the cursors of a watch's plot read: each line's value at two times
// and how it changed between them.

#include <cstdint>
#include <optional>
#include <string>

#include "core/probe/watch_log.h"
#include "core/probe/watch_series.h"
#include "core/probe/watch_value.h"

namespace sw48230 {

// The value of `key` at `at_ms`, as Decode_Value reads it in `view`: a
// register holds its value between polls, so it is the last sample taken
// at or before that time. None before the first sample the log keeps, when
// that sample is a gap (the poll brought no value), or when the series is
// not in the log.
std::optional<DecodedValue> Value_At(const WatchLog& log, const SeriesKey& key, const ValueView& view, bool swap,
                                     std::int64_t at_ms);

// What a line reads at cursors A and B, and B - A in the view's terms
// ("+2.5 V", "-3", "0") when both have a value.
struct CursorReading {
  std::optional<DecodedValue> a, b;
  std::optional<std::string> difference;
};
CursorReading Read_Cursors(const WatchLog& log, const SeriesKey& key, const ValueView& view, bool swap,
                           std::int64_t a_ms, std::int64_t b_ms);

// A time between two cursors in seconds to the millisecond, signed:
// "+2.500", "-0.100", "0.000".
std::string Seconds_Text(std::int64_t ms);

}  // namespace sw48230
