/*
 * Names and reads the kept copy of the image last handed over, and builds the review shown before
 * the next hand-over. Parse_Kept_Image_Name accepts only the names Kept_Image_Name produces, plus
 * the plain image names of older records. Read_Handed_Over checks the record's File, Time and
 * Outcome before loading the image it names. Prepare_Handover decodes the current bin image, then
 * compares it with that record's image; when there is no record, or it or its image cannot be
 * read, the review says so and shows a summary instead.
 */
#include "core/update/handed_over.h"

#include <pugixml.hpp>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/common/paths.h"
#include "core/common/xml_file.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/image_decode.h"
#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/image/review_messages.h"
#include "core/update/handed_over_format.h"
#include "core/update/update_messages.h"

namespace sw48230 {
namespace {

namespace format = handed_over_file;

constexpr std::string_view Image_Extension = ".bin";

constexpr ImageKind Image_Kinds[] = {ImageKind::Bank, ImageKind::Bank2};

// Cuts the length of ".bin" off the image file name, so "bank2.bin" gives "bank2".
std::string_view stem_of(ImageKind kind) {
  const std::string_view name = Image_File_Name(kind);
  return name.substr(0, name.size() - Image_Extension.size());
}

// Two overloads: a reason written as text, or one carried over from a system failure.
Failure record_unreadable(const std::filesystem::path& record, std::string reason) {
  return File_Unreadable(path_to_utf8(record), std::move(reason));
}

Failure record_unreadable(const std::filesystem::path& record, SystemReason reason) {
  return File_Unreadable(path_to_utf8(record), std::move(reason));
}

// A missing Outcome or Handed_Over means known, Unknown means not known, and any other text gives
// nothing, which Read_Handed_Over reports as an unreadable record.
std::optional<bool> outcome_known(const std::optional<std::string>& outcome) {
  if (!outcome || *outcome == format::Outcome_Handed_Over) return true;
  if (*outcome == format::Outcome_Unknown) return false;
  return std::nullopt;
}

}  // namespace

std::filesystem::path Handed_Over_Path(const std::filesystem::path& project_dir) {
  return project_dir / format::Folder_Name;
}

// For example, Bank2 and 7 give "bank2.7.bin".
std::string Kept_Image_Name(ImageKind kind, unsigned long sequence) {
  return std::string(stem_of(kind)) + "." + std::to_string(sequence) + std::string(Image_Extension);
}

std::optional<KeptImageName> Parse_Kept_Image_Name(const std::string& name) {
  // For "bank2.7.bin" the Bank stem "bank" matches but is followed by '2', not '.', so that kind
  // is skipped and Bank2 then matches with sequence 7.
  for (const ImageKind kind : Image_Kinds) {
    if (name == Image_File_Name(kind)) return KeptImageName{kind, 0};
    const std::string_view stem = stem_of(kind);
    const std::string_view view = name;
    // The length test requires at least one character between the stem's dot and ".bin".
    if (view.size() <= stem.size() + 1 + Image_Extension.size() || view.substr(0, stem.size()) != stem ||
        view[stem.size()] != '.' || view.substr(view.size() - Image_Extension.size()) != Image_Extension) {
      continue;
    }
    const std::string_view digits =
        view.substr(stem.size() + 1, view.size() - stem.size() - 1 - Image_Extension.size());
    // Only the names this program gives: no sign, no leading zero, no
    // number past what a sequence reaches.
    if (digits.size() > 9 || digits.front() == '0') continue;
    unsigned long sequence = 0;
    bool all_digits = true;
    for (const char c : digits) {
      if (c < '0' || c > '9') all_digits = false;
      // A non-digit still feeds the sum, but the result is then discarded.
      sequence = sequence * 10 + static_cast<unsigned long>(c - '0');
    }
    if (all_digits) return KeptImageName{kind, sequence};
  }
  return std::nullopt;
}

std::string Handed_Over_Record(const HandedOver& image) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(format::Root);
  root.append_child(format::File).text().set(image.file.c_str());
  root.append_child(format::Time).text().set(Time_Stamp(image.time).c_str());
  root.append_child(format::Updater).text().set(image.updater.c_str());
  // A hand-over whose outcome is not yet known is written as Unknown.
  root.append_child(format::Outcome).text().set(image.known ? format::Outcome_Handed_Over : format::Outcome_Unknown);
  return serialize_xml(document);
}

