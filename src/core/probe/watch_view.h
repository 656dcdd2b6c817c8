#pragma once

// How a project's watch shows its rows: per row the value format, word
// order, scale, offset and unit, per table the lines chosen for the plot and
// its minutes. Kept beside the project's files in one file of its own, never
// in var.xml or var2.xml, which the device's image is built from:
//
//   <project>/watch-view.json
//   {"version": 1,
//    "read": {"rows": {"389": {"format": "f32", "word_order": "low_first",
//                              "scale": 0.1, "offset": -40, "unit": "°C"},
//                      "389#2": {"format": "s16"}},
//             "plot": {"lines": [{"row": "389", "value": 0}], "minutes": 10},
//             "screen": {"axis": "shared"}},
//    "write": {...}}
//
// A row is named by its key (Watch_Row_Keys): its Cob-ID as a decimal
// number and, for the second and later rows of the same Cob-ID in the
// table, "#2", "#3" ... So a row keeps its view when rows are inserted or
// deleted around it, and loses it when its Cob-ID is changed (it is another
// request then).
//
// A row without an entry, and every field an entry lacks, take the default
// (ValueView{}); "screen" holds the screens' own settings as texts, kept as
// they are by the core.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/failure.h"
#include "core/probe/watch_value.h"
#include "core/tables/request_file.h"
#include "core/tables/table_kind.h"

namespace sw48230 {

inline constexpr const char* Watch_View_File_Name = "watch-view.json";
// A view of 512 rows per table takes some tens of kilobytes.
inline constexpr std::size_t Watch_View_Max_Bytes = 1024 * 1024;

// A line of the plot: the value of a row whose first register (or bit) is
// at `value` in the row's answer.
struct PlotLine {
  std::string row;  // the row's key
  std::size_t value = 0;

  bool operator==(const PlotLine&) const = default;
};

inline constexpr int Default_Plot_Minutes = 5;

struct TableWatchView {
  std::map<std::string, ValueView> rows;  // by row key
  std::vector<PlotLine> plot_lines;       // none chosen: the screen decides
  int plot_minutes = Default_Plot_Minutes;
  std::map<std::string, std::string> screen;

  // The view of the row with `key`, the default for one without an entry.
  const ValueView& row(const std::string& key) const;

  bool operator==(const TableWatchView&) const = default;
};

struct WatchView {
  std::array<TableWatchView, Table_Kind_Count> tables;

  TableWatchView& table(const TableKind& kind) { return tables.at(kind.index); }
  const TableWatchView& table(const TableKind& kind) const { return tables.at(kind.index); }

  bool operator==(const WatchView&) const = default;
};

// The key of each row of `file` (index 0 for row 1): "" for a row without a
// Cob-ID; the Cob-ID's text trimmed when it is not a number.
std::vector<std::string> Watch_Row_Keys(const RequestsFile& file);

std::filesystem::path Watch_View_Path(const std::filesystem::path& project_dir);

// What was read, and why some or all of it could not be: the view is then
// what could be read, defaults for the rest. A missing file is no failure.
struct WatchViewLoad {
  WatchView view;
  std::optional<Failure> failure;  // Msg_Watch_View_Unreadable, after the file
};

WatchViewLoad Load_Watch_View(const std::filesystem::path& project_dir);
// The file's content as Load_Watch_View reads it; `file` names it in a failure.
WatchViewLoad Parse_Watch_View(std::string_view bytes, const std::string& file);

// The file's content: the rows whose view is not the default, in key order.
std::string Watch_View_Text(const WatchView& view);
// Replaces the file atomically: a failed save leaves the previous one.
std::optional<Failure> Save_Watch_View(const std::filesystem::path& project_dir, const WatchView& view);

}  // namespace sw48230
