/*
 * Turns a Failure into user text in the language of a MessageTable. filled_text fills the
 * failure's placeholders, translating its system reason. Failure_Message then puts the file name
 * before or after that text, as failure.place says. The remaining helpers build located, row and
 * heading texts from table entries in the same way.
 */
#include "core/i18n/failure_messages.h"

#include "core/common/paths.h"
#include "core/i18n/message_table.h"

namespace sw48230 {

namespace {

// The failure's text with its values, its reason among them said in the
// language of `messages`.
std::string filled_text(const MessageTable& messages, const Failure& failure) {
  if (failure.reason_text == 0) return Fill_Placeholders(messages.text(failure.text), failure.values);
  const std::string reason = Reason_Text(messages, Reason_Of(failure));
  std::vector<std::string> values = failure.values;
  for (std::string& value : values) {
    // Each value equal to the system's words is swapped for the translated reason, whichever
    // placeholder that value fills.
    if (value == failure.reason) value = reason;
  }
  return Fill_Placeholders(messages.text(failure.text), values);
}

}  // namespace

std::string Reason_Text(const MessageTable& messages, const SystemReason& reason) {
  // An index outside the table, or one whose text is empty, falls back to the system's own words,
  // so a reason never shows as blank.
  if (reason.text != 0 && !messages.text(reason.text).empty()) return messages.text(reason.text);
  return reason.words;
}

std::string Failure_Message(const MessageTable& messages, const Failure& failure) {
  const std::string text = filled_text(messages, failure);
  switch (failure.place) {
    case Failure::Place::In_Text:
      break;
    case Failure::Place::After_File:
      return Located_Text(failure.file, text);
    case Failure::Place::Before_File:
      // With a reason, the text is followed by "file: reason", the reason translated like the one
      // inside the text.
      return text + " " +
             (failure.reason.empty() ? failure.file
                                     : Located_Text(failure.file, Reason_Text(messages, Reason_Of(failure))));
  }
  return text;
}

std::string Failure_Text(const MessageTable& messages, const Failure& failure) {
  if (failure.place != Failure::Place::After_File) return Failure_Message(messages, failure);
  return filled_text(messages, failure);
}

std::string Located_Text(std::string_view place, std::string_view text) {
  std::string located(place);
  located += ": ";
  located += text;
  return located;
}

std::string Row_Text(const MessageTable& messages, int label, int row, std::string_view text) {
  std::string located = messages.text(label) + std::to_string(row);
  located += text;
  return located;
}

std::string Heading_Text(const MessageTable& messages, int heading, const std::filesystem::path& path,
                         std::string_view reason) {
  std::string text = messages.text(heading) + "\n" + path_to_utf8(path);
  if (!reason.empty()) text += "\n" + std::string(reason);
  return text;
}

}  // namespace sw48230
