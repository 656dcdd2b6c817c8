/*
 * Tests the row checks that run before a request table is saved. Controllo_Dati returns the first
 * RowFailure (row, column, message number, detail) for a table kind and a TableContext, or nothing
 * when every row passes. Check_Rows lists the failures, at most one per row or only the first, and
 * accepts either an on-screen RequestTable or a RequestsFile. The read and write tables share most
 * checks but report them under different message numbers, and the context decides which columns
 * are checked at all. A randomized test requires a file and the table loaded from it to yield the
 * same failures.
 */
#include "core/tables/request_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>

#include "core/i18n/message_table.h"

namespace sw48230 {
namespace {

// A row that passes every check of both tables on any device type.
void good_row(RequestTable& table, int row) {
  // Cells for columns 1 onward, in column order; column 0 is left as the table holds it. The
  // Cob-ID 385 fits 11 bits, and the Type text is one that both tables accept.
  const std::vector<std::string> cells = {
      "Y", "385", "CAN 2.0A (11 bits)", "192.168.0.11", "502", "1", "Holding Register", "0", "4", "1000", "0", "Y", ""};
  for (int col = 1; col < RequestTable::ColCount; ++col)
    table.cell(row, col) = cells[static_cast<std::size_t>(col - 1)];
}

using Change = std::function<void(RequestTable&)>;

// One scenario: the change applied to a good table, and the first failure expected from each of
// the two tables under the given context.
struct Case {
  const char* name;
  TableContext context;
  Change change;
  std::optional<RowFailure> read;   // first failure on the read table
  std::optional<RowFailure> write;  // first failure on the write table
};

// The first field selects the hardware. With 0, the Cob-ID limit follows the second field (0 gives
// 2047, 1 gives 536870911), and Enable, port and poll time are not checked. With 1, the row's own
// CAN type cell sets the limit.
constexpr TableContext Jumper_11{0, 0, 502};
constexpr TableContext Jumper_29{0, 1, 502};
constexpr TableContext Dip_Switch{1, 0, 502};

const auto none = std::nullopt;

// Each case changes a table whose row 1 passes every check.
void expect_first_failures(std::span<const Case> cases) {
  // Row 1 starts good, so only the change can make it fail; both tables are checked on the same
  // cells.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestTable table;
    good_row(table, 1);
    c.change(table);
    EXPECT_EQ(Controllo_Dati(Read_Requests(), table, c.context), c.read);
    EXPECT_EQ(Controllo_Dati(Write_Requests(), table, c.context), c.write);
  }
}

TEST(RequestChecks, FirstFailurePerTable) {
  // Hexadecimal Cob-IDs are accepted after 0x or $. On hardware type 1 the row's CAN type cell
  // must name a known type, case and blanks aside, even when the project is 29-bit; on type 0 that
  // cell is ignored.
  const Case cases[] = {
      {"good row", Dip_Switch, [](RequestTable&) {}, none, none},
      {"11-bit limit", Jumper_11, [](RequestTable& t) { t.cell(1, Col_COB) = "2047"; }, none, none},
      {"11-bit hex", Jumper_11, [](RequestTable& t) { t.cell(1, Col_COB) = "0x7FF"; }, none, none},
      {"11-bit over", Jumper_11, [](RequestTable& t) { t.cell(1, Col_COB) = "2048"; }, RowFailure{1, Col_COB, 381, ""},
       RowFailure{1, Col_COB, 447, ""}},
      {"29-bit project", Jumper_29, [](RequestTable& t) { t.cell(1, Col_COB) = "536870911"; }, none, none},
      {"29-bit over", Jumper_29, [](RequestTable& t) { t.cell(1, Col_COB) = "536870912"; },
       RowFailure{1, Col_COB, 382, ""}, RowFailure{1, Col_COB, 448, ""}},
      {"jumper ignores the CAN type cell", Jumper_11, [](RequestTable& t) { t.cell(1, Col_CAN_Type) = ""; }, none,
       none},
      {"row CAN type empty, even for a 29-bit project", TableContext{1, 1, 502},
       [](RequestTable& t) { t.cell(1, Col_CAN_Type) = " "; }, RowFailure{1, Col_CAN_Type, 383, ""},
       RowFailure{1, Col_CAN_Type, 449, ""}},
      {"row CAN type unknown", Dip_Switch, [](RequestTable& t) { t.cell(1, Col_CAN_Type) = "CAN 2.0C"; },
       RowFailure{1, Col_CAN_Type, 384, ""}, RowFailure{1, Col_CAN_Type, 450, ""}},
      {"row CAN type 29 bits, any case", Dip_Switch,
       [](RequestTable& t) {
         // The trimmed, case-insensitive match selects the 29-bit limit, so the largest 29-bit
         // Cob-ID passes when written with a $ prefix.
         t.cell(1, Col_CAN_Type) = " can 2.0b (29 BITS) ";
         t.cell(1, Col_COB) = "$1FFFFFFF";
       },
       none, none},
      {"disabled row not checked", Dip_Switch,
       [](RequestTable& t) {
         // On hardware type 1 a row whose Enable is N is skipped entirely, so even an oversized
         // Cob-ID goes unreported.
         t.cell(1, Col_Enable) = "N";
         t.cell(1, Col_COB) = "99999999999";
       },
       none, none},
      {"enable is only meaningful for dip-switch hardware", Jumper_11,
       [](RequestTable& t) {
         // On hardware type 0 Enable is ignored, and the row is checked as if enabled.
         t.cell(1, Col_Enable) = "N";
         t.cell(1, Col_COB) = "4000";
       },
       RowFailure{1, Col_COB, 381, ""}, RowFailure{1, Col_COB, 447, ""}},
      {"enable trimmed and upper-cased", Dip_Switch,
       [](RequestTable& t) {
         // Enable is trimmed and upper-cased before comparing, so this row counts as enabled and
         // the negative Cob-ID fails.
         t.cell(1, Col_Enable) = " y ";
         t.cell(1, Col_COB) = "-1";
       },
       RowFailure{1, Col_COB, 381, ""}, RowFailure{1, Col_COB, 447, ""}},
      {"bad address", Dip_Switch, [](RequestTable& t) { t.cell(1, Col_IP) = "1.2.3"; }, RowFailure{1, Col_IP, 385, ""},
       RowFailure{1, Col_IP, 451, ""}},
      {"port on dip-switch hardware", Dip_Switch, [](RequestTable& t) { t.cell(1, Col_Port) = "65536"; },
       RowFailure{1, Col_Port, 386, ""}, RowFailure{1, Col_Port, 452, ""}},
      {"port hidden on jumper hardware", Jumper_11, [](RequestTable& t) { t.cell(1, Col_Port) = ""; }, none, none},
      {"slave id", Jumper_11, [](RequestTable& t) { t.cell(1, Col_ID_Modbus) = "256"; },
       RowFailure{1, Col_ID_Modbus, 387, ""}, RowFailure{1, Col_ID_Modbus, 453, ""}},
      {"type missing", Jumper_11, [](RequestTable& t) { t.cell(1, Col_Type) = ""; }, RowFailure{1, Col_Type, 388, ""},
       RowFailure{1, Col_Type, 454, ""}},
      {"input types are read-only", Jumper_11, [](RequestTable& t) { t.cell(1, Col_Type) = "Input Register"; }, none,
       RowFailure{1, Col_Type, 454, ""}},
      {"address", Jumper_11, [](RequestTable& t) { t.cell(1, Col_Address) = "65536"; },
       RowFailure{1, Col_Address, 389, ""}, RowFailure{1, Col_Address, 455, ""}},
      {"64 coils", Jumper_11,
       [](RequestTable& t) {
         // The type text matches in any case. For this type 64 points is the largest count
         // accepted, and 65 is the first refused.
         t.cell(1, Col_Type) = "coil status";
         t.cell(1, Col_NPoint) = "64";
       },
       none, none},
      {"65 coils", Jumper_11,
       [](RequestTable& t) {
         t.cell(1, Col_Type) = "Coil Status";
         t.cell(1, Col_NPoint) = "65";
       },
       RowFailure{1, Col_NPoint, 390, ""}, RowFailure{1, Col_NPoint, 456, ""}},
      {"0 points", Jumper_11, [](RequestTable& t) { t.cell(1, Col_NPoint) = "0"; }, RowFailure{1, Col_NPoint, 391, ""},
       RowFailure{1, Col_NPoint, 457, ""}},
      {"5 registers", Jumper_11, [](RequestTable& t) { t.cell(1, Col_NPoint) = "5"; },
       RowFailure{1, Col_NPoint, 391, ""}, RowFailure{1, Col_NPoint, 457, ""}},
      {"poll time on dip-switch hardware", Dip_Switch, [](RequestTable& t) { t.cell(1, Col_Poll_Time) = "0"; },
       RowFailure{1, Col_Poll_Time, 392, ""}, none},
      {"poll time not checked on jumper hardware", Jumper_11, [](RequestTable& t) { t.cell(1, Col_Poll_Time) = "0"; },
       none, none},
      {"max error", Dip_Switch, [](RequestTable& t) { t.cell(1, Col_Max_Error) = "100000001"; },
       RowFailure{1, Col_Max_Error, 393, ""}, none},
      {"checks in their order", Dip_Switch,
       [](RequestTable& t) {
         // Both cells are wrong, but only the address failure is reported, since the checks run in
         // a fixed order and stop at the first.
         t.cell(1, Col_ID_Modbus) = "x";
         t.cell(1, Col_IP) = "x";
       },
       RowFailure{1, Col_IP, 385, ""}, RowFailure{1, Col_IP, 451, ""}},
      {"a row without a Cob-ID before a row in use fails first", Jumper_11,
       [](RequestTable& t) {
         // A blank Cob-ID on row 2, with row 3 in use, is reported as a gap at row 2, ahead of row
         // 3's own slave id failure.
         t.cell(2, Col_COB) = " ";
         good_row(t, 3);
         t.cell(3, Col_ID_Modbus) = "300";
       },
       RowFailure{2, Col_COB, Msg_Row_Gap, ""}, RowFailure{2, Col_COB, Msg_Row_Gap, ""}},
      {"also when the row in use below is disabled", Dip_Switch,
       [](RequestTable& t) {
         // A Cob-ID cell that is merely non-empty marks row 7 as in use even though the row is
         // disabled, so rows 2 to 6 form a gap.
         t.cell(7, Col_COB) = "x";
         t.cell(7, Col_Enable) = "N";
       },
       RowFailure{2, Col_COB, Msg_Row_Gap, ""}, RowFailure{2, Col_COB, Msg_Row_Gap, ""}},
      {"empty rows after the last request are no gap", Jumper_11, [](RequestTable& t) { t.cell(2, Col_COB) = " "; },
       none, none},
  };
  expect_first_failures(cases);
}

TEST(RequestChecks, AllFailuresAreListedOnePerRow) {
  RequestTable table;
  for (int row = 1; row <= 4; ++row) good_row(table, row);
  // Row 1 fails on both its Cob-ID and its point count, but only the first failure is listed for
  // the row, followed by row 3's negative address. With first_only true the list stops after row
  // 1.
  table.cell(1, Col_COB) = "5000";
  table.cell(1, Col_NPoint) = "9";
  table.cell(3, Col_Address) = "-2";
  const std::vector<RowFailure> failures = Check_Rows(Read_Requests(), table, Jumper_11, false);
  EXPECT_EQ(failures, (std::vector<RowFailure>{{1, Col_COB, 381, ""}, {3, Col_Address, 389, ""}}));
  EXPECT_EQ(Check_Rows(Read_Requests(), table, Jumper_11, true), (std::vector<RowFailure>{{1, Col_COB, 381, ""}}));
}

TEST(RequestChecks, AGapIsListedOnceAndTheWriteChecksGoOn) {
  RequestTable table;
  good_row(table, 1);
  good_row(table, 4);
  good_row(table, 6);
  table.cell(4, Col_Address) = "-2";
  table.cell(6, Col_Address) = "-2";
  // Rows 2, 3 and 5 are empty, yet the gap is listed once, at its first row. The read table stops
  // there, while the write table goes on to report rows 4 and 6.
  EXPECT_EQ(Check_Rows(Read_Requests(), table, Jumper_11, false),
            (std::vector<RowFailure>{{2, Col_COB, Msg_Row_Gap, ""}}));
  EXPECT_EQ(
      Check_Rows(Write_Requests(), table, Jumper_11, false),
      (std::vector<RowFailure>{{2, Col_COB, Msg_Row_Gap, ""}, {4, Col_Address, 455, ""}, {6, Col_Address, 455, ""}}));
}

// A value the file cannot hold fails in every row in use, disabled rows
// included since they are saved too, before the checks of the values.
TEST(RequestChecks, ValuesTheFileCannotHold) {
  // Each string is one character over its limit. The mnemonic limit is the larger one, so too_long
  // still passes in the mnemonic but fails in any other column, with the detail naming that
  // column's limit.
  const std::string too_long(Value_Max_Characters + 1, 'x');
  const std::string too_long_mnemonic(Mnemonic_Max_Characters + 1, 'x');
  const Case cases[] = {
      {"escape in a mnemonic", Jumper_11, [](RequestTable& t) { t.cell(1, Col_Mnemonic) = "pump\x1B[0m"; },
       RowFailure{1, Col_Mnemonic, Msg_Row_Character, "U+001B"},
       RowFailure{1, Col_Mnemonic, Msg_Row_Character, "U+001B"}},
      {"disabled row", Dip_Switch,
       [](RequestTable& t) {
         t.cell(1, Col_Enable) = "N";
         t.cell(1, Col_COB) = "bad\x01";
       },
       RowFailure{1, Col_COB, Msg_Row_Character, "U+0001"}, RowFailure{1, Col_COB, Msg_Row_Character, "U+0001"}},
      {"hidden column on jumper hardware", Jumper_11,
       [](RequestTable& t) { t.cell(1, Col_Poll_Time) = "\xEF\xBF\xBE"; },
       RowFailure{1, Col_Poll_Time, Msg_Row_Character, "U+FFFE"},
       RowFailure{1, Col_Poll_Time, Msg_Row_Character, "U+FFFE"}},
      {"inside the address", Jumper_11,
       [](RequestTable& t) {
         // The form feed sits inside the text, where trimming cannot remove it, so it is reported
         // as a character with its code point.
         t.cell(1, Col_IP) =
             "192.1\x0C"
             "68.0.11";
       },
       RowFailure{1, Col_IP, Msg_Row_Character, "U+000C"}, RowFailure{1, Col_IP, Msg_Row_Character, "U+000C"}},
      // The address bytes are saved trimmed: blanks and control characters
      // around them never reach the file, and the address check speaks.
      {"around an address byte", Jumper_11, [](RequestTable& t) { t.cell(1, Col_IP) = "192.168.0.11\x1B"; },
       RowFailure{1, Col_IP, 385, ""}, RowFailure{1, Col_IP, 451, ""}},
      {"a long mnemonic", Dip_Switch, [&](RequestTable& t) { t.cell(1, Col_Mnemonic) = too_long; }, none, none},
      {"a mnemonic too long", Dip_Switch, [&](RequestTable& t) { t.cell(1, Col_Mnemonic) = too_long_mnemonic; },
       RowFailure{1, Col_Mnemonic, Msg_Row_Value_Too_Long, "255"},
       RowFailure{1, Col_Mnemonic, Msg_Row_Value_Too_Long, "255"}},
      {"before the checks of the values", Jumper_11,
       [&](RequestTable& t) {
         // The length failure in Type wins over the Cob-ID range failure, because storage checks
         // come before value checks.
         t.cell(1, Col_COB) = "5000";
         t.cell(1, Col_Type) = too_long;
       },
       RowFailure{1, Col_Type, Msg_Row_Value_Too_Long, "40"}, RowFailure{1, Col_Type, Msg_Row_Value_Too_Long, "40"}},
      {"rows after the last request are not saved", Jumper_11,
       [&](RequestTable& t) { t.cell(2, Col_Mnemonic) = "\x01" + too_long; }, none, none},
  };
  expect_first_failures(cases);
}

// The error box names the row and the column by its title in the user's
// language, as the texts of the other checks do.
TEST(RequestChecks, FailureTexts) {
  // Each text gives the row, then the column's title for the table kind, then the message;
  // character and length failures append their detail.
  const MessageTable& messages = English_Messages();
  EXPECT_EQ(Failure_Message(messages, Read_Requests(), {3, Col_COB, 381, ""}),
            "Error row 3!! Cob-ID must be between 0 and 2047");
  EXPECT_EQ(Failure_Message(messages, Write_Requests(), {7, Col_IP, Msg_Row_Character, "U+001B"}),
            "Error row 7!! Slave IP Address holds a character that a project file cannot store: U+001B");
  EXPECT_EQ(Failure_Message(messages, Read_Requests(), {2, Col_Mnemonic, Msg_Row_Value_Too_Long, "255"}),
            "Error row 2!! Mnemonic is longer than 255 characters");
}

// A build checks the rows where the file holds them; what it finds must be
// what the screen finds in the table it loads from the same file: rows
// lacking attributes, addresses and types that load otherwise, gaps, rows
// beyond the table's last one.
TEST(RequestChecks, AFileIsCheckedAsItsScreenLoadsIt) {
  using Value = std::optional<std::string>;
  // An empty optional leaves the attribute out of the row, which is not the same as an empty text.
  const Value missing;
  // Per attribute, a value that passes first, then values that fail, fall
  // back or sit at a limit; `missing` for a row without the attribute.
  const std::array<std::vector<Value>, Row_Attribute_Count> values = {{
      {"Y", missing, "N", " y ", ""},                                                                // Enable
      {"385", missing, "", " ", "2047", "2048", "0x7FF", "536870912", "-1", "1\x01"},                // COB
      {CAN_Type_11_Bits, missing, CAN_Type_29_Bits, "can 2.0b (29 BITS)", "", "other"},              // CAN_Type
      {"192", missing, " 10 ", "256", "", "1.2"},                                                     // IP_Add_B1
      {"168", missing, "", "x"},                                                                      // IP_Add_B2
      {"0", missing, "1.2", " 7"},                                                                    // IP_Add_B3
      {"11", missing, "-1", ""},                                                                      // IP_Add_B4
      {"502", missing, "65536", ""},                                                                  // Port
      {"1", missing, "255", "256"},                                                                   // ID_Modbus
      {"3", missing, "0", "1", "2", "4", "9", " 1", "x"},                                             // Type
      {"0", missing, "65535", "65536", ""},                                                           // Address_Word
      {"4", missing, "1", "5", "64", "65", "0"},                                                      // Quantity
      {"100", missing, "0", "100000001", ""},                                                         // PollTime
      {"0", missing, "3", "-1"},                                                                      // MaxError
      {"N", missing, "Y", ""},                                                                        // Swap
      {"pump", missing, "", std::string(Mnemonic_Max_Characters + 1, 'm'), "\x1B", "caf\xC3\xA9", "\xFF"},  // Mnemonic
  }};
  // A fixed seed makes every round reproducible, so a failure can be traced by its round number.
  std::mt19937 random(48230);
  // The passing value is returned when the draw is 1, 2 or 3, three times in four. Otherwise any
  // choice, the passing one included, is drawn uniformly.
  const auto pick = [&](const std::vector<Value>& choices) -> const Value& {
    // Mostly the passing value, so that the later checks are reached too.
    if (std::uniform_int_distribution<int>(0, 3)(random) != 0) return choices.front();
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
  };
  // Builds a file row from one pick per attribute; texts holds the strings the row is built from
  // until the Row is constructed.
  const auto random_row = [&] {
    RequestsFile::Row::Values row;
    std::array<std::string, Row_Attribute_Count> texts;
    for (std::size_t i = 0; i < Row_Attribute_Count; ++i) {
      if (const Value& value = pick(values[i])) {
        texts[i] = *value;
        row[i] = texts[i];
      }
    }
    return RequestsFile::Row(row);
  };
  for (int round = 0; round < 120; ++round) {
    RequestsFile file;
    file.name = "var.xml";
    // A full table and one row more, now and then.
    const int rows = round % 40 == 0 ? RequestTable::Data_Rows + 1 : std::uniform_int_distribution<int>(0, 6)(random);
    for (int row = 0; row < rows; ++row) file.rows.push_back(random_row());
    for (const TableKind* kind : Table_Kinds()) {
      for (const TableContext& context : {Jumper_11, Jumper_29, Dip_Switch}) {
        SCOPED_TRACE("round " + std::to_string(round) + ", " + kind->file_name + ", device type " +
                     std::to_string(context.Hard_Type) + ", CAN type " + std::to_string(context.Type_Can));
        RequestTable table;
        // Loading must succeed for every generated file, so the comparison below always has a
        // table to check.
        ASSERT_TRUE(Load_Requests(*kind, file, context, table));
        for (const bool first_only : {false, true}) {
          // Both modes must agree: the full list with one failure per row, and the first failure
          // alone.
          EXPECT_EQ(Check_Rows(*kind, file, context, first_only), Check_Rows(*kind, table, context, first_only));
        }
      }
    }
  }
}

// A fresh table has no row in use, so neither table reports a gap or any row failure.
TEST(RequestChecks, AnEmptyTablePasses) {
  const RequestTable table;
  EXPECT_EQ(Controllo_Dati(Read_Requests(), table, Dip_Switch), std::nullopt);
  EXPECT_EQ(Controllo_Dati(Write_Requests(), table, Dip_Switch), std::nullopt);
}

}  // namespace
}  // namespace sw48230
