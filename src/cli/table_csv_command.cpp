// export and import: a request table to and from CSV for spreadsheets.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli/command.h"
#include "core/app/user_output.h"
#include "core/common/paths.h"
#include "core/commsettings/comm_settings.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/review_messages.h"
#include "core/project/history_messages.h"
#include "core/project/project.h"
#include "core/tables/csv_separator.h"
#include "core/tables/request_csv.h"
#include "core/tables/request_file.h"
#include "core/tables/table_kind.h"

namespace sw48230::cli {
namespace {

// What table_arguments hands to export and import: the project folder, the table kind (set
// whenever parsing succeeds), the CSV file if one was named, and the export-only choices.
struct TableArguments {
  std::filesystem::path project;
  const TableKind* kind = nullptr;
  std::optional<std::string> file;
  bool replace = false;  // export: FILE may be an existing file, which is replaced
  // export: commas unless asked, so that scripts written before the choice
  // keep their files.
  CsvSeparator separator = CsvSeparator::Comma;
};

// PROJECT_DIR --table read|write [FILE], the options anywhere; --replace
// and --separator only for an export, --replace with a FILE.
// No arguments when the project is not a folder, which is reported on `err`.
Parsed<std::optional<TableArguments>> table_arguments(const std::vector<std::string>& args, bool file_required,
                                                      bool exporting, std::ostream& err) {
  // Each argument that is not a recognised option is positional. The first is the project folder
  // and a second is the CSV file; with three or more, no file is split off and all of them go to
  // project_folder_argument.
  std::vector<std::string> positional;
  const TableKind* kind = nullptr;
  bool replace = false;
  // Left unset until given, so that a second --separator can be caught; it becomes Comma only at
  // the end.
  std::optional<CsvSeparator> separator;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // For an import, --replace and --separator are not recognised here, so they fall through as
    // positional arguments.
    if (exporting && args[i] == "--replace") {
      replace = true;
      continue;
    }
    if (exporting && args[i] == "--separator") {
      if (separator) return UsageError{"--separator given twice"};
      if (i + 1 == args.size()) return UsageError{"--separator needs comma or semicolon"};
      // The option's value is the next argument; ++i consumes it so the loop does not read it
      // again as positional.
      const std::string& name = args[++i];
      separator = Find_Csv_Separator(name);
      if (!separator) return UsageError{"--separator takes comma or semicolon, not \"" + name + "\""};
      continue;
    }
    if (args[i] != "--table") {
      positional.push_back(args[i]);
      continue;
    }
    if (kind != nullptr) return UsageError{"--table given twice"};
    if (i + 1 == args.size()) return UsageError{"--table needs read or write"};
    const std::string& name = args[++i];
    kind = Find_Table_Kind(name);
    if (kind == nullptr) return UsageError{"--table takes read or write, not \"" + name + "\""};
  }
  // --table is the only option that is always required; 'proj a.csv' without it fails here even
  // though a file is present.
  if (kind == nullptr) return UsageError{"--table read|write is needed"};
  // positional still holds the project too, so a size of 2 means project plus FILE; file_required
  // is true only for import.
  if (file_required && positional.size() < 2) return UsageError{"a CSV file is needed"};
  // Without a FILE the export goes to out, so there is no file for --replace to replace.
  if (replace && positional.size() < 2) return UsageError{"--replace goes with a FILE"};
  std::optional<std::string> file;
  if (positional.size() == 2) {
    file = positional.back();
    positional.pop_back();
  }
  const auto project = project_folder_argument(positional, err);
  if (!project) return project.failure();
  // An empty optional, not a usage error: the problem was already reported on err, and the caller
  // just exits with failure.
  if (!*project) return std::optional<TableArguments>();
  return std::optional<TableArguments>(
      TableArguments{**project, kind, file, replace, separator.value_or(CsvSeparator::Comma)});
}

}  // namespace

