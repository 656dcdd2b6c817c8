/*
 * Tests for building a probe plan from a project written to a temporary directory: settings go to
 * ParGen.xml, read rows to var.xml and write rows to var2.xml. Each plan is made by Load_Project
 * followed by Make_Probe_Plan, or via With_Table for a table edited on screen but not saved. The
 * checks cover the request list, the project timeout, the per-row facts a watch uses, and the
 * failures the image build reports with file, row and attribute.
 */
#include "core/probe/probe_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commsettings/comm_settings.h"
#include "core/project/project.h"
#include "core/tables/request_file.h"
#include "core/tables/request_table.h"
#include "core/tables/table_kind.h"
#include "support/failure_of.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

using test::screen_row;
using test::setting_row;
using test::TableRow;
using Rows = std::vector<TableRow>;

class ProbePlanTest : public ::testing::Test {
 protected:
  // Device type, port and timeout are written as the settings' string fields; the defaults 502 and
  // 250 are the port and timeout the dip-switch test expects for rows without a port of their own.
  void write_settings(int device_type, const std::string& port = "502", const std::string& time_out = "250") {
    CommSettings settings;
    settings.Device_Type = device_type;
    settings.Port = port;
    settings.Time_Out = time_out;
    test::write_file(dir_ / "ParGen.xml", ParGen_Document(settings));
  }
  // Each call overwrites the named file, so a test can rewrite var.xml and plan again.
  void write(const char* name, const Rows& rows) { test::write_file(dir_ / name, test::table_document(rows)); }

  // The project is reloaded from disk on every call, so files written or removed after an earlier
  // plan are seen.
  Result<ProbePlan> plan() const { return Make_Probe_Plan(Load_Project(dir_.path())); }

  test::TempDir dir_;
};

// Arguments follow the brace order of ProbeRequest: table, row, address, port, unit, function,
// start, quantity.
ProbeRequest request(const TableKind* table, int row, std::string address, std::uint16_t port, std::uint8_t unit,
                     std::uint8_t function, std::uint16_t start, std::uint16_t quantity) {
  return {table, row, std::move(address), port, unit, function, start, quantity};
}

// Expected requests name their table through these pointers to the read and write table kinds.
const TableKind* const Read = &Read_Requests();
const TableKind* const Write = &Write_Requests();

// On dip-switch hardware the disabled row 2 is skipped, and row 1 keeps its own port 1502 and unit
// 7. Row 3's "$10" becomes start 16, and row 4, with Port erased, falls back to 502. Write rows
// are probed as reads: Type 0 gives function 1, an unset Type gives 3, and Type 7 gives 0.
TEST_F(ProbePlanTest, DipSwitchProjectProbesTheEnabledRowsWithTheirOwnPortsAndWritesAsReadBacks) {
  write_settings(Device_Type_Dip_Switch);
  write("var.xml", Rows{
                       screen_row().set("IP_Add_B4", "21").set("Port", "1502").set("ID_Modbus", "7"),
                       screen_row().set("Enable", "N"),
                       screen_row().set("Type", "0").set("Address_Word", "$10").set("Quantity", "64"),
                       screen_row().set("Type", "3").set("Quantity", "4").erase("Port"),
                   });
  write("var2.xml", Rows{
                        setting_row().set("Type", "0").set("Quantity", "1"),
                        setting_row().set("Type", "0").set("Quantity", "16"),
                        setting_row().set("Quantity", "1"),
                        setting_row().set("Quantity", "4").set("Address_Word", "40"),
                        setting_row().set("Type", "7"),
                    });
  const Result<ProbePlan> probe = plan();
  ASSERT_TRUE(probe) << test::english(probe.failure());
  EXPECT_EQ(probe->timeout_ms, 250u);
  EXPECT_EQ(probe->requests, (std::vector<ProbeRequest>{
                                 request(Read, 1, "192.168.0.21", 1502, 7, 3, 7, 1),
                                 request(Read, 3, "192.168.0.11", 502, 1, 1, 16, 64),
                                 request(Read, 4, "192.168.0.11", 502, 1, 4, 7, 4),
                                 request(Write, 1, "192.168.0.11", 502, 1, 1, 7, 1),
                                 request(Write, 2, "192.168.0.11", 502, 1, 1, 7, 16),
                                 request(Write, 3, "192.168.0.11", 502, 1, 3, 7, 1),
                                 request(Write, 4, "192.168.0.11", 502, 1, 3, 40, 4),
                                 // A type the image cannot compile keeps no function.
                                 request(Write, 5, "192.168.0.11", 502, 1, 0, 7, 1),
                             }));
}

