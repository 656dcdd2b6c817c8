#include "core/probe/watch_record.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"

namespace sw48230 {
namespace {

// A field as spreadsheets read it: quoted when it holds a comma, a quote or
// a line break, its quotes doubled.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string Watch_Time_Text(WallTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
  return Local_Time_Text(time) + fraction;
}

std::string Exception_Text(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(code));
  std::string result = text;
  if (const auto name = Modbus_Exception_Name(code)) result += ' ' + std::string(*name);
  return result;
}

std::filesystem::path Propose_Record_File(const std::filesystem::path& project_dir,
                                          const std::filesystem::path& table_file, WallTime now) {
  std::filesystem::path folder = project_dir / Records_Folder_Name;
  std::error_code error;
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
    const auto type = std::filesystem::symlink_status(path, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
  };
  std::filesystem::path proposed = folder / path_from_utf8(stem + ".csv");
  for (int second = 2; taken(proposed); ++second) {
    proposed = folder / path_from_utf8(stem + '-' + std::to_string(second) + ".csv");
  }
  return proposed;
}

WatchRecord::WatchRecord(OutputFile file, std::vector<std::string> cob_ids)
    : file_(std::move(file)), cob_ids_(std::move(cob_ids)) {
  file_.write(std::string(Watch_Record_Header) + '\n');
  file_.publish();
}

void WatchRecord::write(const WatchAnswer& answer) {
  const ProbeResult& result = answer.result;
  std::string line = Watch_Time_Text(answer.at);
  line += ',';
  line += result.table->command_name;
  line += ',' + std::to_string(result.row) + ',';
  if (answer.index < cob_ids_.size()) line += csv_field(cob_ids_[answer.index]);
  line += ',';
  line += Probe_Status_Name(result.status);
  line += ',';
  if (result.ok()) line += std::to_string(result.round_trip_ms);
  line += ',';
  if (result.status == ProbeStatus::Exception) {
    line += Exception_Text(result.exception_code);
  } else if (!result.ok()) {
    line += csv_field(Reason_Text(English_Messages(), {result.reason_text, result.reason}));
  }
  for (const std::uint16_t value : result.values) line += ',' + std::to_string(value);
  if (result.values.empty()) line += ',';
  line += '\n';
  file_.write(line);
}

}  // namespace sw48230
