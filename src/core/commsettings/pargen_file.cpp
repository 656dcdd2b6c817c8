/*
 * Reads ParGen.xml, from disk or from bytes, into a ParGenFile whose element slots follow
 * pargen::Element_Names by index. A read or parse failure leaves every slot empty and is kept in
 * failure.
 */
#include "core/commsettings/pargen_file.h"

#include "core/common/xml_file.h"

namespace sw48230 {

const std::optional<std::string>& ParGenFile::text(std::string_view name) const {
  for (std::size_t i = 0; i < pargen::Element_Names.size(); ++i) {
    if (name == pargen::Element_Names[i]) return elements[i];
  }
  // A static empty value lets an unknown name return a reference that outlives the call.
  static const std::optional<std::string> none;
  return none;
}

namespace {

ParGenFile pargen_file(const Result<pugi::xml_document>& xml) {
  ParGenFile read;
  if (!xml) {
    read.failure = xml.failure();
    return read;
  }
  const pugi::xml_node root = root_element(*xml);
  for (std::size_t i = 0; i < pargen::Element_Names.size(); ++i) {
    read.elements[i] = child_text(root, pargen::Element_Names[i]);
  }
  return read;
}

}  // namespace

ParGenFile Read_ParGen_File(const std::filesystem::path& file) { return pargen_file(read_xml_file(file)); }

ParGenFile Parse_ParGen_File(std::string_view bytes) {
  return pargen_file(parse_xml_file_bytes(bytes, pargen::File_Name));
}

}  // namespace sw48230
