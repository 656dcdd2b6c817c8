/*
 * Implements probe. It parses the options into ProbeArguments, loads and checks the project, turns
 * it into a probe plan and keeps the requests of the chosen table and rows. It then either sends
 * them once and prints a line per result with a summary, or JSON, or hands them with their
 * watch-view formats to the watch loop. A failed project check or plan stops before anything is
 * sent. Rows asked for that get no request are reported on err and turn an otherwise successful
 * exit into Exit_Failure.
 */
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/probe_output.h"
#include "cli/probe_watch.h"
#include "core/common/paths.h"
#include "core/commsettings/comm_settings.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/probe_plan.h"
#include "core/probe/probe_run.h"
#include "core/probe/watch_messages.h"
#include "core/probe/watch_series.h"
#include "core/probe/watch_view.h"
#include "core/project/project.h"
#include "core/project/project_checks.h"
#include "core/tables/csv_separator.h"
#include "core/tables/table_kind.h"

namespace sw48230::cli {
namespace {

// Beyond the rows of a table screen: a hand-made file can hold more, and
// the image takes them.
constexpr int Largest_Row = 100000;
// Upper bounds checked in parse_arguments; a value above one is a usage error, not clamped.
constexpr std::uint32_t Largest_Timeout_Ms = 65535;
constexpr int Largest_Parallel = 64;
constexpr int Largest_Interval_Ms = 3600000;  // an hour
constexpr int Largest_Count = 1000000000;

// Everything the command line says, checked in parse_arguments. The optional fields stay empty
// unless their option was given, so run_probe can fall back to the plan's timeout or the watch's
// defaults.
struct ProbeArguments {
  std::string project;
  const TableKind* table = nullptr;  // none: both tables
  std::set<int> rows;  // empty: every row
  std::optional<std::uint32_t> timeout_ms;
  int parallel = Default_Probe_Parallel;
  bool json = false;
  bool watch = false;
  std::optional<std::uint32_t> interval_ms;  // --watch: of the write rows
  std::optional<std::uint64_t> count;        // --watch: the rounds; none: until a signal
  std::optional<std::string> csv;            // --watch: the record's file
  bool replace = false;                      // --csv: an existing file may be replaced
  std::optional<CsvSeparator> separator;     // --csv: of the record
};

// A whole decimal number from `low` to `high`, nothing else.
std::optional<int> whole_number(std::string_view text, int low, int high) {
  // Accepts only text that is wholly digits within low..high. "5x", " 5", "+5" and "" are refused,
  // as is a number too large for int, which from_chars reports as out of range. With low 1 and
  // high 64, "8" gives 8 and "65" gives nothing.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Parses a --rows value into a set, so repeats and overlapping ranges merge and the rows come out
// sorted. "1,3,5-8" gives {1,3,5,6,7,8}. "5-3", "0", "1,,2", "1," and "3-" are all refused, the
// last three because an empty item or an empty text after the dash is no number.
Parsed<std::set<int>> row_list(std::string_view text) {
  std::set<int> rows;
  const auto bad = [&] {
    return UsageError{"--rows takes row numbers and ranges such as 1,3,5-8, not \"" + std::string(text) + '"'};
  };
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const std::size_t dash = item.find('-');
    const auto first = whole_number(item.substr(0, dash), 1, Largest_Row);
    // Without a dash the item is a single row, first and last the same. "1-2-3" fails because
    // "2-3" is not a whole number.
    const auto last = dash == std::string_view::npos ? first : whole_number(item.substr(dash + 1), 1, Largest_Row);
    if (!first || !last || *last < *first) return bad();
    for (int row = *first; row <= *last; ++row) rows.insert(row);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return rows;
}

// Reads the options in any order around the one project folder. Flags may repeat harmlessly,
// except --separator. A valued option takes the next argument as its value, and a later repeat of
// --interval, --count, --csv, --table, --rows, --timeout or --parallel overwrites the earlier one.
// The pairings with --watch and --csv are checked only after every argument is read, so "--csv f
// --watch" is accepted.
Parsed<ProbeArguments> parse_arguments(const std::vector<std::string>& args) {
  ProbeArguments parsed;
  bool have_project = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      parsed.json = true;
      continue;
    }
    if (arg == "--watch") {
      parsed.watch = true;
      continue;
    }
    if (arg == "--replace") {
      parsed.replace = true;
      continue;
    }
    if (arg == "--separator") {
      if (parsed.separator) return UsageError{"--separator given twice"};
      if (i + 1 == args.size()) return UsageError{"--separator needs comma or semicolon"};
      const std::string& name = args[++i];
      parsed.separator = Find_Csv_Separator(name);
      if (!parsed.separator) return UsageError{"--separator takes comma or semicolon, not \"" + name + "\""};
      continue;
    }
    if (arg == "--interval" || arg == "--count" || arg == "--csv") {
      if (i + 1 == args.size()) return UsageError{arg + " needs a value"};
      // The value is taken as it stands, so "--csv --json" names a file called --json rather than
      // setting --json.
      const std::string& value = args[++i];
      if (arg == "--csv") {
        if (value.empty()) return UsageError{"--csv needs a file name"};
        parsed.csv = value;
      } else if (arg == "--interval") {
        // The lower bound is the watch's shortest interval, so a shorter interval is a usage error
        // rather than silently raised.
        const auto ms = whole_number(value, static_cast<int>(Shortest_Watch_Interval_Ms), Largest_Interval_Ms);
        if (!ms) {
          return UsageError{"--interval takes milliseconds from " + std::to_string(Shortest_Watch_Interval_Ms) +
                            " to " + std::to_string(Largest_Interval_Ms) + ", not \"" + value + '"'};
        }
        parsed.interval_ms = static_cast<std::uint32_t>(*ms);
      } else {
        // --count 0 is refused. An unbounded watch is asked for by leaving --count out, which
        // run_probe passes on as zero rounds.
        const auto count = whole_number(value, 1, Largest_Count);
        if (!count) {
          return UsageError{"--count takes a number of rounds from 1 to " + std::to_string(Largest_Count) + ", not \"" +
                            value + '"'};
        }
        parsed.count = static_cast<std::uint64_t>(*count);
      }
      continue;
    }
    if (arg == "--table" || arg == "--rows" || arg == "--timeout" || arg == "--parallel") {
      if (i + 1 == args.size()) return UsageError{arg + " needs a value"};
      const std::string& value = args[++i];
      if (arg == "--table") {
        const TableKind* kind = Find_Table_Kind(value);
        // "both" is accepted where no table kind is found, and it leaves table null, which
        // run_probe reads as both tables.
        if (kind == nullptr && value != "both") {
          return UsageError{"--table takes read, write or both, not \"" + value + '"'};
        }
        parsed.table = kind;
      } else if (arg == "--rows") {
        auto rows = row_list(value);
        if (!rows) return rows.failure();
        parsed.rows = std::move(*rows);
      } else if (arg == "--timeout") {
        const auto ms = whole_number(value, 1, static_cast<int>(Largest_Timeout_Ms));
        if (!ms) {
          return UsageError{"--timeout takes milliseconds from 1 to " + std::to_string(Largest_Timeout_Ms) +
                            ", not \"" + value + '"'};
        }
        parsed.timeout_ms = static_cast<std::uint32_t>(*ms);
      } else {
        const auto count = whole_number(value, 1, Largest_Parallel);
        if (!count) {
          return UsageError{"--parallel takes a number from 1 to " + std::to_string(Largest_Parallel) + ", not \"" +
                            value + '"'};
        }
        parsed.parallel = *count;
      }
      continue;
    }
    // A lone "-" is taken as the project folder, not as an option.
    if (arg.size() > 1 && arg.front() == '-') return UsageError{"unknown option \"" + arg + '"'};
    if (have_project) return UsageError{"unexpected argument \"" + arg + '"'};
    parsed.project = arg;
    have_project = true;
  }
  if (!have_project) return UsageError{"a project folder is needed"};
  // Options that only mean something inside a watch or a record are refused on their own; e.g.
  // "probe DIR --count 5" or "probe DIR --watch --replace" is a usage error.
  if (!parsed.watch && (parsed.interval_ms || parsed.count || parsed.csv)) {
    return UsageError{"--interval, --count and --csv go with --watch"};
  }
  if (parsed.replace && !parsed.csv) return UsageError{"--replace goes with --csv"};
  if (parsed.separator && !parsed.csv) return UsageError{"--separator goes with --csv"};
  return parsed;
}

// Counts the results per status in a fixed order and names only the statuses that occur. Three
// results, two Ok and one Timeout, print "probed 3 rows:", then 2 and 1, each followed by its
// status name, joined by ", ".
void print_summary(const std::vector<ProbeResult>& results, std::ostream& out) {
  // Happens when the filters keep no request, e.g. --rows naming only rows the device does not
  // send.
  if (results.empty()) {
    out << "no rows to probe\n";
    return;
  }
  out << "probed " << results.size() << (results.size() == 1 ? " row:" : " rows:");
  const char* separator = " ";
  for (const ProbeStatus status : {ProbeStatus::Ok, ProbeStatus::Exception, ProbeStatus::Timeout, ProbeStatus::Refused,
                                   ProbeStatus::Unreachable, ProbeStatus::Error}) {
    std::size_t count = 0;
    for (const ProbeResult& result : results) count += result.status == status ? 1 : 0;
    if (count == 0) continue;
    out << separator << count << ' ' << Probe_Status_Name(status);
    separator = ", ";
  }
  out << '\n';
}

}  // namespace

