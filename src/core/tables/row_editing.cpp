/*
 * Carries out the row operations shared by both request tables: shifting rows for delete and
 * insert, copying a row into a buffer and pasting it back, and moving the current cell for Enter
 * and Tab. Every operation works on the columns from Col_Enable to the last, never touching
 * Col_Number, and on rows 1 to RowCount - 1. Paste_Row is meant to follow Check_Paste, which
 * checks the buffer's size. Check_IP judges a dotted address text.
 */
#include "core/tables/row_editing.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/common/text.h"

namespace sw48230 {
namespace {

constexpr int First_Data_Col = Col_Enable;
constexpr int Last_Data_Col = RequestTable::ColCount - 1;
// Row 0 is not a data row, so the data rows run from 1 to RowCount - 1.
constexpr int Last_Row = RequestTable::RowCount - 1;

void copy_row(RequestTable& table, int from, int to) {
  for (int col = First_Data_Col; col <= Last_Data_Col; ++col) table.cell(to, col) = table.cell(from, col);
}

}  // namespace

void Delete_Row(RequestTable& table, int row) {
  // Copying from the top down moves each row up before it is overwritten; nothing moves into the
  // last row, so it is cleared.
  for (int k = row; k < Last_Row; ++k) copy_row(table, k + 1, k);
  for (int col = First_Data_Col; col <= Last_Data_Col; ++col) table.cell(Last_Row, col).clear();
}

bool Can_Insert_Row(const RequestTable& table) { return !table.Row_In_Use(Last_Row); }

bool Insert_Row(RequestTable& table, int row) {
  if (!Can_Insert_Row(table)) return false;
  // Copying from the bottom up moves each row down before it is overwritten; the last row's old
  // cells are dropped, which Can_Insert_Row allows only while that row is not in use.
  for (int k = Last_Row - 1; k >= row; --k) copy_row(table, k, k + 1);
  for (int col = First_Data_Col; col <= Last_Data_Col; ++col) table.cell(row, col).clear();
  table.cell(row, Col_Enable) = Tick_Yes;
  return true;
}

void Copy_Row(const RequestTable& table, int row, RowCopyBuffer& buffer) {
  buffer.clear();
  for (int col = First_Data_Col; col <= Last_Data_Col; ++col) buffer.push_back(table.cell(row, col));
}

PasteCheck Check_Paste(const RequestTable& table, int row, bool Do_Copy, const RowCopyBuffer& buffer) {
  if (!Do_Copy) return PasteCheck::Nothing_Copied;
  // Copy_Row stores one cell per column from Col_Enable on, one fewer than ColCount; a buffer of
  // any other size is refused.
  if (static_cast<int>(buffer.size()) + 1 != RequestTable::ColCount) return PasteCheck::Bad_Copy;
  // Check boxes always hold something, so they do not make a row "in use".
  for (int col = First_Data_Col; col <= Last_Data_Col; ++col) {
    if (RequestTable::kind(col) == ColumnKind::CheckBox) continue;
    if (!trim_blanks(table.cell(row, col)).empty()) return PasteCheck::Row_In_Use;
  }
  return PasteCheck::Free;
}

void Paste_Row(RequestTable& table, int row, const RowCopyBuffer& buffer) {
  for (int col = First_Data_Col; col <= Last_Data_Col; ++col) {
    // at() throws on a short buffer instead of reading past it, which is why Check_Paste must have
    // passed first.
    table.cell(row, col) = buffer.at(static_cast<std::size_t>(col - First_Data_Col));
  }
}

bool Jump_Next_Cell(RequestTable& table, bool enable_jump_field_tables, const std::vector<int>& hidden) {
  if (!enable_jump_field_tables) return false;
  const auto visible = [&hidden](int col) { return std::find(hidden.begin(), hidden.end(), col) == hidden.end(); };
  const auto next_visible = [&visible](int after) {
    for (int col = after + 1; col <= Last_Data_Col; ++col) {
      if (visible(col)) return col;
    }
    return 0;
  };
  // Outside the data rows the key is still consumed, but the cell does not move.
  if (table.current_row < 1 || table.current_row > Last_Row) return true;
  // next_visible returns 0 when no later column is visible; its search starts above 0, so 0 can
  // only mean none.
  if (const int col = next_visible(table.current_col); col != 0) {
    table.current_col = col;
  } else if (table.current_row < Last_Row) {
    // Searching after Col_Number finds the next row's first visible data column; with every data
    // column hidden the cell stays where it is.
    if (const int first = next_visible(Col_Number); first != 0) {
      table.current_col = first;
      ++table.current_row;
    }
  }
  return true;
}

std::optional<CellPlace> Tab_Cell(CellPlace from, bool forward, const std::vector<int>& hidden) {
  const auto visible = [&hidden](int col) { return std::find(hidden.begin(), hidden.end(), col) == hidden.end(); };
  int row = from.row;
  int col = from.col;
  // Placing col just before the first data column makes a forward step land on it and a backward
  // step wrap to the previous row's last column.
  if (col < First_Data_Col || col > Last_Data_Col) col = First_Data_Col - 1;
  // One round of every column of the row and its neighbour at most; a table
  // whose data columns are all hidden has no cell to go to.
  for (int step = 0; step <= 2 * Last_Data_Col; ++step) {
    col += forward ? 1 : -1;
    if (col > Last_Data_Col) {
      col = First_Data_Col;
      ++row;
    } else if (col < First_Data_Col) {
      col = Last_Data_Col;
      --row;
    }
    // Stepping back from row 1's first column gives row 0, and stepping on from Last_Row's last
    // column gives Last_Row + 1; both leave the grid.
    if (row < 1 || row > Last_Row) return std::nullopt;
    if (visible(col)) return CellPlace{row, col};
  }
  return std::nullopt;
}

bool AutoSize_Column(bool Double_Click_Auto_Size, int clicked_row) {
  // Row 0 is the row of column titles.
  return Double_Click_Auto_Size && clicked_row == 0;
}

bool Check_IP(std::string_view text) {
  // Empty text counts as valid, so an unfilled address cell is not flagged.
  if (text.empty()) return true;
  bool bad = false;
  std::string_view rest = text;
  for (int part = 1; part <= 4; ++part) {
    const std::size_t dot = rest.find('.');
    // Without a dot, parts 1 to 3 are empty and so bad.
    const std::string_view piece =
        part < 4 ? (dot == std::string_view::npos ? std::string_view() : rest.substr(0, dot)) : rest;
    const std::int32_t value = to_int32(piece, -1);
    if (value < 0 || value > 255) bad = true;
    // The fourth part takes all that is left, so "1.2.3.4.5" gives it "4.5", which to_int32 judges
    // as a whole.
    if (dot != std::string_view::npos) rest.remove_prefix(dot + 1);
  }
  return bad;
}

}  // namespace sw48230
