/*
 * Maps CsvSeparator to its character and to the name used by the settings file and the CLI, and
 * back, and picks the default separator for a language name. The Names table serves both
 * directions.
 */
#include "core/tables/csv_separator.h"

#include <array>

namespace sw48230 {
namespace {

struct SeparatorName {
  CsvSeparator separator;
  std::string_view name;
};

constexpr std::array<SeparatorName, 2> Names = {{{CsvSeparator::Comma, "comma"}, {CsvSeparator::Semicolon, "semicolon"}}};

// The languages whose spreadsheets write decimal commas, by the name of
// their language file.
constexpr std::array<std::string_view, 2> Semicolon_Languages = {"Italiano", "Deutsch"};

}  // namespace

char Csv_Separator_Char(CsvSeparator separator) { return separator == CsvSeparator::Semicolon ? ';' : ','; }

std::string_view Csv_Separator_Name(CsvSeparator separator) {
  for (const SeparatorName& entry : Names) {
    if (entry.separator == separator) return entry.name;
  }
  // With both enum values in the table, this fallback to "comma" is not reached.
  return Names.front().name;
}

std::optional<CsvSeparator> Find_Csv_Separator(std::string_view name) {
  for (const SeparatorName& entry : Names) {
    // The name must match byte for byte: "Comma" or " comma" give nothing.
    if (entry.name == name) return entry.separator;
  }
  return std::nullopt;
}

CsvSeparator Language_Csv_Separator(std::string_view language_name) {
  for (const std::string_view language : Semicolon_Languages) {
    // The language file name must match exactly; any other name, the empty one included, gets
    // commas.
    if (language == language_name) return CsvSeparator::Semicolon;
  }
  return CsvSeparator::Comma;
}

}  // namespace sw48230