CommandExit run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The file is optional and the export-only options are parsed.
  const auto parsed = table_arguments(args, false, true, err);
  if (!parsed) return parsed.failure();
  const std::optional<TableArguments>& arguments = *parsed;
  if (!arguments) return Exit_Failure;
  const TableKind& kind = *arguments->kind;
  RequestTable table;
  // Only the settings and this table count: the other table is not read.
  const TableContext context = Read_Table_Context(Read_ParGen_File(ParGen_Path(arguments->project)));
  const Result<RequestLoad> loaded =
      Load_Requests(kind, Read_Requests_File(Table_Path(arguments->project, kind)), context, table);
  if (!loaded) {
    err << "sw48230-cli: "
        << Failure_Message(English_Messages(), Cannot_Be_Read(kind.file_name, Reason_Of(loaded.failure()))) << '\n';
    return Exit_Failure;
  }
  // Only a warning: the rows beyond RequestTable::Data_Rows are not in the table, and the export
  // goes on with the rest.
  if (loaded->rows_left_out > 0) {
    err << "sw48230-cli: " << kind.file_name << ": " << loaded->rows_left_out << " rows beyond row "
        << RequestTable::Data_Rows << " are left out\n";
  }
  const std::string csv = Export_Csv(kind, table, arguments->separator);
  if (!arguments->file) {
    out << csv;
    out.flush();
    // The exit code comes from the stream's state after the flush, so a failed write to out gives
    // Exit_Failure.
    return out ? Exit_Success : Exit_Failure;
  }
  // Without --replace, an existing FILE is handled with Keep rather than Replace.
  const auto existing = arguments->replace ? OutputFile::Existing::Replace : OutputFile::Existing::Keep;
  if (const auto failure = Write_User_Output(path_from_utf8(*arguments->file), csv, existing)) {
    print_output_failure(*failure, err);
    return Exit_Failure;
  }
  return Exit_Success;
}

CommandExit run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The FILE is required, and --replace and --separator are not parsed as options.
  const auto parsed = table_arguments(args, true, false, err);
  if (!parsed) return parsed.failure();
  const std::optional<TableArguments>& arguments = *parsed;
  if (!arguments) return Exit_Failure;
  const TableKind& kind = *arguments->kind;
  // Only the settings count for an import: the table is replaced as a whole.
  const TableContext context = Read_Table_Context(Read_ParGen_File(ParGen_Path(arguments->project)));
  const CsvImport imported = Import_Csv_File(kind, path_from_utf8(*arguments->file), context, CsvImportFor::File);
  // Every failure is listed on out, each one located in the CSV file, and nothing is saved. One
  // bad row is enough to leave the table file as it was.
  if (!imported.ok()) {
    for (const CsvFailure& failure : imported.failures) {
      out << Located_Text(*arguments->file, Failure_Message(English_Messages(), failure)) << '\n';
    }
    out.flush();
    err << "sw48230-cli: " << *arguments->file << ": nothing imported, " << kind.file_name << " is unchanged\n";
    return Exit_Failure;
  }
  if (const auto failure = Save_Table(arguments->project, kind, imported.table, std::chrono::system_clock::now())) {
    // These three failures are printed as whole messages. Any other failure is a failed write of
    // the table file and is phrased with that file's name.
    if (failure->text == Msg_History_Not_Kept || failure->text == Msg_Project_Busy ||
        failure->text == Msg_Project_Not_Locked) {
      // The table file itself was never tried: the history or the lock says why.
      err << "sw48230-cli: " << Failure_Message(English_Messages(), *failure) << '\n';
    } else {
      err << "sw48230-cli: " << kind.file_name
          << ": cannot be written: " << Reason_Text(English_Messages(), Reason_Of(*failure)) << '\n';
    }
    return Exit_Failure;
  }
  // A CSV with no requests still saves an empty table and counts as success.
  if (imported.requests == 0) {
    out << kind.file_name << ": emptied, " << *arguments->file << " holds no requests\n";
    return Exit_Success;
  }
  // "request" in the singular only for exactly one, for example "1 request imported".
  out << kind.file_name << ": " << imported.requests << (imported.requests == 1 ? " request" : " requests")
      << " imported from " << *arguments->file << '\n';
  return Exit_Success;
}

}  // namespace sw48230::cli
