/*
 * Reads the settings XML into AppSettings and writes it back from there. Two tables drive both
 * directions: one maps each flag item to a bool member, the other maps each folder item to a
 * FileKind slot, so reading and writing walk the same items in the same order. Read_Settings
 * starts from AppSettings' defaults and overwrites only items whose text it finds;
 * Settings_Document writes every section, and Save_Setting hands that text to write_xml_file.
 */
#include "core/settings/app_settings.h"

#include <iterator>
#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/settings/settings_format.h"

namespace sw48230 {
namespace {

namespace format = settings_file;

// A pointer to a member lets a single loop read and write all four flags.
struct FlagItem {
  const char* name;
  bool AppSettings::*member;
};

constexpr FlagItem Flag_Items[] = {
    {format::Enable_Internet_Item, &AppSettings::enable_internet},
    {format::Enable_Update_Item, &AppSettings::enable_update},
    {format::Enable_Jump_Field_Tables_Item, &AppSettings::enable_jump_field_tables},
    {format::Double_Click_Auto_Size_Item, &AppSettings::Double_Click_Auto_Size},
};

struct FolderItem {
  const char* name;
  FileKind kind;
};

constexpr FolderItem Folder_Items[] = {
    {format::Csv_Folder_Item, FileKind::Csv},
    {format::Record_Folder_Item, FileKind::Record},
};
// Every FileKind needs an item here; a kind without one would never be read or written.
static_assert(std::size(Folder_Items) == File_Kind_Count);

// The slot index is the enum value: Csv is 0 and Record is 1.
std::string& folder(AppSettings& settings, FileKind kind) {
  return settings.File_Choices.folders[static_cast<std::size_t>(kind)];
}

// When child_text gives nothing, `value` keeps what it held, which is the default.
void read_text(pugi::xml_node root, const char* section, const char* item, std::string& value) {
  if (auto text = child_text(root.child(section), item)) value = std::move(*text);
}

}  // namespace

AppSettings Read_Settings(const std::filesystem::path& file) {
  AppSettings settings;
  const auto document = load_xml_file(file);
  // A missing, unreadable or malformed file yields the defaults untouched.
  if (!document) return settings;
  const pugi::xml_node root = root_element(*document);

  read_text(root, format::Project_Section, format::Project_Item, settings.Project_Name);
  read_text(root, format::Ip_Section, format::Ip_Item, settings.Last_IP_Address);
  read_text(root, format::Language_Section, format::Language_Item, settings.Language_Name);
  const pugi::xml_node flags = root.child(format::Flags_Section);
  for (const FlagItem& flag : Flag_Items) {
    // Only the exact text "1" is on; "true", " 1" or an empty text are off.
    settings.*flag.member = child_text(flags, flag.name) == "1";
  }
  for (const FolderItem& item : Folder_Items) {
    read_text(root, format::Folders_Section, item.name, folder(settings, item.kind));
  }
  // A separator name that is present but unknown gives nullopt from Find_Csv_Separator, so the
  // separator stays unset, as it is by default.
  if (const auto separator = child_text(root.child(format::Csv_Section), format::Csv_Separator_Item)) {
    settings.File_Choices.csv_separator = Find_Csv_Separator(*separator);
  }
  return settings;
}

std::string Settings_Document(const AppSettings& settings) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(format::Root);
  const auto add_item = [](pugi::xml_node section, const char* name, const std::string& text) {
    section.append_child(name).text().set(text.c_str());
  };
  add_item(root.append_child(format::Project_Section), format::Project_Item, settings.Project_Name);
  add_item(root.append_child(format::Ip_Section), format::Ip_Item, settings.Last_IP_Address);
  add_item(root.append_child(format::Language_Section), format::Language_Item, settings.Language_Name);
  pugi::xml_node flags = root.append_child(format::Flags_Section);
  // Flags are written as "1" or "0", the only forms that read back the same way.
  for (const FlagItem& flag : Flag_Items) add_item(flags, flag.name, settings.*flag.member ? "1" : "0");
  pugi::xml_node folders = root.append_child(format::Folders_Section);
  for (const FolderItem& item : Folder_Items) {
    add_item(folders, item.name, settings.File_Choices.folders[static_cast<std::size_t>(item.kind)]);
  }
  const std::optional<CsvSeparator>& separator = settings.File_Choices.csv_separator;
  // An unset separator is written as empty text, and empty text reads back as unset.
  add_item(root.append_child(format::Csv_Section), format::Csv_Separator_Item,
           separator ? std::string(Csv_Separator_Name(*separator)) : std::string());
  return serialize_xml(document);
}

std::optional<Failure> Save_Setting(const std::filesystem::path& file, const AppSettings& settings) {
  return write_xml_file(file, Settings_Document(settings));
}

}  // namespace sw48230
