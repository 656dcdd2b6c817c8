#pragma once

// A time of day that the test sets, and sets back or ahead as a PC's clock
// is set: the core takes its `time` as the `now` of a call, the screens read
// it through their Clock's wall_time(). The waits of the program's loops
// pass at once, as with FakeClock.

#include <chrono>

#include "core/common/clock.h"
#include "core/common/wall_time.h"

namespace sw48230::test {

class WallClock final : public Clock {
 public:
  WallClock() = default;
  explicit WallClock(WallTime start) : time(start) {}

  std::chrono::milliseconds now() const override { return monotonic_; }
  bool pause(std::chrono::milliseconds duration) override {
    monotonic_ += duration;
    return true;
  }
  WallTime wall_time() const override { return time; }

  // A clock that was ahead and is corrected, or one the user turns back.
  void set_back(std::chrono::milliseconds by) { time -= by; }
  void set_ahead(std::chrono::milliseconds by) { time += by; }

  WallTime time;

 private:
  std::chrono::milliseconds monotonic_{0};
};

}  // namespace sw48230::test
