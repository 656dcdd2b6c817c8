/*
 * Loads, parses and saves a project's watch view as JSON. Load_Watch_View treats a missing file as
 * a default view with no failure. Otherwise it reads the bytes under a size cap and passes them to
 * Parse_Watch_View, which runs ViewReader over the parsed document. ViewReader fills a WatchView
 * field by field, keeps every value it could read, and records only the first fault as the load's
 * one Failure. Watch_View_Text writes each table kind with its plot and screen, but writes only
 * the row entries that differ from a default ValueView; Save_Watch_View writes that text
 * atomically.
 */
#include "core/probe/watch_view.h"

#include <cmath>
#include <map>
#include <system_error>
#include <nlohmann/json.hpp>

#include "core/common/atomic_file.h"
#include "core/common/file_read.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text.h"
#include "core/probe/watch_messages.h"
#include "core/tables/var_format.h"

namespace sw48230 {
namespace {

using nlohmann::json;

// Written into every saved file. A file whose version is a larger integer, or not an integer at
// all, is refused; a file with no version is read as this one.
constexpr int File_Version = 1;
// Beyond that a plot would show a day's samples in one line.
constexpr int Most_Plot_Minutes = 24 * 60;

// Builds the one failure a load reports. The reason is also the message's single value.
// reason_text comes from a read failure and is 0 for the reasons ViewReader words itself.
Failure unreadable(const std::string& file, std::string reason, int reason_text = 0) {
  Failure failure;
  failure.file = file;
  failure.item = Failure::Item::File;
  failure.text = Msg_Watch_View_Unreadable;
  failure.values = {reason};
  failure.reason = std::move(reason);
  failure.reason_text = reason_text;
  failure.place = Failure::Place::After_File;
  return failure;
}

// Reads what it can of the file and names the first thing it could not.
class ViewReader {
 public:
  explicit ViewReader(WatchView& view) : view_(view) {}

  void read(const json& document) {
    // fault() returns void, so `return fault(...)` records the fault and ends the method.
    if (!document.is_object()) return fault("", "not an object");
    if (const auto version = document.find("version");
        version != document.end() && (!version->is_number_integer() || version->get<int>() > File_Version)) {
      // Nothing is read from such a file, so the load's view stays all defaults.
      return fault("version", "a later version of the program wrote it: " + version->dump());
    }
    // Each table is looked up by its kind's command name, so keys that name no table kind are
    // never read.
    for (const TableKind* kind : Table_Kinds()) {
      const auto table = document.find(kind->command_name);
      if (table == document.end()) continue;
      read_table(*table, kind->command_name, view_.table(*kind));
    }
  }

  const std::optional<std::string>& first_fault() const { return fault_; }

 private:
  // Later faults are dropped, so the failure names the first problem in the order the reader
  // visits items. An empty `where` (the document root) gives the bare text.
  void fault(const std::string& where, const std::string& what) {
    if (!fault_) fault_ = where.empty() ? what : where + ": " + what;
  }

  void read_table(const json& table, const std::string& where, TableWatchView& into) {
    // A table's bad part is skipped and its other parts are still read. A non-object "rows" is
    // reported, but "plot" and "screen" are still read.
    if (!table.is_object()) return fault(where, "not an object");
    if (const auto rows = table.find("rows"); rows != table.end()) {
      if (!rows->is_object()) {
        fault(where + ".rows", "not an object");
      } else {
        // into.rows[key] creates the entry before read_row checks it, so a row whose entry is not
        // an object still gets a default entry.
        for (const auto& [key, entry] : rows->items()) read_row(entry, where + ".rows." + key, into.rows[key]);
      }
    }
    if (const auto plot = table.find("plot"); plot != table.end()) read_plot(*plot, where + ".plot", into);
    if (const auto screen = table.find("screen"); screen != table.end()) {
      if (!screen->is_object()) return fault(where + ".screen", "not an object");
      for (const auto& [name, value] : screen->items()) {
        // Only string values are kept; any other value faults and leaves that setting out.
        if (value.is_string()) {
          into.screen[name] = value.get<std::string>();
        } else {
          fault(where + ".screen." + name, "not a text");
        }
      }
    }
  }