Result<std::optional<HandedOver>> Read_Handed_Over(const std::filesystem::path& project_dir) {
  const std::filesystem::path folder = Handed_Over_Path(project_dir);
  const std::filesystem::path record = folder / format::Record_Name;
  std::error_code error;
  // An error from symlink_status gives a status that exists() rejects, so it reads as no record; a
  // record that exists but cannot be read is a failure.
  if (!std::filesystem::exists(std::filesystem::symlink_status(record, error))) {
    return std::optional<HandedOver>();
  }
  const Result<pugi::xml_document> xml = read_xml_file(record);
  if (!xml) return record_unreadable(record, Reason_Of(xml.failure()));
  const pugi::xml_node root = root_element(*xml);
  // A missing File gives the empty name, which the parse rejects.
  const std::string file = child_text(root, format::File).value_or("");
  const std::optional<KeptImageName> name = Parse_Kept_Image_Name(file);
  const std::optional<WallTime> time = Parse_Time_Stamp(child_text(root, format::Time).value_or(""));
  if (!name || !time) return record_unreadable(record, "it names no image file and time");
  const std::optional<bool> known = outcome_known(child_text(root, format::Outcome));
  if (!known) return record_unreadable(record, "its outcome is neither handed over nor unknown");
  HandedOver image{name->kind, *time, child_text(root, format::Updater).value_or(""), {}, *known, file};
  Result<Bytes> bytes = Read_Image_File(folder / file);
  // The image's own read failure is returned as it is, not as an unreadable record.
  if (!bytes) return bytes.failure();
  image.bytes = std::move(*bytes);
  return std::optional<HandedOver>(std::move(image));
}

Result<Handover> Prepare_Handover(const std::filesystem::path& project_dir, ImageKind kind,
                                  const MessageTable& messages) {
  const std::filesystem::path file = Image_File_Path(project_dir, kind);
  Result<Bytes> bytes = Read_Image_File(file);
  // The current image must read and decode, or no review is made at all.
  if (!bytes) return bytes.failure();
  Result<ImageView> now = Image_Bytes_View(*bytes, path_to_utf8(file), messages);
  if (!now) return now.failure();
  Handover handover{kind, std::move(*bytes), {}, false};

  // A failure to read the earlier hand-over does not stop the preparation; it only changes the
  // review's heading.
  const Result<std::optional<HandedOver>> earlier = Read_Handed_Over(project_dir);
  std::optional<Failure> unreadable;
  if (earlier && *earlier) {
    const HandedOver& last = **earlier;
    const std::filesystem::path last_file = Handed_Over_Path(project_dir) / last.file;
    const Result<ImageView> before = Image_Bytes_View(last.bytes, path_to_utf8(last_file), messages);
    if (before) {
      const ImageDiff diff = Compare_Images(*before, *now);
      handover.same = diff.same();
      // What the device holds is known only when that updater ended well.
      const int heading = last.known ? Msg_Review_Against : Msg_Review_Outcome_Unknown;
      handover.review = Fill_Placeholders(messages.text(heading), {Local_Time_Text(last.time), last.updater}) + '\n' +
                        Image_Diff_Text(diff, messages);
      return handover;
    }
    // The kept image read but did not decode: the review reports that instead of a comparison.
    unreadable = before.failure();
  } else if (!earlier) {
    unreadable = earlier.failure();
  }
  // Either the earlier record or its image could not be used, or there was none, and the review
  // then shows the current image's summary.
  if (unreadable) {
    handover.review = Fill_Placeholders(messages.text(Msg_Review_Unreadable), {Failure_Message(messages, *unreadable)});
  } else {
    handover.review = messages.text(Msg_Review_First);
  }
  handover.review += '\n' + Image_Summary_Text(*now, messages);
  return handover;
}

}  // namespace sw48230
