/*
 * Checks WatchLog, which takes a watch's answers one at a time. For each watched row it keeps
 * counters of each kind of result, and one bounded SampleRing of timed samples for each value the
 * row reads. The helpers build ProbeResults, either successful with values and a round-trip time
 * or failed with a status. They wrap these as WatchAnswers for a row index at a given millisecond.
 * The tests cover the ring's bound, the counters and their Total, the gaps left by failed polls,
 * and add's report of changed values.
 */
#include "core/probe/watch_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace sw48230 {
namespace {

using std::chrono::milliseconds;

// A successful result: its values fill the series, and its round trip feeds the row's last, min,
// max and mean times.
ProbeResult ok(std::vector<std::uint16_t> values, std::uint32_t ms) {
  ProbeResult result;
  result.status = ProbeStatus::Ok;
  result.values = std::move(values);
  result.round_trip_ms = ms;
  return result;
}

// A failed result carries no values, so the log records a gap at its time.
ProbeResult failed(ProbeStatus status) {
  ProbeResult result;
  result.status = status;
  result.reason = "why";
  return result;
}

// The 1 fills the answer's round, which these tests don't check. at_ms becomes the answer's wall
// time and, through it, each sample's at_ms.
WatchAnswer answer(std::size_t index, ProbeResult result, long long at_ms) {
  return {index, 1, WallTime(milliseconds(at_ms)), std::move(result)};
}

// For each capacity n, 3n + 1 samples are pushed so that the ring wraps more than twice. After
// every push, storage must stay within n, and size must grow to n and then stay there. The kept
// samples are the last n in push order with ring[0] the oldest; for n = 5 these are 11 to 15.
// Indexing at n throws.
TEST(WatchLogTest, RingKeepsTheLatestSamplesInItsBound) {
  for (const std::size_t capacity : {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{100}}) {
    SampleRing ring(capacity);
    const std::size_t pushed = capacity * 3 + 1;
    for (std::size_t i = 0; i < pushed; ++i) {
      ring.push({static_cast<std::int64_t>(i), static_cast<std::uint16_t>(i), false});
      ASSERT_LE(ring.storage(), capacity) << capacity << " after " << i + 1;
      ASSERT_EQ(ring.size(), std::min(i + 1, capacity)) << capacity;
    }
    for (std::size_t i = 0; i < capacity; ++i) {
      EXPECT_EQ(ring[i].value, pushed - capacity + i) << capacity << " at " << i;
    }
    EXPECT_THROW(ring[capacity], std::out_of_range);
  }
}

TEST(WatchLogTest, CountersOfEachKindOfResult) {
  // Two identical rows, each reading one holding register; every answer below goes to row 1.
  const std::vector<WatchedRequest> requests(2, WatchedRequest{{&Read_Requests(), 1, "127.0.0.1", 502, 1, 3, 0, 1}});
  WatchLog log(requests);
  // Timeout and Exception each have a counter of their own, while Refused, Unreachable and Error
  // all count as errors. Only the three Ok results give times: min 5, max 31, last 31 and mean (12
  // + 5 + 31) / 3 = 16.
  const std::vector<ProbeResult> results = {
      ok({1}, 12),
      failed(ProbeStatus::Timeout),
      ok({2}, 5),
      failed(ProbeStatus::Exception),
      failed(ProbeStatus::Refused),
      failed(ProbeStatus::Unreachable),
      failed(ProbeStatus::Error),
      ok({3}, 31),
      failed(ProbeStatus::Timeout),
  };
  for (const ProbeResult& result : results) log.add(answer(1, result, 0));
  const RowCounters& counters = log.counters(1);
  EXPECT_EQ(counters.answers, 3u);
  EXPECT_EQ(counters.timeouts, 2u);
  EXPECT_EQ(counters.exceptions, 1u);
  EXPECT_EQ(counters.errors, 3u);
  EXPECT_EQ(counters.last_ms, 31u);
  EXPECT_EQ(counters.min_ms, 5u);
  EXPECT_EQ(counters.max_ms, 31u);
  EXPECT_DOUBLE_EQ(counters.mean_ms(), 16.0);
  // The other row saw nothing.
  EXPECT_EQ(log.counters(0).answers + log.counters(0).timeouts + log.counters(0).errors, 0u);
  // With no answers the mean is 0 rather than a division by zero.
  EXPECT_EQ(log.counters(0).mean_ms(), 0.0);
  EXPECT_EQ(log.series(0, 0).size(), 0u);
}

TEST(WatchLogTest, OneSeriesPerValueWithGapsWhereAPollFailed) {
  // One row reading three coils from address 0, polled every 100 ms, so the log makes three series
  // for it.
  WatchedRequest coils{{&Read_Requests(), 1, "127.0.0.1", 502, 1, 1, 0, 3}, 100};
  WatchLog log({coils});
  ASSERT_EQ(log.series_count(0), 3u);
  log.add(answer(0, ok({1, 0, 1}, 1), 1000));
  log.add(answer(0, failed(ProbeStatus::Timeout), 1100));
  log.add(answer(0, failed(ProbeStatus::Exception), 1200));
  log.add(answer(0, ok({0, 0, 1}, 1), 1300));
  // Each inner list is one series over the four polls, with -1 marking a gap. The timeout and the
  // exception alike leave a gap in every series at their time.
  const std::vector<std::vector<int>> expected = {{1, -1, -1, 0}, {0, -1, -1, 0}, {1, -1, -1, 1}};
  for (std::size_t s = 0; s < 3; ++s) {
    const SampleRing& series = log.series(0, s);
    ASSERT_EQ(series.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(series[i].at_ms, 1000 + 100 * static_cast<std::int64_t>(i));
      EXPECT_EQ(series[i].gap ? -1 : series[i].value, expected[s][i]) << "series " << s << " sample " << i;
    }
  }
}

TEST(WatchLogTest, ALongRunStaysInTheBound) {
  // Four registers per answer, every seventh poll a timeout, and each series bounded to 50
  // samples.
  const WatchedRequest registers{{&Read_Requests(), 1, "127.0.0.1", 502, 1, 3, 0, 4}, 100};
  constexpr std::size_t Bound = 50;
  WatchLog log({registers}, Bound);
  for (int i = 0; i < 10000; ++i) {
    const auto v = static_cast<std::uint16_t>(i);
    log.add(answer(0, i % 7 == 0 ? failed(ProbeStatus::Timeout) : ok({v, v, v, v}, 2), i));
  }
  for (std::size_t s = 0; s < log.series_count(0); ++s) {
    EXPECT_EQ(log.series(0, s).size(), Bound);
    EXPECT_LE(log.series(0, s).storage(), Bound);
    // The newest kept sample is the last poll, at 9999 ms, which here is an answer.
    EXPECT_EQ(log.series(0, s)[Bound - 1].at_ms, 9999);
  }
  // i % 7 == 0 holds for 0, 7, …, 9996, which is 1429 of the 10000 polls; every other poll is an
  // answer.
  EXPECT_EQ(log.counters(0).timeouts, 1429u);
  EXPECT_EQ(log.counters(0).answers, 10000u - 1429u);
}

// add returns true only when an Ok answer's values differ from the same row's last Ok values. The
// first answer, failures, answers equal to the last one, and another row's answers all compare
// false.
TEST(WatchLogTest, AnAnswerTellsWhetherItsValuesChanged) {
  const WatchedRequest registers{{&Read_Requests(), 1, "127.0.0.1", 502, 1, 3, 0, 2}, 100};
  WatchLog log({registers, registers});
  struct Step {
    std::size_t index;
    ProbeResult result;
    bool changed;
  };
  const Step steps[] = {
      {0, ok({1, 2}, 1), false},  // nothing to change from
      {0, ok({1, 2}, 1), false},
      {1, ok({1, 3}, 1), false},  // another row's values are its own
      {0, failed(ProbeStatus::Timeout), false},
      {0, ok({1, 3}, 1), true},  // against the last answer with values
      {0, failed(ProbeStatus::Exception), false},
      {0, ok({1, 3}, 1), false},
      {1, ok({0, 3}, 1), true},
  };
  int step = 0;
  for (const Step& s : steps) EXPECT_EQ(log.add(answer(s.index, s.result, step++)), s.changed) << "step " << step;
}

TEST(WatchLogTest, TheTotalAddsTheRowsUp) {
  const WatchedRequest request{{&Read_Requests(), 1, "127.0.0.1", 502, 1, 3, 0, 1}, 100};
  WatchLog log({request, request, request});
  log.add(answer(0, ok({1}, 9), 0));
  log.add(answer(0, ok({1}, 4), 1));
  log.add(answer(1, ok({1}, 20), 2));
  log.add(answer(1, failed(ProbeStatus::Timeout), 3));
  log.add(answer(2, failed(ProbeStatus::Refused), 4));
  log.add(answer(2, failed(ProbeStatus::Exception), 5));
  // Total sums the counters over rows and takes min and max over all answer times. Here 9, 4 and
  // 20 give min 4, max 20 and mean 33 / 3 = 11.
  const RowCounters total = Total(log);
  EXPECT_EQ(total.answers, 3u);
  EXPECT_EQ(total.timeouts, 1u);
  EXPECT_EQ(total.errors, 1u);
  EXPECT_EQ(total.exceptions, 1u);
  // The row without answers has no times to count.
  EXPECT_EQ(total.min_ms, 4u);
  EXPECT_EQ(total.max_ms, 20u);
  EXPECT_DOUBLE_EQ(total.mean_ms(), 11.0);
  // A log of no rows totals to zero answers.
  EXPECT_EQ(Total(WatchLog({})).answers, 0u);
}

}  // namespace
}  // namespace sw48230
