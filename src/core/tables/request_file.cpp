/*
 * Reads request tables from XML table files into a compact row form and from there into a
 * RequestTable's cells, and writes a table back as XML. Reading goes through Read_Requests_File or
 * Parse_Requests_File to requests_file, which packs each element's known attributes into a
 * RequestsFileRow. Load_Requests then resets the table and fills its cells, taking Load_Fallbacks
 * for any attribute a row lacks. Saving builds the document from the rows in use up to the first
 * that is not. It then parses that document back and compares it cell by cell with what the table
 * would become, and writes only when they agree. The attribute-to-column mapping and the
 * storable-value check are shared with the CSV import and the row checks.
 */
#include "core/tables/request_file.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/product.h"
#include "core/common/text.h"
#include "core/common/xml_characters.h"
#include "core/common/xml_file.h"
#include "core/tables/var_format.h"

namespace sw48230 {

// The value each attribute takes when a file row lacks it, in attribute order. A nonzero Type_Can
// gives the 29-bit CAN type, the port is the context's default and the type is the kind's code for
// a missing one.
RowAttributes Load_Fallbacks(const TableKind& kind, const TableContext& context) {
  namespace fallback = var_file::screen_fallback;
  return {Tick_Yes,
          "",
          context.Type_Can != 0 ? CAN_Type_29_Bits : CAN_Type_11_Bits,
          fallback::Address[0],
          fallback::Address[1],
          fallback::Address[2],
          fallback::Address[3],
          std::to_string(context.Default_Port),
          fallback::ID_Modbus,
          std::to_string(kind.type_code_when_missing),
          "",
          "",
          "",
          fallback::MaxError,
          Tick_Yes,
          ""};
}

// Each attribute is the file's value when present, else its fallback. `address` is scratch space
// for Cells_Of_Values; load_rows passes one string for every row it loads.
RowCells Loaded_Cells(const TableKind& kind, const RowAttributes& fallbacks, const RequestsFile::Row& file_row,
                      std::string& address) {
  RowValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = file_row[i].value_or(fallbacks[i]);
  return Cells_Of_Values(kind, values, address);
}

namespace {

// Every column from Col_Enable to the last is overwritten, so the row keeps nothing of what it
// held before.
void set_cells(const RowCells& cells, RequestTable& table, int row) {
  for (int col = Col_Enable; col < RequestTable::ColCount; ++col) {
    table.cell(row, col).assign(cells[static_cast<std::size_t>(col)]);
  }
}

// Rows past Data_Rows are not loaded, only counted in rows_left_out; Check_Loads_Back uses that
// count to refuse a document that would overflow a table.
RequestLoad load_rows(const TableKind& kind, const RequestsFile& file, const TableContext& context,
                      RequestTable& table) {
  RequestLoad result;
  const RowAttributes fallbacks = Load_Fallbacks(kind, context);
  std::string address;
  int row = 1;
  for (const RequestsFile::Row& file_row : file.rows) {
    if (row > RequestTable::Data_Rows) {
      ++result.rows_left_out;
      continue;
    }
    set_cells(Loaded_Cells(kind, fallbacks, file_row, address), table, row++);
  }
  return result;
}

// Only elements are rows: a comment or a processing instruction inside the
// root is no request.
RequestsFile requests_file(std::string name, const pugi::xml_document& xml) {
  RequestsFile file;
  file.name = std::move(name);
  const auto elements = root_element(xml).children();
  // Sized once: growing a table of 512 rows by doubling would copy it
  // several times over.
  file.rows.reserve(static_cast<std::size_t>(std::count_if(
      elements.begin(), elements.end(), [](const pugi::xml_node node) { return node.type() == pugi::node_element; })));
  for (const pugi::xml_node element : elements) {
    if (element.type() != pugi::node_element) continue;
    RequestsFile::Row::Values row;
    // One pass over the attributes: looking each up by name would compare it
    // with every attribute before it. The attribute after the last one found
    // is tried first.
    std::size_t expected = 0;
    for (const pugi::xml_attribute attribute : element.attributes()) {
      // Row_Attribute_Count marks a name that is no row attribute. Such an attribute is skipped
      // and leaves the guess for the next name unchanged.
      std::size_t name_index = Row_Attribute_Count;
      if (expected < Row_Attribute_Count && std::strcmp(attribute.name(), Row_Attribute_Names()[expected]) == 0) {
        name_index = expected;
      } else {
        for (std::size_t i = 0; i < Row_Attribute_Count; ++i) {
          if (std::strcmp(attribute.name(), Row_Attribute_Names()[i]) == 0) name_index = i;
        }
      }
      if (name_index == Row_Attribute_Count) continue;
      // A repeated attribute: the first one counts.
      if (!row[name_index]) row[name_index] = std::string_view(attribute.value());
      expected = name_index + 1;
    }
    file.rows.emplace_back(row);
  }
  return file;
}

RequestsFile requests_file(std::string name, const Result<pugi::xml_document>& xml) {
  // A document that could not be parsed gives a file with no rows, named and carrying its failure.
  if (xml) return requests_file(std::move(name), *xml);
  RequestsFile unread;
  unread.name = std::move(name);
  unread.failure = xml.failure();
  return unread;
}

// Characters, not bytes: the text is well-formed UTF-8 by then, so every
// byte but a continuation byte starts one.
std::size_t character_count(std::string_view text) {
  // A continuation byte has 10 as its top two bits. For example, "é" is the bytes 0xC3 0xA9; 0xA9
  // & 0xC0 is 0x80, so it counts as one character.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }));
}

}  // namespace

// Packs the present values end to end into one string. ends_[i] is where value i ends in text_,
// and bit i of present_ marks it as present. For "Y", absent, "12" the ends are 1, 1, 3, present_
// is 0b101 and text_ is "Y12". An absent value takes no characters, so its end repeats the one
// before.
RequestsFileRow::RequestsFileRow(const Values& values) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i]) {
      size += values[i]->size();
      present_ |= 1u << i;
    }
    ends_[i] = static_cast<std::uint32_t>(size);
  }
  text_.resize(size);
  std::size_t begin = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The values are copied into text_, so the row no longer refers to the parsed document's
    // buffer once built.
    if (values[i]) values[i]->copy(text_.data() + begin, values[i]->size());
    begin = ends_[i];
  }
}

