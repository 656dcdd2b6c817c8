#pragma once

// A dip-switch project whose rows go to a local test server unless a row
// says otherwise; the project's time-out is short so that the tests stay
// fast. The base of the probe's and the watch's command tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/commsettings/comm_settings.h"
#include "support/modbus_test_server.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"

namespace sw48230::test {

// The unit id the server never answers.
inline constexpr int Silent_Unit = 9;

class ProbeProjectTest : public ::testing::Test {
 protected:
  using Rows = std::vector<TableRow>;

  ProbeProjectTest() {
    std::filesystem::create_directory(project_);
    CommSettings settings;
    settings.Device_Type = Device_Type_Dip_Switch;
    settings.Time_Out = "200";
    write_file(project_ / "ParGen.xml", ParGen_Document(settings));
  }

  TableRow at_server(TableRow row) const {
    return row.set("IP_Add_B1", "127")
        .set("IP_Add_B2", "0")
        .set("IP_Add_B3", "0")
        .set("IP_Add_B4", "1")
        .set("Port", std::to_string(server_.port()));
  }
  void write(const char* name, const Rows& rows) { write_file(project_ / name, table_document(rows)); }

  const ModbusTestServer server_{{"127.0.0.1"}, ServerBehaviour{.silent_unit = Silent_Unit}};
  TempDir temp_;
  std::filesystem::path project_ = temp_ / "project";
};

}  // namespace sw48230::test
