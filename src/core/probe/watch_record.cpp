#include "core/probe/watch_record.h"

#include <chrono>
#include <cstdio>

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

WatchRecord::WatchRecord(const std::filesystem::path& file, std::vector<std::string> cob_ids)
    : out_(file, std::ios::binary | std::ios::trunc), cob_ids_(std::move(cob_ids)) {
  out_ << Watch_Record_Header << '\n';
  out_.flush();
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
    line += csv_field(result.reason);
  }
  for (const std::uint16_t value : result.values) line += ',' + std::to_string(value);
  if (result.values.empty()) line += ',';
  out_ << line << '\n';
  // Line by line, so that a run killed mid-way leaves a readable file.
  out_.flush();
}

}  // namespace sw48230
