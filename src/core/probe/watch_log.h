#pragma once

// What a watch keeps of its answers: counters per row, and the latest values
// of each series (one register or bit of a row) in a ring of fixed size, so
// that memory stays bounded however long the run goes on.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/probe/watch_run.h"

namespace sw48230 {

inline constexpr std::size_t Default_Series_Samples = 100000;

struct WatchSample {
  std::int64_t at_ms = 0;  // since the epoch of WallTime
  std::uint16_t value = 0;
  bool gap = false;  // the poll brought no value: a gap, not a line, on a plot
};

// The last `capacity` samples pushed. Storage grows with the samples up to
// the capacity and never beyond it.
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity = Default_Series_Samples);

  void push(const WatchSample& sample);
  std::size_t size() const { return samples_.size(); }
  std::size_t capacity() const { return capacity_; }
  // The samples the storage has room for, however many it holds.
  std::size_t storage() const { return samples_.capacity(); }
  // From the oldest kept (0) to the latest (size() - 1).
  const WatchSample& operator[](std::size_t i) const;
  // How many samples were pushed out to make room for newer ones.
  std::uint64_t dropped() const { return dropped_; }

 private:
  std::vector<WatchSample> samples_;
  std::size_t capacity_;
  std::size_t oldest_ = 0;  // once the ring is full
  std::uint64_t dropped_ = 0;
};

struct RowCounters {
  std::uint64_t answers = 0;     // with values
  std::uint64_t exceptions = 0;  // Modbus exceptions
  std::uint64_t timeouts = 0;
  std::uint64_t errors = 0;  // refused, unreachable and every other failure
  // Response times of the answers with values; 0 before the first.
  std::uint32_t last_ms = 0;
  std::uint32_t min_ms = 0;
  std::uint32_t max_ms = 0;
  std::uint64_t total_ms = 0;
  // When the first and the latest result came (ms since the epoch of
  // WallTime); 0 before the first. A count of the result alone leaves them.
  std::int64_t first_at_ms = 0;
  std::int64_t last_at_ms = 0;

  void count(const ProbeResult& result);
  void count(const WatchAnswer& answer);
  // Adds another row's counters: the response times become the fastest and
  // the slowest of both, and the last of none; the result times the first
  // and the latest of both.
  void add(const RowCounters& other);
  // Every poll that came to an end, with values or not.
  std::uint64_t results() const { return answers + exceptions + timeouts + errors; }
  double mean_ms() const { return answers == 0 ? 0.0 : static_cast<double>(total_ms) / static_cast<double>(answers); }
};

class WatchLog {
 public:
  // One row of counters per request, and one series per value its read
  // asks for.
  explicit WatchLog(const std::vector<WatchedRequest>& requests,
                    std::size_t samples_per_series = Default_Series_Samples);

  // True when the answer brought values, and one of them differs from the
  // row's answer with values before it.
  bool add(const WatchAnswer& answer);

  std::size_t rows() const { return counters_.size(); }
  const ProbeRequest& request(std::size_t index) const { return requests_.at(index); }
  const RowCounters& counters(std::size_t index) const { return counters_.at(index); }
  std::size_t series_count(std::size_t index) const { return series_.at(index).size(); }
  const SampleRing& series(std::size_t index, std::size_t offset) const { return series_.at(index).at(offset); }

 private:
  std::vector<ProbeRequest> requests_;
  std::vector<RowCounters> counters_;
  std::vector<std::vector<SampleRing>> series_;
  std::vector<std::vector<std::uint16_t>> last_values_;
};

// The counters of every row added up; the times are the fastest and the
// slowest of any row, and the last of none.
RowCounters Total(const WatchLog& log);

}  // namespace sw48230
