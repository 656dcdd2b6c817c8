#pragma once

// Watching a project's requests: the probe's reads sent again and again, so
// that a value changed on the machine can be seen arriving. Nothing is ever
// written to a server, exactly as with the one-shot probe.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/common/wall_time.h"
#include "core/probe/probe_request.h"
#include "core/probe/probe_run.h"
#include "core/probe/probe_stop.h"

namespace sw48230 {

// A server is never asked for a row more often than this, whatever the row's
// Poll Time: a Poll Time of 0 or 10 ms would flood it.
inline constexpr std::uint32_t Shortest_Watch_Interval_Ms = 100;
inline constexpr std::uint32_t Default_Write_Watch_Interval_Ms = 1000;

struct WatchedRequest {
  ProbeRequest request;
  // A read row's Poll Time; a write row has none and is read back at the
  // run's write interval.
  std::uint32_t poll_ms = 0;
};

// The requests of a running watch that are no longer to be sent, as a row
// edited during the watch: told from any thread, heeded by the watch before
// each request it sends.
class WatchRetired {
 public:
  explicit WatchRetired(std::size_t requests) : flags_(requests) {}

  // Nothing for an index outside the run.
  void retire(std::size_t index) {
    if (index < flags_.size()) flags_[index].store(true, std::memory_order_relaxed);
  }
  bool retired(std::size_t index) const {
    return index < flags_.size() && flags_[index].load(std::memory_order_relaxed);
  }

 private:
  std::vector<std::atomic<bool>> flags_;
};

struct WatchOptions {
  std::uint32_t timeout_ms = 1000;
  int parallel = Default_Probe_Parallel;  // connections open at once, at most
  std::uint32_t write_interval_ms = Default_Write_Watch_Interval_Ms;
  // Each request is sent this many times, then the run ends; 0: until stopped.
  std::uint64_t rounds = 0;
  // Requests the run stops sending while it goes on; none when empty.
  std::shared_ptr<const WatchRetired> retired = nullptr;
};

// How often the watch sends `watched`: its own poll time or, for a write row,
// the run's write interval, never faster than Shortest_Watch_Interval_Ms.
std::chrono::milliseconds Watch_Interval(const WatchedRequest& watched, const WatchOptions& options);

struct WatchAnswer {
  std::size_t index = 0;    // of the request in the run's list
  std::uint64_t round = 0;  // the request's how-manieth result, from 1
  WallTime at;              // when the result was known
  ProbeResult result;
};

// Called for each result as soon as it is known, from one of the watch's
// threads; never two calls at once. It may request the run's stop.
using WatchReport = std::function<void(const WatchAnswer&)>;

// Sends each request at its interval until `stop` is requested or every
// request has had `rounds` results or was retired, then returns; after a stop it returns
// within a few hundredths of a second, whatever the time-out.
//
// Requests are grouped by server (address and port) as in Run_Probe: one
// request at a time per connection, connections kept open from one round to
// the next. With no more servers than `parallel`, each server has a worker
// of its own, so a server that stops answering costs only its own rows their
// time-out. Beyond that, the servers are shared out among `parallel` workers;
// a worker keeps one connection open at a time and connects anew when it
// turns to another of its servers, so that no more than `parallel`
// connections are ever open, and a silent server then also delays the rows
// of the servers it shares its worker with.
//
// A server whose connection failed is not tried again for its rows that
// fell due while that attempt lasted: they get the same result at once. The
// first of its rows due after it is tried again.
//
// An exception thrown by `report` stops the run and is thrown again here.
void Run_Watch(const std::vector<WatchedRequest>& requests, const WatchOptions& options, ProbeStop& stop,
               const WatchReport& report);

}  // namespace sw48230
