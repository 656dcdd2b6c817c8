/*
 * Builds the CSV of plotted lines over a time window. For each key it names a column and decodes
 * that line's samples into text cells. The cell times of all columns are merged, sorted and
 * deduplicated into the rows. Each column is then walked with its own cursor, so a row takes that
 * column's cell at exactly that time or leaves the field empty. The decimal sign follows the
 * separator: a comma with semicolons, a point otherwise.
 */
#include "core/probe/watch_window_csv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>

#include "core/common/wall_time.h"
#include "core/tables/csv_writing.h"

namespace sw48230 {
namespace {

struct Cell {
  std::int64_t at_ms = 0;
  std::string text;  // empty for a gap
};

// The cells of `key` in the window, oldest first.
std::vector<Cell> window_cells(const WatchLog& log, const SeriesKey& key, const PlottedRow& row, std::int64_t from_ms,
                               std::int64_t to_ms, char decimal) {
  // The unit is in the column's name: a number followed by it would be
  // text to a spreadsheet.
  ValueView view = row.view;
  view.unit.clear();
  std::vector<Cell> cells;
  Visit_Series(log, key, from_ms, to_ms, [&](const SeriesSample& sample) {
    // A gap keeps its time with empty text, so the gap still makes a row.
    Cell cell{sample.at_ms, {}};
    if (!sample.gap) {
      std::optional<DecodedValue> value = Decode_Value(std::span(sample.values.data(), sample.slot.registers),
                                                       sample.slot, sample.registers, row.swap, view, decimal);
      // A failed decode or a non-finite number also leaves the cell empty, but its time still
      // makes a row.
      if (value && std::isfinite(value->number)) cell.text = std::move(value->text);
    }
    cells.push_back(std::move(cell));
  });
  return cells;
}

std::string column_name(const WatchLog& log, const SeriesKey& key, const PlottedRow& row) {
  std::string name = Series_Name(row.mnemonic, row.cob_id, key);
  // As the record names its columns: a hex or binary pattern has no unit.
  const bool registers = key.index < log.rows() && Reads_Registers(log.request(key.index));
  const bool unit = registers && !row.view.unit.empty() && row.view.format != ValueFormat::Hex16 &&
                    row.view.format != ValueFormat::Binary16;
  if (unit) name += " (" + row.view.unit + ')';
  return name;
}

}  // namespace

std::string Watch_Window_Csv(const WatchLog& log, const std::vector<SeriesKey>& keys,
                             const std::vector<PlottedRow>& rows, std::int64_t from_ms, std::int64_t to_ms,
                             CsvSeparator separator) {
  const char separator_char = Csv_Separator_Char(separator);
  // A comma decimal keeps a value such as 0,5 from being split by a comma separator.
  const char decimal = separator == CsvSeparator::Semicolon ? ',' : '.';
  std::string csv(Csv_Byte_Order_Mark);
  csv += "time";
  std::vector<std::vector<Cell>> columns;
  std::vector<std::int64_t> times;
  for (const SeriesKey& key : keys) {
    const PlottedRow& row = rows.at(key.index);
    csv += separator_char;
    Append_Csv_Field(csv, column_name(log, key, row));
    columns.push_back(window_cells(log, key, row, from_ms, to_ms, decimal));
    // Every cell time of every column is collected, so each row of the file is a time at which
    // some line took a sample.
    for (const Cell& cell : columns.back()) times.push_back(cell.at_ms);
  }
  csv += Csv_Line_End;
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  // One cursor per column. It only moves forward, because each column is oldest first and every
  // one of its times is in `times`; the walk is linear.
  std::vector<std::size_t> next(columns.size(), 0);
  for (const std::int64_t at_ms : times) {
    csv += Local_Time_Iso(WallTime(std::chrono::milliseconds(at_ms)));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      csv += separator_char;
      const std::vector<Cell>& cells = columns[c];
      // Two samples of one line in the same millisecond: the later one.
      const Cell* taken = nullptr;
      while (next[c] < cells.size() && cells[next[c]].at_ms == at_ms) taken = &cells[next[c]++];
      // With no cell at this time, only the separator is written, which leaves the field empty.
      if (taken != nullptr) Append_Csv_Field(csv, taken->text);
    }
    csv += Csv_Line_End;
  }
  return csv;
}

}  // namespace sw48230
