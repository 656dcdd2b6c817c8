#pragma once

// Answers of a watch as the tests of its log, series and cursors feed
// them: made up, no server asked.

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/image/image_layout.h"
#include "core/probe/watch_run.h"

namespace sw48230::test {

// A read of `quantity` registers or bits by `function` from 127.0.0.1.
inline ProbeRequest reading(std::uint8_t function, std::uint16_t quantity) {
  return {&Read_Requests(), 1, "127.0.0.1", 502, 1, function, 0, quantity};
}

// The answer of the request at `index` taken at `at_ms` with `values`;
// no values: a time-out.
inline WatchAnswer answer(std::int64_t at_ms, std::vector<std::uint16_t> values, std::size_t index = 0) {
  ProbeResult result;
  if (values.empty()) {
    result.status = ProbeStatus::Timeout;
  } else {
    result.status = ProbeStatus::Ok;
    result.values = std::move(values);
  }
  return {index, 1, WallTime(std::chrono::milliseconds(at_ms)), std::move(result)};
}

}  // namespace sw48230::test