  void read_row(const json& entry, const std::string& where, ValueView& into) {
    // Each field is read on its own, so a bad scale does not stop the unit from being read. A
    // field that is absent keeps its default.
    if (!entry.is_object()) return fault(where, "not an object");
    read_name(entry, "format", where, Find_Value_Format, "no format", into.format);
    read_name(entry, "word_order", where, Find_Word_Order, "no word order", into.word_order);
    read_number(entry, "scale", where, into.scale);
    read_number(entry, "offset", where, into.offset);
    if (const auto unit = entry.find("unit"); unit != entry.end()) {
      if (unit->is_string()) {
        into.unit = unit->get<std::string>();
      } else {
        fault(where + ".unit", "not a text");
      }
    }
  }

  // A choice stored by its name, such as a format's "f32".
  template <class Choice>
  void read_name(const json& entry, const char* name, const std::string& where,
                 std::optional<Choice> (*find)(std::string_view), const char* fault_text, Choice& into) {
    const auto text = entry.find(name);
    if (text == entry.end()) return;
    // A non-string and an unknown name fault alike, with the raw JSON in the text. For example,
    // `where` "read.rows.389" with format 32 gives "read.rows.389.format: no format: 32".
    const std::optional<Choice> found = text->is_string() ? find(text->get<std::string>()) : std::nullopt;
    if (found) {
      into = *found;
    } else {
      fault(where + '.' + name, std::string(fault_text) + ": " + text->dump());
    }
  }

  void read_number(const json& entry, const char* name, const std::string& where, double& into) {
    const auto number = entry.find(name);
    if (number == entry.end()) return;
    // A number that is not finite as a double is refused like a non-number, and the field keeps
    // its value.
    if (number->is_number() && std::isfinite(number->get<double>())) {
      into = number->get<double>();
    } else {
      fault(where + '.' + name, "not a number: " + number->dump());
    }
  }

  void read_plot(const json& plot, const std::string& where, TableWatchView& into) {
    if (!plot.is_object()) return fault(where, "not an object");
    if (const auto minutes = plot.find("minutes"); minutes != plot.end()) {
      // The range is checked on the int64 value before get<int>, so a huge integer cannot be
      // narrowed. Zero, negatives, fractions and anything above 1440 fault and leave the default.
      if (minutes->is_number_integer() && minutes->get<std::int64_t>() >= 1 &&
          minutes->get<std::int64_t>() <= Most_Plot_Minutes) {
        into.plot_minutes = minutes->get<int>();
      } else {
        fault(where + ".minutes", "not from 1 to " + std::to_string(Most_Plot_Minutes) + ": " + minutes->dump());
      }
    }
    const auto lines = plot.find("lines");
    if (lines == plot.end()) return;
    if (!lines->is_array()) return fault(where + ".lines", "not a list");
    for (const json& line : *lines) {
      // For a line that is not an object, both iterators are end(), so the check below reports it.
      // Each bad line is skipped and the others are kept.
      const auto row = line.is_object() ? line.find("row") : line.end();
      const auto value = line.is_object() ? line.find("value") : line.end();
      if (row == line.end() || value == line.end() || !row->is_string() || !value->is_number_unsigned()) {
        fault(where + ".lines", "not a row and a value: " + line.dump());
        continue;
      }
      into.plot_lines.push_back({row->get<std::string>(), value->get<std::size_t>()});
    }
  }

