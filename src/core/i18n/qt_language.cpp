/*
 * Maps a language file's name to the code of Qt's own translation by a linear search of a fixed
 * table, and builds the file name of that translation.
 */
#include "core/i18n/qt_language.h"

#include <array>
#include <utility>

#include "core/common/text.h"

namespace sw48230 {

std::optional<std::string_view> Qt_Language_Code(std::string_view language_name) {
  // Language files are named by their language in its own words (UTF-8).
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> codes{{
      {"Deutsch", "de"},
      {"Italiano", "it"},
      {"Fran\xC3\xA7"
       "ais",
       "fr"},
      {"Espa\xC3\xB1ol", "es"},
      {"Catal\xC3\xA0", "ca"},
      {"Nederlands", "nl"},
      {"Polski", "pl"},
      {"Dansk", "da"},
      {"Suomi", "fi"},
      {"Hrvatski", "hr"},
      {"Magyar", "hu"},
      {"Sloven\xC4\x8Dina", "sk"},
      {"\xC4\x8C"
       "e\xC5\xA1tina",
       "cs"},
      {"T\xC3\xBCrk\xC3\xA7"
       "e",
       "tr"},
  }};
  for (const auto& [name, code] : codes) {
    // Only ASCII letters fold, so any non-ASCII letters in a name must match the table's UTF-8
    // bytes exactly. English is not listed, so it gives nothing.
    if (equals_ignoring_ascii_case(language_name, name)) return code;
  }
  return std::nullopt;
}

std::string Qt_Translation_File_Name(std::string_view code) { return "qtbase_" + std::string(code) + ".qm"; }

}  // namespace sw48230
