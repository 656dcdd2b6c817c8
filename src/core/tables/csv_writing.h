#pragma once

// How the program writes CSV for spreadsheets, the same for a table's
// export and a watch's record: UTF-8 with a byte order mark, so that a
// spreadsheet picks the right characters; fields between the separator of
// the user's choice (CsvSeparator), quoted when they hold either separator,
// a quote or a line break; CRLF line ends.

#include <string>
#include <string_view>

namespace sw48230 {

inline constexpr std::string_view Csv_Byte_Order_Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view Csv_Line_End = "\r\n";

// Appends `field` to `out`, quoted when it must be, its quotes doubled.
void Append_Csv_Field(std::string& out, std::string_view field);

}  // namespace sw48230
