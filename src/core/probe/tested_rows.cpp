/*
 * Keeps one entry per request a test started: the row's request cells as they were at Start, the
 * row the request sits in now, and its result once it arrives. Row_Removed and Row_Inserted move
 * each entry's row with its request, and Shown and Shown_Entry compare the stored cells with the
 * table's current ones, so a result shows only while its row holds the same request. End_Changed
 * marks entries ended once, after which they show nothing, and Summary counts arrived results by
 * status.
 */
#include "core/probe/tested_rows.h"

#include <algorithm>

#include "core/commsettings/device_type.h"

namespace sw48230 {

std::vector<int> Rows_To_Test(const RequestTable& table, const TableContext& context, const std::set<int>& selected) {
  std::vector<int> rows;
  const bool only_enabled = context.Hard_Type == Device_Type_Dip_Switch;
  // The loop stops at the first row not in use. Rows 1 to 4 in use and selected {2, 6} give [2].
  for (int row = 1; row <= RequestTable::Data_Rows && table.Row_In_Use(row); ++row) {
    if (only_enabled && !Is_Ticked(table.cell(row, Col_Enable))) continue;
    if (selected.empty() || selected.contains(row)) rows.push_back(row);
  }
  return rows;
}

TestedRows::Cells TestedRows::cells_of(const RequestTable& table, int row) {
  Cells cells;
  std::size_t at = 0;
  for (int col = Col_Enable; col < RequestTable::ColCount; ++col) {
    // Mnemonic is skipped, so a renamed row still compares equal to what was tested.
    if (col != Col_Mnemonic) cells[at++] = table.cell(row, col);
  }
  return cells;
}

void TestedRows::Start(const RequestTable& table, const std::vector<int>& rows) {
  entries_.clear();
  entries_.reserve(rows.size());
  // started_row never changes, so results still find their entry by the row they were sent under
  // after rows move.
  for (const int row : rows) entries_.push_back(Entry{row, row, cells_of(table, row), false, false, {}});
}

void TestedRows::Clear() { entries_.clear(); }

void TestedRows::Arrived(const ProbeResult& result) {
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.started_row == result.row && !e.arrived; });
  if (entry == entries_.end()) return;
  entry->arrived = true;
  entry->result = result;
}

void TestedRows::Latest(std::size_t entry, const ProbeResult& result) {
  if (entry >= entries_.size()) return;
  entries_[entry].arrived = true;
  entries_[entry].result = result;
}

void TestedRows::Row_Removed(int row) {
  for (Entry& entry : entries_) {
    if (entry.row == row) {
      // Row 0 matches no table row, so the result is counted but shown nowhere.
      entry.row = 0;
    } else if (entry.row > row) {
      --entry.row;
    }
  }
}

void TestedRows::Row_Inserted(int row) {
  for (Entry& entry : entries_) {
    if (entry.row < row) continue;
    // With 100 data rows, inserting at 5 moves 5 to 6 and 100 to 0; entries already at 0 stay,
    // being below any row.
    entry.row = entry.row == RequestTable::Data_Rows ? 0 : entry.row + 1;
  }
}

const ProbeResult* TestedRows::Shown(const RequestTable& table, int row) const {
  const std::optional<std::size_t> entry = Shown_Entry(table, row);
  return entry && !entries_[*entry].ended ? &entries_[*entry].result : nullptr;
}

std::vector<TestedRows::Ended> TestedRows::End_Changed(const RequestTable& table) {
  std::vector<Ended> ended;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.ended) continue;
    // A gone row always ends, reported as deleted; otherwise an entry ends only when its cells
    // differ.
    if (entry.row != 0 && entry.tested == cells_of(table, entry.row)) continue;
    entry.ended = true;
    ended.push_back({i, entry.row == 0});
  }
  return ended;
}

std::optional<std::size_t> TestedRows::Ended_At(int row) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].ended && entries_[i].row == row && row != 0) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> TestedRows::Shown_Entry(const RequestTable& table, int row) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    // The first arrived entry at this row decides: if its cells differ, nothing shows, whatever
    // later entries hold.
    if (entry.row != row || !entry.arrived) continue;
    if (entry.tested == cells_of(table, row)) return i;
    return std::nullopt;
  }
  return std::nullopt;
}

TestSummary TestedRows::Summary() const {
  TestSummary summary;
  summary.to_test = static_cast<int>(entries_.size());
  for (const Entry& entry : entries_) {
    if (!entry.arrived) continue;
    ++summary.tested;
    ++summary.by_status[static_cast<std::size_t>(entry.result.status)];
  }
  return summary;
}

}  // namespace sw48230
