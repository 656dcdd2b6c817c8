/*
 * Turns one ProbeResult into either a text line or a JSON object. Both switch on the status in the
 * same way: values and round-trip time when Ok, the exception code when Exception, and an English
 * reason for any other status. Probe_Reason_Text is shared by both forms, so the line and the JSON
 * give the same wording for a failure.
 */
#include "cli/probe_output.h"

#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/watch_record.h"

namespace sw48230::cli {

std::string Probe_Reason_Text(const ProbeResult& result) {
  return Reason_Text(English_Messages(), {result.reason_text, result.reason});
}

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
      out << ": " << Probe_Reason_Text(result);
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
      // The name is added only when Modbus_Exception_Name knows the code; an unknown code still
      // gets its numeric "exception" field.
      if (const auto name = Modbus_Exception_Name(result.exception_code)) row["name"] = *name;
      break;
    default:
      row["reason"] = Probe_Reason_Text(result);
      break;
  }
  return row;
}

}  // namespace sw48230::cli
