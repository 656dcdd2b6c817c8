#pragma once

// The record of a watch: every answer written to a CSV file as soon as it
// comes, so that a run can be looked at later in a spreadsheet, and a run
// that is killed leaves every line written so far.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/failure.h"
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

// The folder of a project where the screens propose to keep records.
inline constexpr const char* Records_Folder_Name = "records";

// Where Record... proposes to keep a record of `table_file`'s table that
// starts at `now`: "<project>/records/var-watch-20261212-153015.csv" (local
// time), with "-2", "-3" ... added while a file has that name. The records
// folder is created; when it cannot be, the project's folder is proposed.
std::filesystem::path Propose_Record_File(const std::filesystem::path& project_dir,
                                          const std::filesystem::path& table_file, WallTime now);

// The same name, free in `folder`, which is neither created nor replaced.
std::filesystem::path Propose_Record_File_In(const std::filesystem::path& folder,
                                             const std::filesystem::path& table_file, WallTime now);

class WatchRecord {
 public:
  // Writes the header into `file` (opened by Open_User_Output) and gives it
  // its name at once, so that it can be read while the watch goes on.
  // `cob_ids` names each request of the run by the Cob-ID of its row.
  WatchRecord(OutputFile file, std::vector<std::string> cob_ids);

  // Whether the file took its name and every line so far has been written.
  bool good() const { return !file_.failure(); }
  // Why not, with the system's reason (a full disk, a removed stick).
  const std::optional<Failure>& failure() const { return file_.failure(); }

  // One line: "2026-12-11 15:30:15.123,read,3,0x185,ok,12,,17,0,65535".
  // Its detail is the exception or why the poll failed. Handed to the
  // system at once, so that a run killed mid-way leaves every line.
  void write(const WatchAnswer& answer);

 private:
  OutputFile file_;
  std::vector<std::string> cob_ids_;
};

}  // namespace sw48230
