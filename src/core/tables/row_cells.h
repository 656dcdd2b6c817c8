#pragma once

// One row of a request table read where it is, a table's strings or a
// file row's buffer, as views: the checks, the load and the save go through
// these two mappings, so that a file row is checked exactly as the screen
// would show it, without a table being filled first.

#include <array>
#include <string>
#include <string_view>

#include "core/tables/request_table.h"
#include "core/tables/table_kind.h"
#include "core/tables/var_format.h"

namespace sw48230 {

// The cells of a row, Col_Enable to Col_Mnemonic; Col_Number stays empty.
using RowCells = std::array<std::string_view, RequestTable::ColCount>;
// The attribute values of a row, in file order.
using RowValues = std::array<std::string_view, var_file::Attribute_Count>;

RowCells Table_Row_Cells(const RequestTable& table, int row);

// The cells a load makes of attribute values: the address bytes joined with
// dots (into `address`, which the address cell then views), the type code
// as its list text (any other value leaves the cell empty), every other
// value unchanged.
RowCells Cells_Of_Values(const TableKind& kind, const RowValues& values, std::string& address);

// The attribute values a save makes of cells: the address cell split into
// its four bytes, each trimmed; the type text as its code, or any other text
// trimmed and upper-cased (into `type`, which the type value then views);
// every other cell unchanged.
RowValues Values_Of_Cells(const TableKind& kind, const RowCells& cells, std::string& type);

// The four address bytes of an address cell as they are saved, each
// trimmed: views into `address`.
std::array<std::string_view, 4> Address_Bytes(std::string_view address);

}  // namespace sw48230