// On jumper hardware the disabled row 2 is still probed, and row 1's Port 9999 gives way to the
// project port 1502. Rows keep file order even though COB 900 precedes COB 100.
TEST_F(ProbePlanTest, JumperProjectProbesEveryRowInFileOrderOnTheProjectPort) {
  write_settings(Device_Type_Jumper, "1502", "300");
  write("var.xml", Rows{
                       screen_row().set("COB", "900").set("Type", "1").set("Port", "9999"),
                       screen_row().set("COB", "100").set("Enable", "N").set("Quantity", "2"),
                   });
  write("var2.xml", Rows{setting_row().set("Type", "0").set("Quantity", "8"), setting_row()});
  const Result<ProbePlan> probe = plan();
  ASSERT_TRUE(probe) << test::english(probe.failure());
  EXPECT_EQ(probe->timeout_ms, 300u);
  EXPECT_EQ(probe->requests, (std::vector<ProbeRequest>{
                                 request(Read, 1, "192.168.0.11", 1502, 1, 2, 7, 1),
                                 request(Read, 2, "192.168.0.11", 1502, 1, 3, 7, 2),
                                 request(Write, 1, "192.168.0.11", 1502, 1, 1, 7, 8),
                                 request(Write, 2, "192.168.0.11", 1502, 1, 3, 7, 1),
                             }));
}

// A watch names each request by its row's Cob-ID and Mnemonic, polls it at
// the row's Poll Time (a write row has none) and finds its view by the row's
// key: a second row of the same Cob-ID has a key of its own.
TEST_F(ProbePlanTest, EachRequestCarriesItsRowsCobIdPollTimeAndSwap) {
  // Each device type lists the facts of the three read rows and then the write row, in request
  // order.
  struct Case {
    int device_type;
    std::vector<ProbeRowFacts> expected;
  };
  // COB 389 is 0x185. The 29-bit row pads to eight hex digits on dip-switch hardware only.
  // PollTime "x" reads as 0, and "0389" repeats COB 389, so its key becomes "389#2".
  const Case cases[] = {
      {Device_Type_Dip_Switch,
       {{"0x185", 250, true, 389, "Level", "389"},
        {"0x00000186", 0, false, 390, "", "390"},
        {"0x185", 100, false, 389, "Other", "389#2"},
        {"0x007", 0, true, 7, "Out", "7"}}},
      // The hardware of bank.bin swaps no bytes.
      {Device_Type_Jumper,
       {{"0x185", 250, false, 389, "Level", "389"},
        {"0x186", 0, false, 390, "", "390"},
        {"0x185", 100, false, 389, "Other", "389#2"},
        {"0x007", 0, false, 7, "Out", "7"}}},
  };
  for (const Case& c : cases) {
    // The same directory is rewritten for each case, and plan() rereads it.
    write_settings(c.device_type);
    write("var.xml",
          Rows{
              screen_row().set("COB", "389").set("PollTime", "250").set("Swap", "Y").set("Mnemonic", "Level"),
              screen_row().set("COB", "390").set("CAN_Type", CAN_Type_29_Bits).set("PollTime", "x").set("Swap", "N"),
              screen_row().set("COB", "0389").set("PollTime", "100").set("Swap", "N").set("Mnemonic", "Other"),
          });
    write("var2.xml",
          Rows{setting_row().set("COB", "7").set("PollTime", "500").set("Swap", "Y").set("Mnemonic", "Out")});
    const Result<ProbePlan> probe = plan();
    ASSERT_TRUE(probe) << test::english(probe.failure());
    // rows runs parallel to requests, one entry per request.
    ASSERT_EQ(probe->rows.size(), probe->requests.size());
    ASSERT_EQ(probe->rows.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(probe->rows[i].cob_id, c.expected[i].cob_id) << c.device_type << " request " << i;
      EXPECT_EQ(probe->rows[i].poll_ms, c.expected[i].poll_ms) << c.device_type << " request " << i;
      EXPECT_EQ(probe->rows[i].swap, c.expected[i].swap) << c.device_type << " request " << i;
      EXPECT_EQ(probe->rows[i].cob, c.expected[i].cob) << c.device_type << " request " << i;
      EXPECT_EQ(probe->rows[i].mnemonic, c.expected[i].mnemonic) << c.device_type << " request " << i;
      EXPECT_EQ(probe->rows[i].key, c.expected[i].key) << c.device_type << " request " << i;
    }
  }
}

