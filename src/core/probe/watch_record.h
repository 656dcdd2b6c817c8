#pragma once

// The record of a watch: every answer written to a CSV file as soon as it
// comes, so that a run can be looked at later in a spreadsheet, and a run
// that is killed leaves every line written so far.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/failure.h"
#include "core/common/wall_time.h"
#include "core/probe/probe_plan.h"
#include "core/probe/watch_run.h"
#include "core/probe/watch_value.h"
#include "core/tables/csv_separator.h"

namespace sw48230 {

// The local date and time to the millisecond, "2026-12-11 15:30:15.123".
std::string Watch_Time_Text(WallTime time);

// "02 Illegal Data Address", or "0C" for a code without a name.
std::string Exception_Text(int code);

// The columns of a record before its values. Each value of the watched rows
// has a column of its own after them, named after the row and the register
// (Record_Value_Columns), and a line fills those of its own row.
inline constexpr std::array<const char*, 13> Watch_Record_Columns = {
    "time", "table", "row", "cob_id", "cob_id_hex", "mnemonic", "server", "unit_id", "function", "address",
    "status", "ms", "detail"};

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

// Why a watch stopped sending a row's request before the run ended: the
// row was edited (another request now) or deleted.
enum class WatchRowEnd { Edited, Deleted };
// "edited" or "deleted", a record's status of the line that says so.
const char* Watch_Row_End_Name(WatchRowEnd end);

// What a record says of a watched row beside its answer.
struct RecordedRow {
  ProbeRequest request;
  ProbeRowFacts facts;
  ValueView view;
};

// The names of the value columns of `rows`, in their order: per value of
// each row (Value_Slots), "<Mnemonic, else table and row> [<address of its
// first register or bit>]", "[100-101]" for two registers joined, and the
// unit in brackets where the values carry one: "Temp [100] (°C)".
std::vector<std::string> Record_Value_Columns(const std::vector<RecordedRow>& rows);

// A record of a watch's answers, opened at any answer of a run and closed
// (destroyed) at any other without the run knowing: it writes each answer
// it is given. It takes the choices of a table's CSV export (csv_writing.h)
// with the separator of the user's choice; with semicolons the decimal
// sign of its values is a comma, as in the spreadsheets that expect them.
class WatchRecord {
 public:
  // Writes the header into `file` (opened by Open_User_Output) and gives it
  // its name at once, so that it can be read while the watch goes on.
  // `rows` holds each request of the run, in the run's order.
  WatchRecord(OutputFile file, std::vector<RecordedRow> rows, CsvSeparator separator);

  // Whether the file took its name and every line so far has been written.
  bool good() const { return !file_.failure(); }
  // Why not, with the system's reason (a full disk, a removed stick).
  const std::optional<Failure>& failure() const { return file_.failure(); }
  // The file the user chose.
  const std::filesystem::path& target() const { return file_.target(); }
  // Closes the file at once, rather than when the record goes; the first
  // failure of the whole writing, the closing's included.
  std::optional<Failure> close() { return file_.close(); }

  // One line: "2026-12-13T06:40:15.123+01:00,read,3,389,0x185,Level,
  // 127.0.0.1:502,1,3,100,ok,12,,17,-2" (local time with its offset). Its
  // detail is the exception or why the poll failed; an answer without values
  // leaves its value columns empty. Handed to the system at once, so that a
  // run killed mid-way leaves every line.
  void write(const WatchAnswer& answer);
  // The line that ends the request at `index`: status Watch_Row_End_Name,
  // the reason in the detail, no values.
  void write_end(std::size_t index, WallTime at, WatchRowEnd end);

 private:
  // A line up to its status, ms and detail.
  std::string line_start(std::size_t index, WallTime at) const;

  OutputFile file_;
  std::vector<RecordedRow> rows_;
  std::vector<ValueView> values_;           // each row's view without its unit
  std::vector<std::size_t> first_column_;  // of each row's values, after the fixed columns
  char separator_;
  char decimal_;
};

}  // namespace sw48230
