#include "core/tables/csv_writing.h"

namespace sw48230 {

void Append_Csv_Field(std::string& out, std::string_view field) {
  // Either separator, whichever the file uses: a reader that guesses the
  // separator then finds the same fields.
  if (field.find_first_of(",;\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace sw48230
