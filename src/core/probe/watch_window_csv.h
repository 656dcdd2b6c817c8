#pragma once

// The values a plot of a watch shows, as a CSV file a spreadsheet reads:
// the data behind a picture of the plot, for the lines and the time span
// the user has on screen.

#include <cstdint>
#include <string>
#include <vector>

#include "core/probe/watch_log.h"
#include "core/probe/watch_series.h"
#include "core/probe/watch_value.h"
#include "core/tables/csv_separator.h"

namespace sw48230 {

// A watched request as its lines are plotted: named after its Mnemonic or
// Cob-ID (Series_Name), its values read in `view` for a row whose Swap is
// `swap`.
struct PlottedRow {
  std::string mnemonic;
  std::string cob_id;
  bool swap = false;
  ValueView view;
};

// The samples of the lines `keys` taken from `from_ms` to `to_ms` (both
// included, ms since the epoch of WallTime), `rows` holding each watched
// request in the watch's order. A "time" column (the local time with its
// offset from UTC, as a record writes it), then one per line in the order
// of `keys`, named as the plot's legend names it, with the unit in brackets
// where its values have one: "Temp 0 (°C)". One line per distinct sample
// time, oldest first; a line's cell is empty at a time it took no sample,
// and where its poll brought no value (or a float that is not a number).
// A register holds its value between polls, but a cell filled with it would
// read as a poll that never happened and hide the time-outs between. Written
// as a table's Export writes CSV (csv_writing.h): with semicolons, a value's
// decimal sign is a comma.
std::string Watch_Window_Csv(const WatchLog& log, const std::vector<SeriesKey>& keys,
                             const std::vector<PlottedRow>& rows, std::int64_t from_ms, std::int64_t to_ms,
                             CsvSeparator separator);

}  // namespace sw48230
