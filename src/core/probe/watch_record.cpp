/*
 * Writes a watch run to CSV: fixed columns describing the row and the outcome, then one column per
 * decoded value of every watched row. The constructor writes the header and keeps, per row, a view
 * without unit and the index of the row's first value column. write and write_end both start from
 * line_start, so every line shares the same leading fields. Alongside, helpers propose a free,
 * time-stamped file name in the project's records folder and turn times and Modbus exception codes
 * into text.
 */
#include "core/probe/watch_record.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/watch_series.h"
#include "core/tables/csv_writing.h"
#include "core/tables/watch_rows_messages.h"

namespace sw48230 {
namespace {

std::string row_name(const RecordedRow& row) {
  // A row without a mnemonic is named by its table's command name and row number.
  if (!row.facts.mnemonic.empty()) return row.facts.mnemonic;
  return std::string(row.request.table->command_name) + " row " + std::to_string(row.request.row);
}

}  // namespace

std::string Watch_Time_Text(WallTime time) {
  // Before the epoch the remainder is negative; adding 1000 turns -250 into 750, so the fraction
  // still prints as three digits.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
  return Local_Time_Text(time) + fraction;
}

std::string Exception_Text(int code) {
  char text[8];
  // At least two upper-case hex digits: code 2 prints as "02".
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(code));
  std::string result = text;
  if (const auto name = Modbus_Exception_Name(code)) result += ' ' + std::string(*name);
  return result;
}

std::filesystem::path Propose_Record_File(const std::filesystem::path& project_dir,
                                          const std::filesystem::path& table_file, WallTime now) {
  std::filesystem::path folder = project_dir / Records_Folder_Name;
  std::error_code error;
  // An existing folder is kept as it is. When the folder can neither be created nor found to be a
  // directory, for example because a file has its name, the project folder is used instead.
  std::filesystem::create_directory(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) folder = project_dir;
  return Propose_Record_File_In(folder, table_file, now);
}

