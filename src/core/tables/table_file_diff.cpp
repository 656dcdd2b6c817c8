#include "core/tables/table_file_diff.h"

#include <algorithm>

namespace sw48230 {
namespace {

using Rows = std::vector<RequestsFileRow>;

// The longest run of equal rows both files hold in the same order, as the
// pairs of their places. A table has at most a few hundred rows, so the
// quadratic table costs well under a millisecond.
std::vector<std::pair<std::size_t, std::size_t>> common_rows(const Rows& a, const Rows& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
  auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      length[at(i, j)] =
          a[i] == b[j] ? length[at(i + 1, j + 1)] + 1 : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n && j < m) {
    if (a[i] == b[j]) {
      pairs.emplace_back(i++, j++);
    } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

std::vector<std::size_t> differing(const RequestsFileRow& a, const RequestsFileRow& b) {
  std::vector<std::size_t> attributes;
  for (std::size_t k = 0; k < Row_Attribute_Count; ++k) {
    if (a[k] != b[k]) attributes.push_back(k);
  }
  return attributes;
}

// The rows between two matched pairs: as many as both sides have are
// changed in place, the rest added or removed.
void gap(const Rows& a, const Rows& b, std::size_t a_from, std::size_t a_to, std::size_t b_from, std::size_t b_to,
         TableFileDiff& diff) {
  const std::size_t paired = std::min(a_to - a_from, b_to - b_from);
  for (std::size_t k = 0; k < paired; ++k) {
    diff.rows.push_back({RowFileChange::Kind::Changed, a_from + k + 1, b_from + k + 1,
                         differing(a[a_from + k], b[b_from + k])});
  }
  for (std::size_t k = a_from + paired; k < a_to; ++k) diff.rows.push_back({RowFileChange::Kind::Removed, k + 1, 0, {}});
  for (std::size_t k = b_from + paired; k < b_to; ++k) diff.rows.push_back({RowFileChange::Kind::Added, 0, k + 1, {}});
}

}  // namespace

std::size_t TableFileDiff::count(RowFileChange::Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [kind](const RowFileChange& row) { return row.kind == kind; }));
}

TableFileDiff Compare_Table_Files(const RequestsFile& before, const RequestsFile& after) {
  TableFileDiff diff;
  std::size_t a = 0;
  std::size_t b = 0;
  for (const auto& [i, j] : common_rows(before.rows, after.rows)) {
    gap(before.rows, after.rows, a, i, b, j, diff);
    ++diff.unchanged;
    a = i + 1;
    b = j + 1;
  }
  gap(before.rows, after.rows, a, before.rows.size(), b, after.rows.size(), diff);
  return diff;
}

}  // namespace sw48230
