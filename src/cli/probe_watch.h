#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/probe/watch_record.h"
#include "core/probe/watch_run.h"
#include "core/tables/csv_separator.h"

namespace sw48230::cli {

struct WatchCommand {
  std::vector<WatchedRequest> requests;
  std::vector<RecordedRow> rows;  // of each request, with its view
  WatchOptions options;
  std::optional<std::filesystem::path> csv;
  bool replace = false;  // --replace: the record may replace an existing file
  CsvSeparator separator = CsvSeparator::Comma;  // of the record
  bool json = false;
};

// `probe --watch`: a line (or JSON object) per answer until the rounds are
// done or SIGINT / SIGTERM (Ctrl+C or the console's closing on Windows)
// comes, then a summary per row. Exit_Success when every row answered with
// values at least once. The output never holds the watch up: lines wait in
// a queue for `out`, and what does not fit is counted. When `out` fails the
// watch stops at once; when nothing of it is written for a second after the
// watch ended, the process ends at once, saying on `err` how many lines
// were not written.
int Run_Watch_Command(const WatchCommand& watch, std::ostream& out, std::ostream& err);

}  // namespace sw48230::cli
