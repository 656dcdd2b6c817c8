#include "core/probe/watch_rate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "core/image/image_layout.h"

namespace sw48230 {
namespace {

using std::chrono::milliseconds;

WatchedRequest watched(const TableKind& kind, std::uint32_t poll_ms) {
  return {{&kind, 1, "127.0.0.1", 502, 1, modbus_function::Read_Holding_Registers, 0, 1}, poll_ms};
}

// `results` results, the first at `first_ms` and the latest at `last_ms`,
// spread over the kinds of result: each counts.
RowCounters counted(std::uint64_t results, std::int64_t first_ms, std::int64_t last_ms) {
  RowCounters counters;
  counters.answers = results / 2;
  counters.timeouts = results - results / 2;
  counters.first_at_ms = first_ms;
  counters.last_at_ms = last_ms;
  return counters;
}

WallTime at(std::int64_t ms) { return WallTime{milliseconds(ms)}; }

// Asked: 1000 / the interval the watch uses (the Poll Time, the write
// interval for a write row, never under 100 ms); achieved: the intervals
// between a row's results, with values or not, from its first to now.
TEST(WatchRateTest, EachRowsRateAgainstTheRateAskedAndTheirTotal) {
  WatchOptions options;
  options.write_interval_ms = 500;
  const std::vector<WatchedRequest> requests = {watched(Read_Requests(), 250), watched(Read_Requests(), 0),
                                                watched(Write_Requests(), 250), watched(Read_Requests(), 60000),
                                                watched(Read_Requests(), 100)};
  const std::vector<RowCounters> counters = {
      // Three rounds of a run that ended with them: two intervals, not three.
      counted(3, 10'000, 10'500),
      // A row that fell silent a while ago: its rate falls with the time.
      counted(11, 9'000, 10'000),
      counted(21, 10'000, 20'000),
      // One result measures no interval yet; none measure nothing.
      counted(1, 15'000, 15'000),
      counted(0, 0, 0),
  };
  const std::vector<WatchRate> rates = Watch_Rates(requests, options, counters, at(20'000));
  ASSERT_EQ(rates.size(), 5u);
  const double asked[] = {4, 10, 2, 1.0 / 60, 10};
  const double achieved[] = {2.0 / 10, 10.0 / 11, 2, 0, 0};
  for (std::size_t i = 0; i < rates.size(); ++i) {
    EXPECT_DOUBLE_EQ(rates[i].asked_per_s, asked[i]) << i;
    EXPECT_DOUBLE_EQ(rates[i].achieved_per_s, achieved[i]) << i;
  }
  const WatchRate total = Total_Rate(rates);
  EXPECT_DOUBLE_EQ(total.asked_per_s, 26 + 1.0 / 60);
  EXPECT_DOUBLE_EQ(total.achieved_per_s, 0.2 + 10.0 / 11 + 2);

  // At the end of a run of three rounds, the rate asked is the rate achieved.
  const std::vector<WatchRate> ended = Watch_Rates({requests[0]}, options, {counted(3, 0, 500)}, at(500));
  EXPECT_DOUBLE_EQ(ended[0].achieved_per_s, 4);
}

// The screen reads the counters from its log, which notes when each result
// came.
TEST(WatchRateTest, TheRatesOfALogsRows) {
  const std::vector<WatchedRequest> requests = {watched(Read_Requests(), 200), watched(Read_Requests(), 1000)};
  WatchLog log(requests, 4);
  ProbeResult ok;
  ok.status = ProbeStatus::Ok;
  ok.values = {1};
  ProbeResult timeout;
  timeout.status = ProbeStatus::Timeout;
  for (int i = 0; i < 3; ++i) log.add({0, 1, at(1000 + i * 200), ok});
  log.add({0, 1, at(1600), timeout});
  log.add({1, 1, at(1000), timeout});
  log.add({1, 1, at(3000), ok});
  const std::vector<WatchRate> rates = Watch_Rates(requests, {}, log, at(3000));
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_DOUBLE_EQ(rates[0].achieved_per_s, 1.5);  // 3 intervals in 2 s
  EXPECT_DOUBLE_EQ(rates[0].asked_per_s, 5);
  EXPECT_DOUBLE_EQ(rates[1].achieved_per_s, 0.5);
  EXPECT_DOUBLE_EQ(rates[1].asked_per_s, 1);
  EXPECT_EQ(Total(log).first_at_ms, 1000);
  EXPECT_EQ(Total(log).last_at_ms, 3000);
}

// A screen shows a row's rate to a tenth and a watch's total in whole
// polls, both numbers alike, rounded rather than cut, with a point whatever
// the program's locale.
TEST(WatchRateTest, RateTextsTakeTheirPrecisionFromTheRateAsked) {
  struct Case {
    WatchRate rate;
    const char* achieved;
    const char* asked;
  };
  const Case cases[] = {
      {{10, 9.8}, "9.8", "10.0"},          {{10, 9.96}, "10.0", "10.0"},       {{1.0 / 60, 0}, "0.0", "0.0"},
      {{99.9, 12.34}, "12.3", "99.9"},     {{100, 99.96}, "100", "100"},       {{5120, 4980.4}, "4980", "5120"},
      {{5120, 4980.6}, "4981", "5120"},    {{0.5, 0.45}, "0.5", "0.5"},
  };
  for (const Case& c : cases) {
    const auto [achieved, asked] = Rate_Texts(c.rate);
    EXPECT_EQ(achieved, c.achieved) << c.rate.achieved_per_s << " of " << c.rate.asked_per_s;
    EXPECT_EQ(asked, c.asked) << c.rate.achieved_per_s << " of " << c.rate.asked_per_s;
  }
}

}  // namespace
}  // namespace sw48230
