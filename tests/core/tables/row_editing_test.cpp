/*
 * Tests the row editing done on a RequestTable: deleting, inserting, copying and pasting rows,
 * finding the first gap, moving the current cell with Enter and Tab past hidden columns, deciding
 * when a column auto-sizes, and checking IP text. The helpers fill every data cell with its own
 * "row:col" text, so after an edit each cell shows which source row moved into it. Column 0 holds
 * the row numbers and is checked to stay in place after each edit. The tests treat row 512 as the
 * last row and column 13 as the last data column.
 */
#include "core/tables/row_editing.h"

#include <gtest/gtest.h>

namespace sw48230 {
namespace {

// Every data cell of every row named after its place, so moves are visible.
RequestTable full_table() {
  // Only columns from 1 up are filled here, so the row numbers that expect_numbers_kept finds in
  // column 0 must come from RequestTable itself.
  RequestTable table;
  for (int row = 1; row < RequestTable::RowCount; ++row) {
    for (int col = 1; col < RequestTable::ColCount; ++col)
      table.cell(row, col) = std::to_string(row) + ":" + std::to_string(col);
  }
  return table;
}

void expect_numbers_kept(const RequestTable& table) {
  // ASSERT_EQ inside a void helper returns only from the helper, so the test that called it goes
  // on after a failure.
  for (int row = 1; row < RequestTable::RowCount; ++row) ASSERT_EQ(table.cell(row, 0), std::to_string(row));
}

void expect_row(const RequestTable& table, int row, const std::string& from) {
  for (int col = 1; col < RequestTable::ColCount; ++col) {
    // An empty `from` means the row must be blank; otherwise row 1 given from "2" must hold "2:1",
    // "2:2" and so on up to "2:13".
    EXPECT_EQ(table.cell(row, col), from.empty() ? "" : from + ":" + std::to_string(col))
        << "row " << row << " col " << col;
  }
}

TEST(RowEditing, DeleteMovesLaterRowsUpAndClearsTheLast) {
  RequestTable table = full_table();
  // Rows 2 to 512 each move up by one, so row 1 holds row 2's text, row 511 holds row 512's text,
  // and the freed last row is cleared.
  Delete_Row(table, 1);
  expect_row(table, 1, "2");
  expect_row(table, 511, "512");
  expect_row(table, 512, "");
  expect_numbers_kept(table);

  RequestTable last = full_table();
  // Deleting the last row moves nothing, so row 511 keeps its own text.
  Delete_Row(last, 512);
  expect_row(last, 511, "511");
  expect_row(last, 512, "");
}

TEST(RowEditing, InsertMovesRowsDownAndStartsEnabled) {
  // The last row holds no request, so nothing that is saved is pushed out.
  RequestTable table = full_table();
  // A COB cell of blanks only counts as empty, so the last row is free and an insert can push it
  // out.
  table.cell(512, Col_COB) = "  ";
  ASSERT_TRUE(Can_Insert_Row(table));
  // Inserting at row 1 moves rows 1 to 511 down to 2 to 512 and drops the old last row. The new
  // row has Enable set to "Y" and every other data cell empty.
  EXPECT_TRUE(Insert_Row(table, 1));
  EXPECT_EQ(table.cell(1, Col_Enable), "Y");
  for (int col = 2; col < RequestTable::ColCount; ++col) EXPECT_EQ(table.cell(1, col), "");
  expect_row(table, 2, "1");
  expect_row(table, 512, "511");
  expect_numbers_kept(table);

  RequestTable last = full_table();
  last.cell(512, Col_COB).clear();
  // Inserting at the last row moves nothing down: it only replaces row 512 with a fresh enabled
  // row.
  EXPECT_TRUE(Insert_Row(last, 512));
  expect_row(last, 511, "511");
  EXPECT_EQ(last.cell(512, Col_Enable), "Y");
  EXPECT_EQ(last.cell(512, Col_Mnemonic), "");
}

TEST(RowEditing, InsertIsRefusedWhileTheLastRowIsInUse) {
  // full_table fills COB in row 512, so that row is in use. The insert is refused wherever it is
  // asked for, and every row keeps its text.
  for (const int row : {1, 300, 512}) {
    SCOPED_TRACE(row);
    RequestTable table = full_table();
    EXPECT_FALSE(Can_Insert_Row(table));
    EXPECT_FALSE(Insert_Row(table, row));
    for (int r = 1; r < RequestTable::RowCount; ++r) expect_row(table, r, std::to_string(r));
  }
}

TEST(RowEditing, GapsBeforeRowsInUse) {
  // First_Gap_Row returns the first row with a blank COB that comes before a later row whose COB
  // is filled, or 0 when there is no such row. With requests in rows 1, 2, 5 and 9 the answer is
  // 3. Once rows 3 and 4 are filled it is 6. Blanking row 4 again makes it 4.
  RequestTable table;
  EXPECT_EQ(table.First_Gap_Row(), 0);
  table.cell(1, Col_COB) = "1";
  table.cell(2, Col_COB) = "2";
  EXPECT_EQ(table.First_Gap_Row(), 0);  // the empty rows after the last request are no gap
  table.cell(5, Col_COB) = "5";
  table.cell(9, Col_COB) = "9";
  EXPECT_EQ(table.First_Gap_Row(), 3);
  table.cell(3, Col_COB) = "3";
  table.cell(4, Col_COB) = "4";
  EXPECT_EQ(table.First_Gap_Row(), 6);
  table.cell(4, Col_COB) = " \t ";  // blanks only
  EXPECT_EQ(table.First_Gap_Row(), 4);
  RequestTable last_only;
  last_only.cell(512, Col_COB) = "0";
  // A request only in the last row makes every earlier row a gap, so row 1 is returned.
  EXPECT_EQ(last_only.First_Gap_Row(), 1);
}

TEST(RowEditing, CopyAndPaste) {
  RequestTable table;
  table.cell(3, Col_COB) = "385";
  table.cell(3, Col_Swap) = "N";
  table.cell(3, Col_Mnemonic) = "pump";
  RowCopyBuffer buffer;
  // Copy_Row takes data columns 1 to 13 into a 13-entry buffer, with column c at index c - 1.
  Copy_Row(table, 3, buffer);
  ASSERT_EQ(buffer.size(), 13u);
  EXPECT_EQ(buffer[Col_COB - 1], "385");

  // With the copied flag off, the answer is Nothing_Copied even though the buffer is full. A
  // buffer of any size but 13 is a Bad_Copy.
  EXPECT_EQ(Check_Paste(table, 5, false, buffer), PasteCheck::Nothing_Copied);
  EXPECT_EQ(Check_Paste(table, 5, true, RowCopyBuffer(12)), PasteCheck::Bad_Copy);
  EXPECT_EQ(Check_Paste(table, 5, true, RowCopyBuffer()), PasteCheck::Bad_Copy);

  // Check boxes alone do not make a row "in use"; any other non-blank cell does.
  table.cell(5, Col_Enable) = "N";
  table.cell(5, Col_Swap) = "Y";
  table.cell(5, Col_Port) = "   ";
  EXPECT_EQ(Check_Paste(table, 5, true, buffer), PasteCheck::Free);
  table.cell(5, Col_Mnemonic) = " x";
  EXPECT_EQ(Check_Paste(table, 5, true, buffer), PasteCheck::Row_In_Use);

  // Paste_Row is called even though the check said Row_In_Use. It overwrites every data cell with
  // the copy, which shows that the check is left to the caller.
  Paste_Row(table, 5, buffer);
  for (int col = 1; col < RequestTable::ColCount; ++col) EXPECT_EQ(table.cell(5, col), table.cell(3, col)) << col;
  // The row number in column 0 is not pasted over.
  EXPECT_EQ(table.cell(5, Col_Number), "5");
}

TEST(RowEditing, EnterWalksTheVisibleCellsAndStopsAtTheEnd) {
  const std::vector<int> none;
  const std::vector<int> jumper = {1, 3, 5, 10, 11, 12};
  const std::vector<int> write_dip = {10, 11};
  // The cases hold references to the vectors above, and those vectors outlive the loop.
  const struct {
    const std::vector<int>& hidden;
    int col, row;
    int next_col, next_row;
  } cases[] = {
      {none, 1, 1, 2, 1},       {none, 12, 7, 13, 7},     {none, 13, 7, 1, 8},           {none, 13, 512, 13, 512},
      {none, 0, 5, 1, 5},       {none, 4, 0, 4, 0},       {jumper, 2, 1, 4, 1},          {jumper, 4, 1, 6, 1},
      {jumper, 9, 1, 13, 1},    {jumper, 13, 1, 2, 2},    {jumper, 13, 512, 13, 512},    {jumper, 0, 3, 2, 3},
      {write_dip, 9, 4, 12, 4}, {write_dip, 13, 4, 1, 5}, {write_dip, 12, 512, 13, 512},
  };
  // Enter moves to the next visible column on the same row. After the last visible column it goes
  // to the first visible column of the next row, so with `jumper` hiding column 1 it goes from
  // (row 1, col 13) to (row 2, col 2). On the last row it stays at column 13. From column 0 it
  // goes to the first visible column. On row 0 it leaves the place unchanged but still returns
  // true.
  for (const auto& c : cases) {
    RequestTable table;
    table.current_col = c.col;
    table.current_row = c.row;
    EXPECT_TRUE(Jump_Next_Cell(table, true, c.hidden));
    EXPECT_EQ(table.current_col, c.next_col) << c.col << "," << c.row;
    EXPECT_EQ(table.current_row, c.next_row) << c.col << "," << c.row;
  }
  RequestTable table;
  table.current_col = 3;
  // With the second argument false, nothing moves and false is returned.
  EXPECT_FALSE(Jump_Next_Cell(table, false, none));
  EXPECT_EQ(table.current_col, 3);
}

TEST(RowEditing, TabWalksTheVisibleCellsBothWaysAndLeavesAtTheTableEnds) {
  const std::vector<int> none;
  const std::vector<int> jumper = {1, 3, 5, 10, 11, 12};
  const std::vector<int> everything = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // An empty optional means Tab leaves the table: before the first visible cell going back, after
  // the last going forward, or when every column is hidden.
  const std::optional<CellPlace> leaves;
  const struct {
    const std::vector<int>& hidden;
    CellPlace from;
    bool forward;
    std::optional<CellPlace> to;
  } cases[] = {
      {none, {1, 2}, true, CellPlace{1, 3}},         {none, {7, 13}, true, CellPlace{8, 1}},
      {none, {8, 1}, false, CellPlace{7, 13}},       {none, {1, 1}, false, leaves},
      {none, {512, 13}, true, leaves},               {none, {512, 12}, true, CellPlace{512, 13}},
      {jumper, {1, 2}, true, CellPlace{1, 4}},       {jumper, {1, 9}, true, CellPlace{1, 13}},
      {jumper, {1, 13}, true, CellPlace{2, 2}},      {jumper, {2, 2}, false, CellPlace{1, 13}},
      {jumper, {1, 13}, false, CellPlace{1, 9}},     {jumper, {1, 2}, false, leaves},
      {jumper, {3, 0}, true, CellPlace{3, 2}},       {jumper, {3, 14}, true, CellPlace{3, 2}},
      {jumper, {3, 0}, false, CellPlace{2, 13}},     {none, {1, 0}, false, leaves},
      {everything, {5, 4}, true, leaves},            {everything, {5, 4}, false, leaves},
  };
  // CellPlace is given as {row, col}. Shift+Tab wraps to the last visible column of the row
  // before. A start outside the data columns (0 or 14) going forward lands on the first visible
  // column of the same row. Column 0 going back counts as before the row, so {3, 0} goes to {2,
  // 13}.
  for (const auto& c : cases) {
    EXPECT_EQ(Tab_Cell(c.from, c.forward, c.hidden), c.to)
        << "row " << c.from.row << ", col " << c.from.col << (c.forward ? ", Tab" : ", Shift+Tab");
  }
}

TEST(RowEditing, AutoSizeOnlyOnTitlesWhileTheOptionIsOn) {
  // True only when the option is on and the second argument is 0. Any other value, or the option
  // off, gives false.
  EXPECT_TRUE(AutoSize_Column(true, 0));
  EXPECT_FALSE(AutoSize_Column(true, 3));
  EXPECT_FALSE(AutoSize_Column(false, 0));
}

TEST(RowEditing, CheckIp) {
  const struct {
    const char* text;
    bool invalid;
  } cases[] = {
      {"192.168.1.125", false},   {" 1.2.3.4", false}, {"$C0.168.1.1", false}, {"0.0.0.0", false},
      {"255.255.255.255", false}, {"192.168.1", true}, {"1.2.3.4.5", true},    {"256.1.1.1", true},
      {"1..2.3", true},           {"", true},          {"1.2.3.4 ", true},     {"1.2.3.-1", true},
      {"a.b.c.d", true},          {"1.2.3", true},     {"1.2.3.", true},       {"...", true},
  };
  // Check_IP returns true for invalid text. A leading blank is accepted and a trailing one is not.
  // The "$C0" form in the first part is accepted. Fewer or more than four parts, an empty part, a
  // part above 255, a negative part and letters are all refused.
  for (const auto& c : cases) EXPECT_EQ(Check_IP(c.text), c.invalid) << '"' << c.text << '"';
}

}  // namespace
}  // namespace sw48230
