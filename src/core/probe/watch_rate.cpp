/*
 * Compares each row's asked rate, taken from its interval, with its achieved rate, taken from its
 * counters' result count and first and latest result times, then formats and totals the pairs for
 * the screens. The log overload copies the log's counters into a vector and defers to the counters
 * overload, which needs one counter row per request, matched by index.
 */
#include "core/probe/watch_rate.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace sw48230 {

std::vector<WatchRate> Watch_Rates(const std::vector<WatchedRequest>& requests, const WatchOptions& options,
                                   const std::vector<RowCounters>& counters, WallTime now) {
  // Counters are paired with requests by index, so both lists must be the same length.
  if (counters.size() != requests.size()) throw std::invalid_argument("a row's counters are missing");
  const std::int64_t now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::vector<WatchRate> rates;
  rates.reserve(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const RowCounters& row = counters[i];
    const double interval_ms = static_cast<double>(Watch_Interval(requests[i], options).count());
    // max() keeps a result stamped after `now` from shortening the span. Without results
    // first_at_ms is 0, but the two-result test then gives 0.
    const std::int64_t span_ms = std::max(now_ms, row.last_at_ms) - row.first_at_ms;
    // N results span N - 1 intervals: 11 results over 5000 ms give 10 * 1000 / 5000 = 2.0 per
    // second.
    const double achieved = row.results() >= 2 && span_ms > 0
                                ? static_cast<double>(row.results() - 1) * 1000.0 / static_cast<double>(span_ms)
                                : 0.0;
    // An interval of 250 ms asks for 4 polls per second.
    rates.push_back({1000.0 / interval_ms, achieved});
  }
  return rates;
}

std::vector<WatchRate> Watch_Rates(const std::vector<WatchedRequest>& requests, const WatchOptions& options,
                                   const WatchLog& log, WallTime now) {
  std::vector<RowCounters> counters;
  counters.reserve(log.rows());
  for (std::size_t i = 0; i < log.rows(); ++i) counters.push_back(log.counters(i));
  return Watch_Rates(requests, options, counters, now);
}

std::pair<std::string, std::string> Rate_Texts(const WatchRate& rate) {
  // The asked rate sets the precision of both texts, so they match. With 120 asked, an achieved
  // 99.6 shows as "100".
  const int decimals = rate.asked_per_s < 100 ? 1 : 0;
  const auto text = [decimals](double value) {
    // Whatever the program's locale: the screens' other numbers have no
    // grouping and a point either.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end);
  };
  return {text(rate.achieved_per_s), text(rate.asked_per_s)};
}

// Asked and achieved rates are summed separately, with each row counting the same.
WatchRate Total_Rate(const std::vector<WatchRate>& rates) {
  WatchRate total;
  for (const WatchRate& rate : rates) {
    total.asked_per_s += rate.asked_per_s;
    total.achieved_per_s += rate.achieved_per_s;
  }
  return total;
}

}  // namespace sw48230
