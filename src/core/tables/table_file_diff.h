#pragma once

// What a save changed in a table file, row by row: the rows matched where
// they are alike, so that a row inserted near the top is one row added, not
// every later row changed; between matched rows, rows taken out and put in
// at the same place are one row changed, field by field. A Mnemonic or a
// disabled row changes the file but not the image, so the history says
// both.

#include <cstddef>
#include <vector>

#include "core/tables/request_file.h"

namespace sw48230 {

struct RowFileChange {
  enum class Kind { Added, Removed, Changed };
  Kind kind = Kind::Changed;
  std::size_t before_row = 0;  // from 1; 0 for an added row
  std::size_t after_row = 0;   // from 1; 0 for a removed row
  std::vector<std::size_t> attributes;  // Changed: those that differ, in file order
};

struct TableFileDiff {
  std::vector<RowFileChange> rows;  // in the order of the rows after the save
  std::size_t unchanged = 0;

  bool same() const { return rows.empty(); }
  std::size_t count(RowFileChange::Kind kind) const;
};

TableFileDiff Compare_Table_Files(const RequestsFile& before, const RequestsFile& after);

}  // namespace sw48230
