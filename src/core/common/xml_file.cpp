/*
 * Reads XML files into pugixml documents and writes serialised ones. Every read problem becomes
 * File_Missing or File_Unreadable, named by the file name without its folder. read_bytes checks
 * that the file exists and then reads it as a regular file capped at Xml_File_Limit, and parse
 * turns the bytes into a document or, through parse_failure, into a failure. Writing first scans
 * the text for characters XML forbids and only then hands it to the atomic writer.
 */
#include "core/common/xml_file.h"

#include <sstream>

#include "core/common/atomic_file.h"
#include "core/common/file_read.h"
#include "core/common/paths.h"
#include "core/common/xml_characters.h"

namespace sw48230 {

namespace {

// parse_ws_pcdata_single keeps a whitespace-only text node that has no siblings, so <Name> </Name>
// reads as " " rather than as an empty element.
constexpr unsigned Parse_Options = pugi::parse_default | pugi::parse_ws_pcdata_single;

Failure parse_failure(const pugi::xml_parse_result& result, std::string file) {
  std::string reason = result.description();
  const bool read_failed = result.status == pugi::status_file_not_found || result.status == pugi::status_io_error ||
                           result.status == pugi::status_out_of_memory;
  // Only a failure in the content gets the byte offset. The statuses of a failed read or of
  // exhausted memory give the description alone.
  if (!read_failed) reason += " (at byte " + std::to_string(result.offset) + ")";
  return File_Unreadable(std::move(file), std::move(reason));
}

Result<pugi::xml_document> parse(std::string_view bytes, pugi::xml_encoding encoding, std::string file) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), Parse_Options, encoding);
  if (result) return document;
  return parse_failure(result, std::move(file));
}

// The bytes of an XML file, or why there are none.
Result<std::string> read_bytes(const std::filesystem::path& path, std::string& file) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    // A failed status call other than "no such file", such as permission denied on a parent
    // folder, makes the file unreadable with the system's reason. Otherwise a file that does not
    // exist counts as missing.
    if (error && error != std::errc::no_such_file_or_directory)
      return File_Unreadable(std::move(file), System_Reason(error));
    return File_Missing(std::move(file));
  }
  // The parser would take a folder or a device for a file of unknown size,
  // and would wait on a FIFO for ever.
  Result<std::string> bytes = read_regular_file(path, Xml_File_Limit);
  if (!bytes) return File_Unreadable(std::move(file), Reason_Of(bytes.failure()));
  return bytes;
}

}  // namespace

Result<pugi::xml_document> read_xml_file(const std::filesystem::path& path) {
  std::string file = path_to_utf8(path.filename());
  const Result<std::string> bytes = read_bytes(path, file);
  if (!bytes) return bytes.failure();
  return parse_xml_file_bytes(*bytes, std::move(file));
}

std::optional<Failure> read_xml_file_in_place(const std::filesystem::path& path, std::string& bytes,
                                              pugi::xml_document& document) {
  std::string file = path_to_utf8(path.filename());
  Result<std::string> read = read_bytes(path, file);
  if (!read) return read.failure();
  bytes = std::move(*read);
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(bytes.data(), bytes.size(), Parse_Options, pugi::encoding_auto);
  if (result) return std::nullopt;
  return parse_failure(result, std::move(file));
}

Result<pugi::xml_document> parse_xml_file_bytes(std::string_view bytes, std::string file) {
  // The size limit is checked here as well, so bytes from any source are refused the same way as
  // an oversized file, with the limit named in the reason.
  if (bytes.size() > Xml_File_Limit) {
    return File_Unreadable(std::move(file), "larger than the limit of " + std::to_string(Xml_File_Limit) + " bytes");
  }
  return parse(bytes, pugi::encoding_auto, std::move(file));
}

std::optional<pugi::xml_document> load_xml_file(const std::filesystem::path& path) {
  Result<pugi::xml_document> file = read_xml_file(path);
  if (!file) return std::nullopt;
  return std::move(*file);
}

pugi::xml_node root_element(const pugi::xml_document& document) { return document.document_element(); }

std::optional<std::string> child_text(pugi::xml_node parent, const char* name) {
  const pugi::xml_node element = parent.child(name);
  if (!element) return std::nullopt;
  // text().get() yields an empty string for an element without text, so <Name/> gives an empty
  // value, not nothing.
  return std::string(element.text().get());
}

std::string serialize_xml(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

std::optional<Failure> write_xml_file(const std::filesystem::path& path, std::string_view document) {
  // The check runs on the serialised text before the writer is called, so a refused document
  // leaves any existing file at that path untouched.
  if (const auto character = Find_Non_Xml_Content(document)) {
    return File_Not_Written(path, "it would hold " + *character + ", a character XML does not allow");
  }
  return write_file_atomically(path, document);
}

}  // namespace sw48230
