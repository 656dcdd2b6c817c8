/*
 * Validates the rows of a request table, taken either from the editing grid or from a loaded file,
 * and turns a failure into its message text. Each row in use first passes check_storable, which
 * tests whether its values can be stored. Unless the row is disabled on dip-switch hardware, it
 * then passes check_row, which returns the first failing field as a message offset and a column.
 * check_rows first finds a gap, an unused row with a used row below it, then reports the gap and
 * checks each used row. The public Check_Rows overloads differ only in how they tell a row's use
 * and get its cells.
 */
#include "core/tables/request_checks.h"

#include <algorithm>

#include "core/common/failure.h"
#include "core/common/number_text.h"
#include "core/common/text.h"
#include "core/commsettings/device_type.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/tables/row_editing.h"

namespace sw48230 {
namespace {

// Offsets of the check messages from the table's "Error row " message.
enum CheckMessage : int {
  // These values are added to kind.msg_error_row, so each one must match the position of its
  // message after that one.
  Cob_11_Bits = 1,
  Cob_29_Bits = 2,
  CAN_Type_Empty = 3,
  CAN_Type_Invalid = 4,
  Slave_IP = 5,
  Port_Range = 6,
  Slave_ID = 7,
  Type_Missing = 8,
  Address_Range = 9,
  NPoint_Bits = 10,
  NPoint_Registers = 11,
  Poll_Time_Range = 12,
  Max_Error_Range = 13,
};

// A failed check: its message offset and the column of the cell it is about.
struct FailedCheck {
  CheckMessage message;
  int column;
};

bool in_range(std::string_view text, std::int64_t low, std::int64_t high) {
  // -1 is given to to_int32 as its fallback; since every lower bound here is 0 or 1, that fallback
  // fails every range.
  const std::int32_t value = to_int32(text, -1);
  return value >= low && value <= high;
}

// The row's first failing check, none when it passes.
std::optional<FailedCheck> check_row(const TableKind& kind, const RowCells& cells, const TableContext& context) {
  const auto cell = [&](int col) { return cells[static_cast<std::size_t>(col)]; };

  // On jumper hardware the CAN type cell is never read; the context's Type_Can alone decides
  // whether the 29-bit range applies.
  bool extended = context.Type_Can != 0;
  if (context.Hard_Type != Device_Type_Jumper) {
    const std::string_view can_type = trim_blanks(cell(Col_CAN_Type));
    if (can_type.empty()) return FailedCheck{CAN_Type_Empty, Col_CAN_Type};
    extended = equals_ignoring_ascii_case(can_type, CAN_Type_29_Bits);
    if (!extended && !equals_ignoring_ascii_case(can_type, CAN_Type_11_Bits)) {
      return FailedCheck{CAN_Type_Invalid, Col_CAN_Type};
    }
  }
  // 11-bit COBs range over 0 to 2047 and 29-bit ones over 0 to 0x1FFFFFFF; e.g. 2048 on an 11-bit
  // row fails with Cob_11_Bits.
  if (extended ? !in_range(cell(Col_COB), 0, 0x1FFFFFFF) : !in_range(cell(Col_COB), 0, 2047)) {
    return FailedCheck{extended ? Cob_29_Bits : Cob_11_Bits, Col_COB};
  }
  // A true result from Check_IP means the address is at fault.
  if (Check_IP(cell(Col_IP))) return FailedCheck{Slave_IP, Col_IP};
  if (context.Hard_Type == Device_Type_Dip_Switch && !in_range(cell(Col_Port), 0, 65535))
    return FailedCheck{Port_Range, Col_Port};
  if (!in_range(cell(Col_ID_Modbus), 0, 255)) return FailedCheck{Slave_ID, Col_ID_Modbus};

  const std::optional<std::size_t> type = Type_Code_Of(kind, cell(Col_Type));
  if (!type) return FailedCheck{Type_Missing, Col_Type};
  const std::size_t code = *type;

  if (!in_range(cell(Col_Address), 0, 65535)) return FailedCheck{Address_Range, Col_Address};
  // Types that count bits take 1 to 64 points and the others 1 to 4; e.g. 5 points on a register
  // type fail with NPoint_Registers.
  if (kind.type_counts_bits[code] ? !in_range(cell(Col_NPoint), 1, 64) : !in_range(cell(Col_NPoint), 1, 4)) {
    return FailedCheck{kind.type_counts_bits[code] ? NPoint_Bits : NPoint_Registers, Col_NPoint};
  }
  // Poll time and error count are checked only for kinds that ask for it, and only on dip-switch
  // hardware.
  if (kind.checks_poll_time && context.Hard_Type == Device_Type_Dip_Switch) {
    if (!in_range(cell(Col_Poll_Time), 1, 100000000)) return FailedCheck{Poll_Time_Range, Col_Poll_Time};
    if (!in_range(cell(Col_Max_Error), 0, 100000000)) return FailedCheck{Max_Error_Range, Col_Max_Error};
  }
  return std::nullopt;
}

std::optional<RowFailure> check_storable(const TableKind& kind, const RowCells& cells, int row) {
  std::string type;
  // `type` is only a buffer that Values_Of_Cells fills; nothing here reads it.
  const RowValues values = Values_Of_Cells(kind, cells, type);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const auto fault = Check_Stored_Value(values[i], i)) {
      const bool too_long = fault->kind == ValueFault::Kind::Too_Long;
      // Only a too-long value has its own message; a fault of any other kind is reported as a
      // character fault. Attribute_Column turns the value index into the grid column.
      return RowFailure{row, Attribute_Column(i), too_long ? Msg_Row_Value_Too_Long : Msg_Row_Character, fault->detail};
    }
  }
  return std::nullopt;
}

