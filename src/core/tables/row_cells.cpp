/*
 * Maps one request row between the table's cells and the file's attribute values, all as string
 * views that borrow from the table, a value array or a caller's string. Cells_Of_Values is the
 * load direction and Values_Of_Cells the save direction; both split or join the address through
 * the same dotted form that Address_Bytes reads. The caller's `address` or `type` string must
 * outlive the views returned with it.
 */
#include "core/tables/row_cells.h"

#include "core/common/number_text.h"
#include "core/common/text.h"

namespace sw48230 {

RowCells Table_Row_Cells(const RequestTable& table, int row) {
  RowCells cells;
  // The views point into the table's own strings, so the table must not change while the cells are
  // used; Col_Number is skipped and stays an empty view.
  for (int col = Col_Enable; col < RequestTable::ColCount; ++col) cells[static_cast<std::size_t>(col)] = table.cell(row, col);
  return cells;
}

RowCells Cells_Of_Values(const TableKind& kind, const RowValues& values, std::string& address) {
  namespace attr = var_file;
  // Cleared first so a reused string holds only this row's address; empty bytes still get their
  // dots, so four empty bytes give "...".
  address.clear();
  for (std::size_t i = attr::IP_Add_B1; i <= attr::IP_Add_B4; ++i) {
    if (i != attr::IP_Add_B1) address += '.';
    address += values[i];
  }
  // A value to_int32 cannot read becomes -1, which falls outside the list like any negative or too
  // large code: with three type texts, code 2 picks the third and code 3 leaves the cell empty.
  const std::int32_t type = to_int32(values[attr::Type], -1);
  RowCells cells;
  cells[Col_Enable] = values[attr::Enable];
  cells[Col_COB] = values[attr::COB];
  cells[Col_CAN_Type] = values[attr::CAN_Type];
  cells[Col_IP] = address;
  cells[Col_Port] = values[attr::Port];
  cells[Col_ID_Modbus] = values[attr::ID_Modbus];
  cells[Col_Type] = type >= 0 && type < static_cast<std::int32_t>(kind.type_texts.size())
                        ? std::string_view(kind.type_texts[static_cast<std::size_t>(type)])
                        : std::string_view();
  cells[Col_Address] = values[attr::Address_Word];
  cells[Col_NPoint] = values[attr::Quantity];
  cells[Col_Poll_Time] = values[attr::PollTime];
  cells[Col_Max_Error] = values[attr::MaxError];
  cells[Col_Swap] = values[attr::Swap];
  cells[Col_Mnemonic] = values[attr::Mnemonic];
  return cells;
}

RowValues Values_Of_Cells(const TableKind& kind, const RowCells& cells, std::string& type) {
  namespace attr = var_file;
  // A text found in the kind's list is saved as its code, whose decimal text lives in `type` for
  // the returned value to view.
  if (const auto code = Type_Code_Of(kind, cells[Col_Type])) {
    type = std::to_string(*code);
  } else {
    // Only a row that was not checked can hold another text.
    type = to_upper_ascii(trim_blanks(cells[Col_Type]));
  }
  const auto bytes = Address_Bytes(cells[Col_IP]);
  return {cells[Col_Enable], cells[Col_COB],     cells[Col_CAN_Type],  bytes[0],
          bytes[1],          bytes[2],           bytes[3],             cells[Col_Port],
          cells[Col_ID_Modbus], type,            cells[Col_Address],   cells[Col_NPoint],
          cells[Col_Poll_Time], cells[Col_Max_Error], cells[Col_Swap], cells[Col_Mnemonic]};
}

std::array<std::string_view, 4> Address_Bytes(std::string_view address) {
  std::array<std::string_view, 4> bytes;
  std::string_view rest = trim_blanks(address);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = rest.find('.');
    // With fewer than three dots the loop goes on and only the first bytes are filled: "10.5"
    // gives "10", "", "" and then "5" as the fourth byte.
    if (dot == std::string_view::npos) continue;  // the byte stays empty, the rest unchanged
    bytes[i] = trim_blanks(rest.substr(0, dot));
    rest = trim_blanks(rest.substr(dot + 1));
  }
  // Whatever remains after three dots is the fourth byte, so "10.0.0.1.5" gives "1.5".
  bytes[3] = trim_blanks(rest);
  return bytes;
}

}  // namespace sw48230
