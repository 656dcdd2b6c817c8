#pragma once

// How the probe command writes one result, for the one-shot probe and the
// watch alike.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "core/probe/probe_request.h"

namespace sw48230::cli {

// The result's reason in English, as the command-line tool says it on every
// platform.
std::string Probe_Reason_Text(const ProbeResult& result);

// 'read row 3: ok 12 ms: 17 0 65535', 'read row 4: exception 02 Illegal
// Data Address', 'write row 1: refused: Connection refused'.
void print_probe_line(const ProbeResult& result, std::ostream& out);

// {"table", "row", "status"} and the values and "ms", the "exception" and its
// "name", or the "reason".
nlohmann::json probe_json_row(const ProbeResult& result);

}  // namespace sw48230::cli