  WatchView& view_;
  std::optional<std::string> fault_;
};

// An unchanged row gives an empty object, which Watch_View_Text then leaves out. Because of that,
// a saved file only grows with the rows the user actually changed.
json row_json(const ValueView& view) {
  const ValueView usual;
  json row = json::object();
  if (view.format != usual.format) row["format"] = Value_Format_Name(view.format);
  if (view.word_order != usual.word_order) row["word_order"] = Word_Order_Name(view.word_order);
  if (view.scale != usual.scale) row["scale"] = view.scale;
  if (view.offset != usual.offset) row["offset"] = view.offset;
  if (!view.unit.empty()) row["unit"] = view.unit;
  return row;
}

}  // namespace

const ValueView& TableWatchView::row(const std::string& key) const {
  // A single static default is shared by every row without an entry, so the returned reference
  // stays valid after the call.
  static const ValueView usual;
  const auto found = rows.find(key);
  return found == rows.end() ? usual : found->second;
}

// One key per row in row order, so keys[i] belongs to row i+1. Rows without a Cob-ID give "" and
// are not counted. A repeated key gets "#n": Cob-IDs "389", "", "389", "x" give "389", "",
// "389#2", "x".
std::vector<std::string> Watch_Row_Keys(const RequestsFile& file) {
  std::vector<std::string> keys;
  keys.reserve(file.rows.size());
  std::map<std::string, int> seen;
  for (const RequestsFile::Row& row : file.rows) {
    const std::string_view cob = trim_blanks(row[var_file::COB].value_or(""));
    if (cob.empty()) {
      keys.emplace_back();
      continue;
    }
    // "0389" and "389" are one Cob-ID, as the image takes them.
    const std::optional<std::int64_t> number = parse_int64(cob);
    std::string key = number ? std::to_string(*number) : std::string(cob);
    // Counts are kept per normalised key, so the third row with Cob-ID 389 gets "389#3".
    const int nth = ++seen[key];
    if (nth > 1) key += '#' + std::to_string(nth);
    keys.push_back(std::move(key));
  }
  return keys;
}

std::filesystem::path Watch_View_Path(const std::filesystem::path& project_dir) {
  return project_dir / Watch_View_File_Name;
}

WatchViewLoad Parse_Watch_View(std::string_view bytes, const std::string& file) {
  WatchViewLoad load;
  // Parses without exceptions. Bad JSON gives a discarded value, which leaves a default view with
  // a "not JSON" failure.
  const json document = json::parse(bytes, nullptr, false);
  if (document.is_discarded()) {
    load.failure = unreadable(file, "not JSON");
    return load;
  }
  ViewReader reader(load.view);
  reader.read(document);
  // The view keeps everything that was read even when a fault is reported.
  if (const auto& fault = reader.first_fault()) load.failure = unreadable(file, *fault);
  return load;
}

WatchViewLoad Load_Watch_View(const std::filesystem::path& project_dir) {
  const std::filesystem::path path = Watch_View_Path(project_dir);
  std::error_code error;
  // A project whose view was never saved.
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) return {};
  const Result<std::string> bytes = read_regular_file(path, Watch_View_Max_Bytes);
  if (!bytes) {
    WatchViewLoad load;
    load.failure = unreadable(path_to_utf8(path), bytes.failure().reason, bytes.failure().reason_text);
    return load;
  }
  return Parse_Watch_View(*bytes, path_to_utf8(path));
}

std::string Watch_View_Text(const WatchView& view) {
  // nlohmann::json objects keep their keys sorted, so tables and rows come out in key order
  // whatever the insertion order.
  json document = {{"version", File_Version}};
  for (const TableKind* kind : Table_Kinds()) {
    const TableWatchView& table = view.table(*kind);
    json rows = json::object();
    for (const auto& [key, row] : table.rows) {
      json entry = row_json(row);
      if (!entry.empty()) rows[key] = std::move(entry);
    }
    json lines = json::array();
    for (const PlotLine& line : table.plot_lines) lines.push_back({{"row", line.row}, {"value", line.value}});
    // Each table kind gets rows, plot and screen even when they are empty or default.
    document[kind->command_name] = {
        {"rows", rows},
        {"plot", {{"lines", lines}, {"minutes", table.plot_minutes}}},
        {"screen", table.screen},
    };
  }
  // Another program (an editor, a version control) may show it to a user.
  return document.dump(1, ' ', false, json::error_handler_t::replace) + '\n';
}

std::optional<Failure> Save_Watch_View(const std::filesystem::path& project_dir, const WatchView& view) {
  // Returns the write's failure, or nothing when the file was replaced.
  return write_file_atomically(Watch_View_Path(project_dir), Watch_View_Text(view));
}

}  // namespace sw48230