CommandExit run_probe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Parsed<ProbeArguments> parsed = parse_arguments(args);
  if (!parsed) return parsed.failure();
  const ProbeArguments& arguments = *parsed;
  // A path that is not a folder was already reported on err and gives Exit_Failure here, not
  // Exit_Usage as history and restore give.
  const auto folder = project_folder_argument({arguments.project}, err);
  if (!folder) return folder.failure();
  if (!*folder) return Exit_Failure;
  const std::filesystem::path& dir = **folder;
  const std::string& project = arguments.project;

  // The device gets a project only after these checks, and a row they
  // refuse would be probed as something the user did not mean.
  const Project loaded = Load_Project(dir);
  const std::vector<ProjectCheckFailure> failures = Check_Project(loaded, English_Messages(), false);
  if (!failures.empty()) {
    for (const ProjectCheckFailure& failure : failures) err << Located_Text(failure.file, failure.text) << '\n';
    const std::size_t count = failures.size();
    err << "sw48230-cli: " << project << ": " << count << (count == 1 ? " check fails" : " checks fail")
        << "; nothing is probed\n";
    return Exit_Failure;
  }

  // The loop below takes plan->rows[i] as the facts of plan->requests[i], so the two stay paired
  // by index.
  Result<ProbePlan> plan = Make_Probe_Plan(loaded);
  if (!plan) {
    err << "sw48230-cli: cannot probe " << project << ": " << Failure_Message(English_Messages(), plan.failure())
        << '\n';
    return Exit_Failure;
  }

  std::vector<ProbeRequest> requests;
  std::vector<ProbeRowFacts> facts;
  std::set<int> rows_found;
  // A request is kept when it matches the --table and the --rows set, where either was given. Both
  // vectors are pushed for each kept index so they stay aligned. The plan's own entries are moved
  // out and must not be read from plan afterwards.
  for (std::size_t i = 0; i < plan->requests.size(); ++i) {
    ProbeRequest& request = plan->requests[i];
    if (arguments.table != nullptr && request.table != arguments.table) continue;
    if (!arguments.rows.empty() && !arguments.rows.contains(request.row)) continue;
    rows_found.insert(request.row);
    requests.push_back(std::move(request));
    facts.push_back(std::move(plan->rows[i]));
  }
  // A row named by --rows without a request is reported, yet the other rows are still probed. With
  // --table read --rows 4, where row 4 is only in the write table, row 4 is reported as missing.
  bool rows_missing = false;
  for (const int row : arguments.rows) {
    if (rows_found.contains(row)) continue;
    err << "sw48230-cli: row " << row << ": the device sends no request for it (no such row, or it is disabled)\n";
    rows_missing = true;
  }

  ProbeOptions options;
  // A --timeout replaces the plan's timeout for every request.
  options.timeout_ms = arguments.timeout_ms.value_or(plan->timeout_ms);
  options.parallel = arguments.parallel;
  if (arguments.watch) {
    WatchCommand watch;
    watch.options.timeout_ms = options.timeout_ms;
    watch.options.parallel = options.parallel;
    watch.options.write_interval_ms = arguments.interval_ms.value_or(Default_Write_Watch_Interval_Ms);
    // Without --count this becomes 0 rounds, the case the field's comment calls running until a
    // signal.
    watch.options.rounds = arguments.count.value_or(0);
    // A view that cannot be read leaves the values as they come; the watch
    // goes on, as on the screens.
    const WatchViewLoad view = Load_Watch_View(dir);
    if (view.failure) err << "sw48230-cli: " << Failure_Message(English_Messages(), *view.failure) << '\n';
    for (std::size_t i = 0; i < requests.size(); ++i) {
      // The watch-view entry is found by the request's table and the row's key, not by its row
      // number.
      const ValueView& shown = view.view.table(*requests[i].table).row(facts[i].key);
      // A row that Lone_Last_Register flags, given its register kind, quantity and shown format,
      // gets a warning with its table's command name, its row and the quantity filled into the
      // message. The row is still watched.
      if (Lone_Last_Register(Reads_Registers(requests[i]), requests[i].quantity, shown.format)) {
        err << "sw48230-cli: " << requests[i].table->command_name << " row " << requests[i].row << ": "
            << Fill_Placeholders(English_Messages().text(Msg_Watch_Lone_Register),
                                 {std::to_string(requests[i].quantity)})
            << '\n';
      }
      // This line copies requests[i] before the next line moves it away, so the two lines must
      // keep this order.
      watch.requests.push_back({requests[i], facts[i].poll_ms});
      watch.rows.push_back({std::move(requests[i]), std::move(facts[i]), shown});
    }
    if (arguments.csv) watch.csv = path_from_utf8(*arguments.csv);
    watch.replace = arguments.replace;
    watch.separator = arguments.separator.value_or(CsvSeparator::Comma);
    watch.json = arguments.json;
    const int code = Run_Watch_Command(watch, out, err);
    // Missing rows turn only a success into Exit_Failure; the watch's own failure code passes
    // through unchanged.
    return rows_missing && code == Exit_Success ? Exit_Failure : code;
  }
  ProbeStop stop;
  const std::vector<ProbeResult> results = Run_Probe(requests, options, stop);

  // Exit_Success needs every asked-for row found and every result ok; an empty result list with no
  // missing rows counts as success.
  bool all_ok = !rows_missing;
  for (const ProbeResult& result : results) all_ok = all_ok && result.ok();
  if (arguments.json) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ProbeResult& result : results) rows.push_back(probe_json_row(result));
    // The JSON is a single line: an object whose "rows" array holds one entry per result, in
    // result order.
    out << nlohmann::json{{"rows", rows}}.dump() << '\n';
  } else {
    for (const ProbeResult& result : results) print_probe_line(result, out);
    // The summary follows the per-row lines, so a script can read the rows and skip the last line.
    print_summary(results, out);
  }
  out.flush();
  return all_ok ? Exit_Success : Exit_Failure;
}

}  // namespace sw48230::cli