TEST_F(ProbePlanTest, WhatTheImageBuildRefusesGivesNoRequests) {
  write_settings(Device_Type_Dip_Switch);
  // Row 2's empty IP_Add_B3 fails the whole plan rather than dropping only that row.
  write("var.xml", Rows{screen_row(), screen_row().set("IP_Add_B3", "")});
  Result<ProbePlan> probe = plan();
  ASSERT_FALSE(probe);
  EXPECT_EQ(test::english(probe.failure()), "var.xml, row 2: attribute IP_Add_B3 is not a number: \"\"");

  // Jumper hardware needs readable settings as well.
  std::filesystem::remove(dir_ / "ParGen.xml");
  // var.xml now holds one valid row, so the only failure left is the missing settings file.
  write("var.xml", Rows{screen_row()});
  probe = plan();
  ASSERT_FALSE(probe);
  EXPECT_EQ(test::english(probe.failure()), "ParGen.xml is missing");
}

TEST_F(ProbePlanTest, ScreenRowsNotSavedYetAreProbedAsTheyStand) {
  write_settings(Device_Type_Dip_Switch);
  write("var.xml", Rows{screen_row(), screen_row()});
  write("var2.xml", Rows{setting_row().set("Type", "0")});

  // The screen as the user left it: row 1 changed, row 2 disabled, row 3
  // added, nothing saved.
  const TableContext context = Read_Table_Context(Read_ParGen_File(dir_ / "ParGen.xml"));
  // The table is loaded with the context read from ParGen.xml, as the screen does, before cells
  // are changed in memory.
  RequestTable table;
  ASSERT_TRUE(Load_Requests(Read_Requests(), Read_Requests_File(dir_ / "var.xml"), context, table));
  table.cell(1, Col_IP) = "10.0.0.5";
  table.cell(1, Col_Address) = "40";
  table.cell(2, Col_Enable) = "N";
  // Row 3, blank in the file, is filled cell by cell with display strings, such as "Input
  // Register" for function 4.
  table.cell(3, Col_Enable) = "Y";
  table.cell(3, Col_COB) = "300";
  table.cell(3, Col_CAN_Type) = "CAN 2.0A (11 bits)";
  table.cell(3, Col_IP) = "10.0.0.6";
  table.cell(3, Col_Port) = "1502";
  table.cell(3, Col_ID_Modbus) = "2";
  table.cell(3, Col_Type) = "Input Register";
  table.cell(3, Col_Address) = "0";
  table.cell(3, Col_NPoint) = "2";
  // With_Table swaps only the read table for the edited one, so the write request still comes from
  // var2.xml.
  const Result<ProbePlan> probe = Make_Probe_Plan(With_Table(Load_Project(dir_.path()), Read_Requests(), table));
  ASSERT_TRUE(probe) << test::english(probe.failure());
  EXPECT_EQ(probe->requests, (std::vector<ProbeRequest>{
                                 request(Read, 1, "10.0.0.5", 502, 1, 3, 40, 1),
                                 request(Read, 3, "10.0.0.6", 1502, 2, 4, 0, 2),
                                 request(Write, 1, "192.168.0.11", 502, 1, 1, 7, 1),
                             }));

  // What the build refuses in a screen's rows names the table's file and
  // the row, as for the file.
  table.cell(3, Col_Address) = "x";
  const Result<ProbePlan> broken = Make_Probe_Plan(With_Table(Load_Project(dir_.path()), Read_Requests(), table));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.failure().file, "var.xml");
  EXPECT_EQ(broken.failure().row, 3);
  // The failure names the file attribute Address_Word, not the screen column Col_Address.
  EXPECT_EQ(broken.failure().name, "Address_Word");
}

}  // namespace
}  // namespace sw48230
