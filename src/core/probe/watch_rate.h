#pragma once

// How often a watch polled its rows against how often it was asked to: a
// server that answers slowly, or too many rows for one connection, shows
// as a row polled less often than its interval asks.

#include <string>
#include <utility>
#include <vector>

#include "core/common/wall_time.h"

#include "core/probe/watch_log.h"
#include "core/probe/watch_run.h"

namespace sw48230 {

struct WatchRate {
  double asked_per_s = 0;  // 1000 / the row's interval, summed over the rows for a total
  // The polls that came to an end, with values or not, per second: the
  // intervals between a row's results from its first one until `now`.
  double achieved_per_s = 0;
};

// The rate of each request of the run, in their order, at `now` (the run's
// end, or now while it runs). `counters` holds each request's counters, as
// the watch's log or the command line keeps them (RowCounters::count of
// the answer). A row is measured from its first result on, so that a short
// run of N rounds is N - 1 intervals and not N; a row that falls silent
// sees its rate fall as `now` goes on; a row with fewer than two results
// has achieved nothing measurable yet (0).
std::vector<WatchRate> Watch_Rates(const std::vector<WatchedRequest>& requests, const WatchOptions& options,
                                   const std::vector<RowCounters>& counters, WallTime now);
// The rates of a log's rows.
std::vector<WatchRate> Watch_Rates(const std::vector<WatchedRequest>& requests, const WatchOptions& options,
                                   const WatchLog& log, WallTime now);

// Every row's rates added up.
WatchRate Total_Rate(const std::vector<WatchRate>& rates);

// A rate's numbers as a screen shows them, achieved then asked, both to the
// same precision: a tenth below 100 polls/s ("9.8" of "10.0"), whole from
// there on ("4980" of "5120"), where a tenth would only be noise.
std::pair<std::string, std::string> Rate_Texts(const WatchRate& rate);

}  // namespace sw48230