std::optional<RowFailure> check_in_use(const TableKind& kind, const RowCells& cells, const TableContext& context,
                                       int row) {
  // Storability is checked before the enable test, so it applies to disabled rows too.
  if (auto failure = check_storable(kind, cells, row)) return failure;
  // Only dip-switch hardware knows disabled rows.
  if (context.Hard_Type == Device_Type_Dip_Switch && !Is_Ticked(cells[Col_Enable])) return std::nullopt;
  if (const auto failed = check_row(kind, cells, context)) {
    return RowFailure{row, failed->column, kind.msg_error_row + failed->message, ""};
  }
  return std::nullopt;
}

// The visit of Check_Rows over `rows` rows, `in_use(row)` telling whether a
// row is in use and `cells_of(row)` giving its cells; the rows after them
// are not in use.
template <typename InUse, typename CellsOf>
std::vector<RowFailure> check_rows(const TableKind& kind, int rows, const InUse& in_use, const CellsOf& cells_of,
                                   const TableContext& context, bool first_only) {
  // The first row not in use with a row in use somewhere below it.
  int gap = 0;
  // Trace: used rows 1 and 2, row 3 unused, row 4 used gives first_unused 3, and then gap 3.
  // Unused rows at the end never set a gap, and the scan stops once one is found.
  int first_unused = 0;
  for (int row = 1; row <= rows && gap == 0; ++row) {
    if (!in_use(row)) {
      if (first_unused == 0) first_unused = row;
    } else if (first_unused != 0) {
      gap = first_unused;
    }
  }
  std::vector<RowFailure> failures;
  for (int row = 1; row <= rows; ++row) {
    if (!in_use(row)) {
      if (row == gap) {
        // A gap is reported at the gap row's COB column.
        failures.push_back({row, Col_COB, Msg_Row_Gap, ""});
        if (first_only) break;
      }
      // For kinds with gap_ends_checks, the first unused row ends the checks, whether or not it is
      // the gap.
      if (kind.gap_ends_checks) break;
      continue;
    }
    if (auto failure = check_in_use(kind, cells_of(row), context, row)) {
      failures.push_back(std::move(*failure));
      if (first_only) break;
    }
  }
  return failures;
}

}  // namespace

std::optional<RowFailure> Check_Storable(const TableKind& kind, const RequestTable& table, int row) {
  return check_storable(kind, Table_Row_Cells(table, row), row);
}

std::optional<RowFailure> Check_Row(const TableKind& kind, const RequestTable& table, const TableContext& context,
                                    int row) {
  return check_in_use(kind, Table_Row_Cells(table, row), context, row);
}

std::vector<RowFailure> Check_Rows(const TableKind& kind, const RequestTable& table, const TableContext& context,
                                   bool first_only) {
  return check_rows(
      kind, RequestTable::Data_Rows, [&](int row) { return table.Row_In_Use(row); },
      [&](int row) { return Table_Row_Cells(table, row); }, context, first_only);
}

std::vector<RowFailure> Check_Rows(const TableKind& kind, const RequestsFile& file, const TableContext& context,
                                   bool first_only) {
  // A file that failed to load gives no row failures.
  if (file.failure) return {};
  const RowAttributes fallbacks = Load_Fallbacks(kind, context);
  std::string address;
  // Rows past Data_Rows are not checked, and a shorter file simply has fewer rows.
  const int rows = static_cast<int>(std::min(file.rows.size(), static_cast<std::size_t>(RequestTable::Data_Rows)));
  const auto file_row = [&](int row) -> const RequestsFile::Row& { return file.rows[static_cast<std::size_t>(row - 1)]; };
  // A row without a Cob-ID loads with an empty one.
  const auto in_use = [&](int row) { return !trim_blanks(file_row(row)[var_file::COB].value_or("")).empty(); };
  return check_rows(
      kind, rows, in_use, [&](int row) { return Loaded_Cells(kind, fallbacks, file_row(row), address); }, context,
      first_only);
}

std::optional<RowFailure> Controllo_Dati(const TableKind& kind, const RequestTable& table,
                                         const TableContext& context) {
  // first_only holds the list to at most one failure.
  const std::vector<RowFailure> failures = Check_Rows(kind, table, context, true);
  if (failures.empty()) return std::nullopt;
  return failures.front();
}

std::string Failure_Message(const MessageTable& messages, const TableKind& kind, const RowFailure& failure) {
  // The column's title is found at the kind's first title index plus the column number.
  const std::string& column_title = messages.text(kind.msg_first_column_title + failure.column);
  return Row_Text(messages, kind.msg_error_row, failure.row,
                  Fill_Placeholders(messages.text(failure.message), {column_title, failure.detail}));
}

}  // namespace sw48230