RequestsFile Read_Requests_File(const std::filesystem::path& file) {
  // The document is parsed in the buffer the file was read into and lives
  // only until the rows are taken from it.
  std::string bytes;
  pugi::xml_document xml;
  // The name kept is only the file's last path component, in UTF-8.
  std::string name = path_to_utf8(file.filename());
  if (auto failure = read_xml_file_in_place(file, bytes, xml)) {
    RequestsFile unread;
    unread.name = std::move(name);
    unread.failure = std::move(*failure);
    return unread;
  }
  return requests_file(std::move(name), xml);
}

RequestsFile Parse_Requests_File(std::string_view bytes, std::string name) {
  const Result<pugi::xml_document> xml = parse_xml_file_bytes(bytes, name);
  return requests_file(std::move(name), xml);
}

RequestsFile Requests_File_Of(const TableKind& kind, const RequestTable& table) {
  RequestsFile file;
  file.name = kind.file_name;
  std::string type;
  // The loop stops at the first row not in use, so rows after a gap are not saved.
  for (int row = 1; row <= RequestTable::Data_Rows && table.Row_In_Use(row); ++row) {
    const RowValues values = Values_Of_Cells(kind, Table_Row_Cells(table, row), type);
    RequestsFile::Row::Values present;
    std::copy(values.begin(), values.end(), present.begin());
    file.rows.emplace_back(present);
  }
  return file;
}

Result<RequestLoad> Load_Requests(const TableKind& kind, const RequestsFile& file, const TableContext& context,
                                  RequestTable& table) {
  // The table is reset first, so a missing or unreadable file leaves it empty rather than holding
  // the previous rows.
  table.Reset();
  // A missing file is no failure: it loads as an empty table.
  if (file.missing()) return RequestLoad{};
  if (file.failure) return *file.failure;
  return load_rows(kind, file, context, table);
}

const std::array<const char*, Row_Attribute_Count>& Row_Attribute_Names() {
  return var_file::Attribute_Names;
}

RowAttributes Row_Attributes(const TableKind& kind, const RequestTable& table, int row) {
  std::string type;
  const RowValues values = Values_Of_Cells(kind, Table_Row_Cells(table, row), type);
  RowAttributes attributes;
  std::copy(values.begin(), values.end(), attributes.begin());
  return attributes;
}

void Set_Row_Attributes(const TableKind& kind, const RowAttributes& values, RequestTable& table, int row) {
  RowValues views;
  std::copy(values.begin(), values.end(), views.begin());
  std::string address;
  set_cells(Cells_Of_Values(kind, views, address), table, row);
}

std::array<std::string, 4> Split_Address(std::string_view address) {
  const auto views = Address_Bytes(address);
  return {std::string(views[0]), std::string(views[1]), std::string(views[2]), std::string(views[3])};
}