std::filesystem::path Propose_Record_File_In(const std::filesystem::path& folder,
                                             const std::filesystem::path& table_file, WallTime now) {
  std::error_code error;
  // "2026-12-12 15:30:15" becomes "20261212-153015".
  std::string stamp;
  for (const char c : Local_Time_Text(now)) {
    if (c >= '0' && c <= '9') stamp += c;
    if (c == ' ') stamp += '-';
  }
  const std::string stem = path_to_utf8(table_file.stem()) + "-watch-" + stamp;
  // A name that cannot even be looked at is as good as free: writing it
  // says why it cannot be.
  const auto taken = [&error](const std::filesystem::path& path) {
    // symlink_status rather than status, so a link whose target is missing still counts as taken.
    const auto type = std::filesystem::symlink_status(path, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
  };
  std::filesystem::path proposed = folder / path_from_utf8(stem + ".csv");
  // Suffixes start at 2, so the first clash yields "...-2.csv". The loop takes the first name
  // found free.
  for (int second = 2; taken(proposed); ++second) {
    proposed = folder / path_from_utf8(stem + '-' + std::to_string(second) + ".csv");
  }
  return proposed;
}

std::vector<std::string> Record_Value_Columns(const std::vector<RecordedRow>& rows) {
  std::vector<std::string> names;
  for (const RecordedRow& row : rows) {
    // A unit goes into the name only for register values shown as numbers. Bits, hex and binary
    // texts carry none.
    const bool registers = Reads_Registers(row.request);
    const bool hides_unit = !registers || row.view.format == ValueFormat::Hex16 ||
                            row.view.format == ValueFormat::Binary16 || row.view.unit.empty();
    for (const ValueSlot& slot : Value_Slots(registers, row.request.quantity, row.view.format)) {
      const std::size_t first = row.request.start + slot.first;
      std::string name = row_name(row) + " [" + std::to_string(first);
      // A slot of two registers at offset 2 from start 100 is named "[102-103]".
      if (slot.registers == 2) name += '-' + std::to_string(first + 1);
      name += ']';
      if (!hides_unit) name += " (" + row.view.unit + ')';
      names.push_back(std::move(name));
    }
  }
  return names;
}

WatchRecord::WatchRecord(OutputFile file, std::vector<RecordedRow> rows, CsvSeparator separator)
    : file_(std::move(file)),
      rows_(std::move(rows)),
      separator_(Csv_Separator_Char(separator)),
      decimal_(separator == CsvSeparator::Semicolon ? ',' : '.') {
  std::string header(Csv_Byte_Order_Mark);
  for (const char* column : Watch_Record_Columns) {
    if (column != Watch_Record_Columns.front()) header += separator_;
    header += column;
  }
  std::size_t column = 0;
  for (const RecordedRow& row : rows_) {
    // The unit is in the column's name: a number followed by it would be
    // text to a spreadsheet.
    values_.push_back(row.view);
    values_.back().unit.clear();
    // first_column_ counts the value columns of the rows before: with rows of 2 and 3 slots, the
    // third row's values start at column 5.
    first_column_.push_back(column);
    column += Value_Slots(Reads_Registers(row.request), row.request.quantity, row.view.format).size();
  }
  for (const std::string& name : Record_Value_Columns(rows_)) {
    header += separator_;
    Append_Csv_Field(header, name);
  }
  header += Csv_Line_End;
  file_.write(header);
  file_.publish();
}

const char* Watch_Row_End_Name(WatchRowEnd end) { return end == WatchRowEnd::Edited ? "edited" : "deleted"; }

// The nine fields after the time follow Watch_Record_Columns from "table" to "address". The
// callers then add status, ms and detail.
std::string WatchRecord::line_start(std::size_t index, WallTime at) const {
  const RecordedRow& row = rows_[index];
  const ProbeRequest& request = row.request;
  std::string line = Local_Time_Iso(at);
  const auto field = [&](std::string_view text) {
    line += separator_;
    Append_Csv_Field(line, text);
  };
  field(request.table->command_name);
  field(std::to_string(request.row));
  field(std::to_string(row.facts.cob));
  field(row.facts.cob_id);
  field(row.facts.mnemonic);
  field(request.address + ':' + std::to_string(request.port));
  field(std::to_string(request.unit_id));
  field(std::to_string(request.function));
  field(std::to_string(request.start));
  return line;
}

void WatchRecord::write_end(std::size_t index, WallTime at, WatchRowEnd end) {
  // An index beyond the rows writes nothing, so a stale index cannot fail.
  if (index >= rows_.size()) return;
  std::string line = line_start(index, at);
  // The status name, an empty ms field, and the reason taken from the English messages whatever
  // the screens' language. No value fields follow.
  for (const std::string_view text :
       {std::string_view(Watch_Row_End_Name(end)), std::string_view(),
        std::string_view(English_Messages().text(end == WatchRowEnd::Edited ? Msg_Watch_Row_Edited
                                                                            : Msg_Watch_Row_Deleted))}) {
    line += separator_;
    Append_Csv_Field(line, text);
  }
  line += Csv_Line_End;
  file_.write(line);
}

void WatchRecord::write(const WatchAnswer& answer) {
  if (answer.index >= rows_.size()) return;
  const RecordedRow& row = rows_[answer.index];
  const ProbeResult& result = answer.result;
  const ProbeRequest& request = row.request;
  std::string line = line_start(answer.index, answer.at);
  const auto field = [&](std::string_view text) {
    line += separator_;
    Append_Csv_Field(line, text);
  };
  field(Probe_Status_Name(result.status));
  // Only answers with values have a round trip. Every failure leaves ms empty.
  field(result.ok() ? std::to_string(result.round_trip_ms) : std::string());
  if (result.status == ProbeStatus::Exception) {
    field(Exception_Text(result.exception_code));
  } else if (!result.ok()) {
    field(Reason_Text(English_Messages(), {result.reason_text, result.reason}));
  } else {
    field("");
  }
  if (result.ok()) {
    // The columns of the rows before this one stay empty; those after it
    // are left out, as a spreadsheet reads a short line.
    line.append(first_column_[answer.index], separator_);
    const bool registers = Reads_Registers(request);
    for (const ValueSlot& slot : Value_Slots(registers, request.quantity, row.view.format)) {
      // values_ has no unit, so each text is a bare number, with a comma for the decimal point
      // when semicolons separate. A value that cannot be decoded leaves its cell empty but keeps
      // its place.
      const std::optional<DecodedValue> value =
          Decode_Value(result.values, slot, registers, row.facts.swap, values_[answer.index], decimal_);
      field(value ? value->text : std::string());
    }
  }
  line += Csv_Line_End;
  file_.write(line);
}

}  // namespace sw48230
