/*
 * Builds each kind of Failure that file readers and writers share, and fills the placeholders of a
 * failure's text. Every builder goes through make, which fills the fields in order and leaves
 * reason_text at 0. The overloads that take a SystemReason or an error code build the string form
 * first, then set reason_text through with_reason_text. Builders placed In_Text lead their values
 * with the file, those placed After_File leave it out, and Headed_Failure gives none.
 */
#include "core/common/failure.h"

#include "core/common/paths.h"

namespace sw48230 {

namespace {

// The braces follow Failure's field order (file, row, item, name, reason, text, values, place,
// reason_text), so reordering the struct's fields would move values into other slots wherever the
// types match.
Failure make(std::string file, int row, Failure::Item item, std::string name, int text, std::vector<std::string> values,
             std::string reason = {}, Failure::Place place = Failure::Place::In_Text) {
  return Failure{std::move(file), row, item, std::move(name), std::move(reason), text, std::move(values), place, 0};
}

// The failure is taken by value and returned, so a builder's result passes straight through with
// only reason_text changed.
Failure with_reason_text(Failure failure, int reason_text) {
  failure.reason_text = reason_text;
  return failure;
}

}  // namespace

std::string Fill_Placeholders(const std::string& text, const std::vector<std::string>& values) {
  std::string filled;
  filled.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only one digit after '%' is read, so "%10" is %1 followed by a literal 0.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      // '1' maps to index 0: with values {"a.xml", "x"}, "%2 in %1" becomes "x in a.xml", while a
      // %3 has no value and its two characters are copied as they stand.
      const auto number = static_cast<std::size_t>(text[i + 1] - '1');
      if (number < values.size()) {
        filled += values[number];
        // Skips the digit; the value put in is never scanned again, so a value holding "%2" stays
        // literal.
        ++i;
        continue;
      }
    }
    filled += text[i];
  }
  return filled;
}

Failure File_Missing(std::string file) {
  std::vector<std::string> values{file};
  return make(std::move(file), 0, Failure::Item::File, {}, Msg_Failure_File_Missing, std::move(values));
}

Failure File_Unreadable(std::string file, std::string reason) {
  std::vector<std::string> values{file, reason};
  return make(std::move(file), 0, Failure::Item::File, {}, Msg_Failure_File_Unreadable, std::move(values),
              std::move(reason));
}

Failure File_Unreadable(std::string file, SystemReason reason) {
  // Only reason_text is added to what the string overload builds, so both overloads give the same
  // text and values.
  return with_reason_text(File_Unreadable(std::move(file), std::move(reason.words)), reason.text);
}

Failure File_Not_Written(const std::filesystem::path& path, std::error_code error) {
  SystemReason reason = System_Reason(error);
  return with_reason_text(File_Not_Written(path, std::move(reason.words)), reason.text);
}

Failure File_Not_Written(const std::filesystem::path& path, std::string reason) {
  std::string file = path_to_utf8(path);
  std::vector<std::string> values{file, reason};
  return make(std::move(file), 0, Failure::Item::File, {}, Msg_Failure_File_Not_Written, std::move(values),
              std::move(reason));
}

Failure Cannot_Be_Read(std::string file, std::string reason) {
  // Only the reason is a value, since After_File shows the file before the text.
  std::vector<std::string> values{reason};
  return make(std::move(file), 0, Failure::Item::File, {}, Msg_Failure_Cannot_Be_Read, std::move(values),
              std::move(reason), Failure::Place::After_File);
}

Failure Cannot_Be_Read(std::string file, SystemReason reason) {
  return with_reason_text(Cannot_Be_Read(std::move(file), std::move(reason.words)), reason.text);
}

Failure Element_Missing(std::string file, std::string name) {
  std::vector<std::string> values{file, name};
  return make(std::move(file), 0, Failure::Item::Element, std::move(name), Msg_Failure_Element_Missing,
              std::move(values));
}

Failure Element_Not_A_Number(std::string file, std::string name, std::string text) {
  std::vector<std::string> values{file, name, std::move(text)};
  return make(std::move(file), 0, Failure::Item::Element, std::move(name), Msg_Failure_Element_Not_A_Number,
              std::move(values));
}

Failure Element_Outside_List(std::string file, std::string name, int last, std::string text) {
  // The last number is passed as text, for the list shown as 0..last.
  std::vector<std::string> values{name, std::to_string(last), std::move(text)};
  return make(std::move(file), 0, Failure::Item::Element, std::move(name), Msg_Failure_Element_Outside_List,
              std::move(values), {}, Failure::Place::After_File);
}

Failure Element_Not_Exactly_1(std::string file, std::string name, std::string text) {
  std::vector<std::string> values{name, std::move(text)};
  return make(std::move(file), 0, Failure::Item::Element, std::move(name), Msg_Failure_Element_Not_Exactly_1,
              std::move(values), {}, Failure::Place::After_File);
}

Failure Attribute_Missing(std::string file, int row, std::string name) {
  std::vector<std::string> values{file, std::to_string(row), name};
  return make(std::move(file), row, Failure::Item::Attribute, std::move(name), Msg_Failure_Attribute_Missing,
              std::move(values));
}

Failure Attribute_Not_A_Number(std::string file, int row, std::string name, std::string text) {
  std::vector<std::string> values{file, std::to_string(row), name, std::move(text)};
  return make(std::move(file), row, Failure::Item::Attribute, std::move(name), Msg_Failure_Attribute_Not_A_Number,
              std::move(values));
}

Failure Headed_Failure(int heading, std::string file, std::string reason) {
  // No values: the heading takes none, and Before_File shows the file and reason after it.
  return make(std::move(file), 0, Failure::Item::File, {}, heading, {}, std::move(reason), Failure::Place::Before_File);
}

Failure Headed_Failure(int heading, std::string file, SystemReason reason) {
  return with_reason_text(Headed_Failure(heading, std::move(file), std::move(reason.words)), reason.text);
}

// Hands on the index with the words, so a failure caused by this one says the reason in the same
// language; the index is 0 when this one had only words.
SystemReason Reason_Of(const Failure& failure) { return {failure.reason_text, failure.reason}; }

}  // namespace sw48230
