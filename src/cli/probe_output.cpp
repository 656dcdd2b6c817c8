#include "cli/probe_output.h"

#include "core/probe/watch_record.h"

namespace sw48230::cli {

void print_probe_line(const ProbeResult& result, std::ostream& out) {
  out << result.table->command_name << " row " << result.row << ": " << Probe_Status_Name(result.status);
  switch (result.status) {
    case ProbeStatus::Ok:
      out << ' ' << result.round_trip_ms << " ms:";
      for (const std::uint16_t value : result.values) out << ' ' << value;
      break;
    case ProbeStatus::Exception:
      out << ' ' << Exception_Text(result.exception_code);
      break;
    default:
      out << ": " << result.reason;
      break;
  }
  out << '\n';
}

nlohmann::json probe_json_row(const ProbeResult& result) {
  nlohmann::json row = {
      {"table", result.table->command_name},
      {"row", result.row},
      {"status", Probe_Status_Name(result.status)},
  };
  switch (result.status) {
    case ProbeStatus::Ok:
      row["values"] = result.values;
      row["ms"] = result.round_trip_ms;
      break;
    case ProbeStatus::Exception:
      row["exception"] = result.exception_code;
      if (const auto name = Modbus_Exception_Name(result.exception_code)) row["name"] = *name;
      break;
    default:
      row["reason"] = result.reason;
      break;
  }
  return row;
}

}  // namespace sw48230::cli
