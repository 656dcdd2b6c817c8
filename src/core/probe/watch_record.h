#pragma once

// The record of a watch: every answer written to a CSV file as soon as it
// comes, so that a run can be looked at later in a spreadsheet, and a run
// that is killed leaves every line written so far.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/common/wall_time.h"
#include "core/probe/watch_run.h"

namespace sw48230 {

// The local date and time to the millisecond, "2026-12-11 15:30:15.123".
std::string Watch_Time_Text(WallTime time);

// "02 Illegal Data Address", or "0C" for a code without a name.
std::string Exception_Text(int code);

// The first line of a record: its columns. Each value of an answer takes a
// column of its own from `values` on.
inline constexpr const char* Watch_Record_Header = "time,table,row,cob_id,status,ms,detail,values";

class WatchRecord {
 public:
  // Creates `file` (or empties it) and writes the header. `cob_ids` names
  // each request of the run by the Cob-ID of its row.
  WatchRecord(const std::filesystem::path& file, std::vector<std::string> cob_ids);

  // Whether the file was created and every line so far has been written.
  bool good() const { return out_.good(); }

  // One line: "2026-12-11 15:30:15.123,read,3,0x185,ok,12,,17,0,65535".
  // Its detail is the exception or why the poll failed.
  void write(const WatchAnswer& answer);

 private:
  std::ofstream out_;
  std::vector<std::string> cob_ids_;
};

}  // namespace sw48230
