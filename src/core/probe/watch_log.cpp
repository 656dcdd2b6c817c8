/*
 * Stores what a watch has seen: for each watched request one bounded SampleRing per value it
 * reads, plus RowCounters of its results. add() counts an answer and pushes one sample into each
 * series of its request, a value when the answer is ok and a gap otherwise, then tells whether the
 * values differ from the last ok answer. A ring keeps its newest samples, writing over the oldest
 * once full, and is indexed oldest first. Total merges every request's counters into one.
 */
#include "core/probe/watch_log.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace sw48230 {
namespace {

// The first growth of a ring's storage; a few doublings reach any capacity.
constexpr std::size_t First_Storage = 64;

}  // namespace

// A capacity of 0 becomes 1, so the modulo in push never divides by zero.
SampleRing::SampleRing(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void SampleRing::push(const WatchSample& sample) {
  if (samples_.size() < capacity_) {
    // Grown by hand: the vector's own doubling could pass the capacity.
    if (samples_.size() == samples_.capacity()) {
      // With capacity 100 the storage grows to 64, then min(100, 128) = 100; with capacity 10 it
      // goes straight to 10.
      samples_.reserve(std::min(capacity_, std::max(First_Storage, samples_.size() * 2)));
    }
    samples_.push_back(sample);
    return;
  }
  // Once full, the oldest slot takes the newest sample and oldest_ moves on. Capacity 3 after four
  // pushes holds [s3, s1, s2] with oldest_ 1, so [0] is s1.
  samples_[oldest_] = sample;
  ++dropped_;
  oldest_ = (oldest_ + 1) % capacity_;
}

const WatchSample& SampleRing::operator[](std::size_t i) const {
  if (i >= samples_.size()) throw std::out_of_range("no such sample");
  // Until the ring is full oldest_ is 0, so indexes map directly.
  return samples_[(oldest_ + i) % samples_.size()];
}

void RowCounters::count(const ProbeResult& result) {
  switch (result.status) {
    case ProbeStatus::Ok:
      last_ms = result.round_trip_ms;
      // The first answer sets min_ms outright instead of comparing it with its starting value.
      min_ms = answers == 0 ? last_ms : std::min(min_ms, last_ms);
      max_ms = std::max(max_ms, last_ms);
      total_ms += last_ms;
      ++answers;
      return;
    case ProbeStatus::Exception:
      ++exceptions;
      return;
    case ProbeStatus::Timeout:
      ++timeouts;
      return;
    case ProbeStatus::Refused:
    case ProbeStatus::Unreachable:
    case ProbeStatus::Error:
      ++errors;
      return;
  }
}

void RowCounters::count(const WatchAnswer& answer) {
  const std::int64_t at_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(answer.at.time_since_epoch()).count();
  // Checked before this answer is counted, so only the first result sets first_at_ms.
  if (results() == 0) first_at_ms = at_ms;
  last_at_ms = at_ms;
  count(answer.result);
}

WatchLog::WatchLog(const std::vector<WatchedRequest>& requests, std::size_t samples_per_series)
    : counters_(requests.size()), last_values_(requests.size()) {
  requests_.reserve(requests.size());
  series_.reserve(requests.size());
  for (const WatchedRequest& watched : requests) {
    requests_.push_back(watched.request);
    // One series per value the request reads, each ring of the same capacity.
    series_.emplace_back(watched.request.quantity, SampleRing(samples_per_series));
  }
}

bool WatchLog::add(const WatchAnswer& answer) {
  // at() throws for an index beyond the watched requests.
  counters_.at(answer.index).count(answer);
  const std::int64_t at_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(answer.at.time_since_epoch()).count();
  std::vector<SampleRing>& series = series_.at(answer.index);
  const std::vector<std::uint16_t>& values = answer.result.values;
  for (std::size_t i = 0; i < series.size(); ++i) {
    // An answer short of values cannot come (the reply check refuses it);
    // a missing one would be a gap all the same.
    if (answer.result.ok() && i < values.size()) {
      series[i].push({at_ms, values[i], false});
    } else {
      series[i].push({at_ms, 0, true});
    }
  }
  // A failed poll leaves last_values_ alone: values [1], a time-out, then [2] still reports a
  // change at [2].
  if (!answer.result.ok()) return false;
  std::vector<std::uint16_t>& last = last_values_[answer.index];
  // The first ok answer never reports a change, having nothing to compare with.
  const bool changed = !last.empty() && last != values;
  last = values;
  return changed;
}

void RowCounters::add(const RowCounters& other) {
  if (other.answers > 0) {
    min_ms = answers == 0 ? other.min_ms : std::min(min_ms, other.min_ms);
    max_ms = std::max(max_ms, other.max_ms);
  }
  // A total has no single last answer.
  last_ms = 0;
  if (other.results() > 0) {
    first_at_ms = results() == 0 ? other.first_at_ms : std::min(first_at_ms, other.first_at_ms);
    last_at_ms = results() == 0 ? other.last_at_ms : std::max(last_at_ms, other.last_at_ms);
  }
  answers += other.answers;
  exceptions += other.exceptions;
  timeouts += other.timeouts;
  errors += other.errors;
  total_ms += other.total_ms;
}

RowCounters Total(const WatchLog& log) {
  RowCounters total;
  for (std::size_t i = 0; i < log.rows(); ++i) total.add(log.counters(i));
  return total;
}

}  // namespace sw48230