std::string Requests_Document(const TableKind& kind, const RequestTable& table) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(var_file::Root);
  for (const RequestsFile::Row& row : Requests_File_Of(kind, table).rows) {
    pugi::xml_node element = root.append_child(var_file::Row);
    for (std::size_t i = 0; i < Row_Attribute_Count; ++i) {
      // Every attribute is dereferenced. Requests_File_Of copies all values of a row, so none is
      // absent here.
      element.append_attribute(Row_Attribute_Names()[i]).set_value(row[i]->data(), row[i]->size());
    }
  }
  document.append_child(pugi::node_comment).set_value(Project_File_Comment);
  return serialize_xml(document);
}

std::optional<std::string> Check_Loads_Back(const TableKind& kind, const RequestTable& table,
                                            std::string_view document) {
  const Result<pugi::xml_document> xml = parse_xml_file_bytes(document, kind.file_name);
  // When the written text cannot be parsed, the parser's reason is returned as the difference.
  if (!xml) return xml.failure().reason;
  // Every attribute is written, so the load's fallbacks play no part.
  RequestTable loaded;
  // A document holding more elements than the table has rows is refused here, before any cell is
  // compared.
  if (load_rows(kind, requests_file(kind.file_name, *xml), TableContext{}, loaded).rows_left_out > 0) {
    return "it would hold more rows than a table";
  }
  // What a load makes of the saved rows: the address split and joined, the
  // type as its code and back.
  RequestTable expected;
  for (int row = 1; row <= RequestTable::Data_Rows && table.Row_In_Use(row); ++row) {
    Set_Row_Attributes(kind, Row_Attributes(kind, table, row), expected, row);
  }
  // All rows are compared, unused ones too. Both tables start fresh, so any row the document adds
  // or drops shows up as a difference.
  for (int row = 1; row <= RequestTable::Data_Rows; ++row) {
    for (int col = Col_Enable; col < RequestTable::ColCount; ++col) {
      if (loaded.cell(row, col) != expected.cell(row, col)) {
        return "row " + std::to_string(row) + ", " + Column_Attribute_Names(col) + " would load back otherwise";
      }
    }
  }
  return std::nullopt;
}

std::optional<Failure> Save_Requests(const TableKind& kind, const std::filesystem::path& file, const RequestTable& table) {
  const std::string document = Requests_Document(kind, table);
  // The file is left untouched when the document would not load back as the table.
  if (auto differs = Check_Loads_Back(kind, table, document)) return File_Not_Written(file, std::move(*differs));
  return write_xml_file(file, document);
}

// Attributes before the address sit Col_Enable columns on. The four address bytes share Col_IP, so
// each attribute after them takes its index minus 2. Column_Attribute_Names inverts this, adding
// the 2 back.
int Attribute_Column(std::size_t attribute) {
  if (attribute < var_file::IP_Add_B1) return static_cast<int>(attribute) + Col_Enable;
  if (attribute <= var_file::IP_Add_B4) return Col_IP;
  return static_cast<int>(attribute) - 2;
}

std::string Column_Attribute_Names(int col) {
  const auto& names = Row_Attribute_Names();
  // The address column is named by its first and last byte attributes joined with "..", since it
  // stands for all four.
  if (col == Col_IP) return std::string(names[var_file::IP_Add_B1]) + ".." + names[var_file::IP_Add_B4];
  const int attribute = col < Col_IP ? col - Col_Enable : col + 2;
  return names[static_cast<std::size_t>(attribute)];
}

// Only the mnemonic has a limit of its own; every other attribute shares Value_Max_Characters.
std::size_t Max_Characters(std::size_t attribute) {
  return attribute == var_file::Mnemonic ? Mnemonic_Max_Characters : Value_Max_Characters;
}

std::optional<ValueFault> Check_Stored_Value(std::string_view value, std::size_t attribute) {
  const std::size_t most = Max_Characters(attribute);
  // Printable ASCII, nearly every value of a project: every byte is one
  // character XML allows.
  const bool printable_ascii = std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
  });
  // Here every byte is one character, so the byte count is the character count and no character
  // check is needed.
  if (printable_ascii) {
    if (value.size() > most) return ValueFault{ValueFault::Kind::Too_Long, std::to_string(most)};
    return std::nullopt;
  }
  // Outside printable ASCII, any character XML cannot hold is reported first. Only then is the
  // length counted, in characters rather than bytes.
  if (auto character = Find_Non_Xml_Character(value)) {
    return ValueFault{ValueFault::Kind::Character, std::move(*character)};
  }
  if (character_count(value) > most) return ValueFault{ValueFault::Kind::Too_Long, std::to_string(most)};
  return std::nullopt;
}

}  // namespace sw48230
