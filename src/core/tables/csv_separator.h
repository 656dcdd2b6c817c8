#pragma once

#include <optional>
#include <string_view>

namespace sw48230 {

// The character between the fields of an exported CSV file. Spreadsheets
// where the comma is the decimal sign expect semicolons.
enum class CsvSeparator { Comma, Semicolon };

char Csv_Separator_Char(CsvSeparator separator);

// "comma" or "semicolon", as the CLI's --separator and the settings file
// name them.
std::string_view Csv_Separator_Name(CsvSeparator separator);

// The separator of such a name, exactly as written; nothing for any other text.
std::optional<CsvSeparator> Find_Csv_Separator(std::string_view name);

// What spreadsheets in the program's language `language_name` expect:
// semicolons for Italiano and Deutsch, commas for the others.
CsvSeparator Language_Csv_Separator(std::string_view language_name);

}  // namespace sw48230
