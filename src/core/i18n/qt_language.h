#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sw48230 {

// The code of Qt's own translation for a language, by the name its language
// file has in that language ("Deutsch" gives "de", "Italiano" "it"), ignoring
// letter case; nothing for English, which Qt speaks without one, and for a
// name Qt's translations do not cover. Qt's texts are those of its standard
// dialogs and buttons: the file dialogs, their overwrite question, Cancel.
std::optional<std::string_view> Qt_Language_Code(std::string_view language_name);

// The file of Qt's translation for `code`: "qtbase_de.qm".
std::string Qt_Translation_File_Name(std::string_view code);

// The folder beside the program where it looks for Qt's translations
// first, so that a copy that carries its own finds them anywhere.
inline constexpr const char* Qt_Translations_Folder = "translations";

}  // namespace sw48230
