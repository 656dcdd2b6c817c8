/*
 * Builds the parameter file handed to the Ethernet updater and checks the dotted address typed for
 * the device. Ethernet_Update_Xml puts fixed header elements under the root, then, through
 * add_operation, one Operation element for each write chosen in UpdateChoices.
 * Compile_XML_Parameter serializes that document and writes it into the program folder. Valid_IP
 * and Address_Text split and rejoin the address, keeping each part's text as typed.
 */
#include "core/update/ethernet_update.h"

#include <pugixml.hpp>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/image/image_build.h"
#include "core/update/ethernet_update_format.h"

namespace sw48230 {
namespace {

namespace format = ethernet_update_file;

// Every element carries a text, even an empty one, so that it is written
// with an opening and a closing tag like the rest of the program's files.
void add(pugi::xml_node parent, const char* name, std::string_view text) {
  // The copy into a std::string supplies the terminating null that pugixml's C-string setter needs
  // and a string_view does not guarantee.
  parent.append_child(name).text().set(std::string(text).c_str());
}

// The seven values in which the firmware write and the configuration write differ; every other
// element of an operation is fixed in add_operation.
struct Operation {
  std::string file_name;
  const char* start_address;
  const char* bank_type;
  bool read_back;
  const char* write_css;
  const char* address_css;
  bool go_to_app_after;
};

// Appends one Operation whose elements always come in this order; only the seven fields of
// `operation` vary from call to call.
void add_operation(pugi::xml_node operations, const Operation& operation) {
  pugi::xml_node node = operations.append_child(format::Operation);
  add(node, format::Ope_Protection_Enabled, "");
  add(node, format::Ope_GoToBoot_Before, "0");
  add(node, format::Ope_GoToApp_Before, "0");
  add(node, format::Ope_IP_Address, "");
  // The same boot port values that the root carries.
  add(node, format::Ope_Port, format::Boot_Port_Value);
  add(node, format::Ope_Port_Sec, format::Boot_Port_Sec_Value);
  add(node, format::Ope_Erase_Memory, "0");
  add(node, format::Ope_FileName, operation.file_name);
  add(node, format::Ope_Start_Address, operation.start_address);
  add(node, format::Ope_Memory_Type, "0");
  add(node, format::Ope_Bank_Type, operation.bank_type);
  add(node, format::Ope_Read_Back, operation.read_back ? "1" : "0");
  add(node, format::Ope_Write_CSS, operation.write_css);
  add(node, format::Ope_Address_CSS, operation.address_css);
  add(node, format::Ope_Command_CSS, "0x0B");
  add(node, format::Ope_Write_Internal_Data, "0");
  add(node, format::Ope_WID_Address, "0x78200");
  add(node, format::Ope_WID_Command, "0x0B");
  add(node, format::Ope_WID_Data, "");
  add(node, format::Ope_GoToApp_After, operation.go_to_app_after ? "1" : "0");
}

}  // namespace

// Takes the text up to each of the first three dots as a part, trimming around it, and the rest as
// the fourth; fewer than three dots gives nothing. For example, " 192 . 168.0.1 " gives "192",
// "168", "0" and "1".
std::optional<IpParts> Valid_IP(std::string_view ip) {
  std::string_view rest = trim_blanks(ip);
  IpParts parts;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    parts[i] = std::string(trim_blanks(rest.substr(0, dot)));
    rest = trim_blanks(rest.substr(dot + 1));
  }
  parts[3] = std::string(rest);
  for (const std::string& part : parts) {
    // Whatever number to_int32 gives for a part, anything outside 0 to 255 rejects the whole
    // address.
    const std::int32_t value = to_int32(part, 1000);
    if (value < 0 || value > 255) return std::nullopt;
  }
  return parts;
}

std::string Address_Text(const IpParts& parts) { return parts[0] + '.' + parts[1] + '.' + parts[2] + '.' + parts[3]; }

std::filesystem::path Ethernet_Firmware_Path(const std::filesystem::path& master_dir) {
  return master_dir / Ethernet_Firmware_Name;
}

std::filesystem::path Ethernet_Updater_Path(const std::filesystem::path& program_dir) {
  return program_dir / Ethernet_Updater_Name;
}

std::filesystem::path Ethernet_Update_File(const std::filesystem::path& program_dir) {
  return program_dir / Ethernet_Update_File_Name;
}

// The firmware comes from `master_dir`, the configuration image from the project's bin folder;
// with neither chosen, Operations stays empty.
std::string Ethernet_Update_Xml(std::string_view address, const UpdateChoices& choices,
                                const std::filesystem::path& master_dir, const std::filesystem::path& project_dir) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(format::Root);
  add(root, format::Version, format::Version_Value);
  add(root, format::Title, "Norvane - SW48230 Ethernet Update");
  add(root, format::IP_Address_Dev, address);
  add(root, format::Application_Port, format::Application_Port_Value);
  add(root, format::Boot_Port, format::Boot_Port_Value);
  add(root, format::Boot_Port_Sec, format::Boot_Port_Sec_Value);
  add(root, format::Address_Protection, format::Address_Protection_Value);
  add(root.append_child(format::Protections), format::Protection, format::Protection_Value);
  pugi::xml_node operations = root.append_child(format::Operations);
  // Only the last operation returns the device to its application; an
  // earlier one would leave the boot loader before the next write.
  if (choices.Firmware) {
    // The firmware returns to the application only when no configuration write follows: with both
    // chosen it carries 0 and the configuration carries 1; with firmware alone it carries 1.
    add_operation(operations, {path_to_utf8(Ethernet_Firmware_Path(master_dir)), "0x8000", "1", choices.Read_Firm, "1",
                               "0x78100", !choices.Conf});
  }
  if (choices.Conf) {
    // Always last when present, so it always returns the device to its application.
    add_operation(operations, {path_to_utf8(Image_File_Path(project_dir, ImageKind::Bank2)), "0x60000", "2",
                               choices.Read_Conf, "0", "0x50100", true});
  }
  return serialize_xml(document);
}

// Nothing on success, otherwise the failure of writing the file.
std::optional<Failure> Compile_XML_Parameter(const std::filesystem::path& program_dir, std::string_view address,
                                      const UpdateChoices& choices, const std::filesystem::path& master_dir,
                                      const std::filesystem::path& project_dir) {
  return write_xml_file(Ethernet_Update_File(program_dir),
                        Ethernet_Update_Xml(address, choices, master_dir, project_dir));
}

}  // namespace sw48230
