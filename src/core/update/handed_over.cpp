#include "core/update/handed_over.h"

#include <pugixml.hpp>
#include <system_error>
#include <utility>

#include "core/common/atomic_file.h"
#include "core/common/paths.h"
#include "core/common/xml_file.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/image_decode.h"
#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/image/review_messages.h"

namespace sw48230 {
namespace {

constexpr const char* Record_Root = "Handed_Over";
constexpr const char* Record_File = "File";
constexpr const char* Record_Time = "Time";
constexpr const char* Record_Updater = "Updater";

std::optional<ImageKind> kind_of_name(const std::string& name) {
  for (ImageKind kind : {ImageKind::Bank, ImageKind::Bank2}) {
    if (name == Image_File_Name(kind)) return kind;
  }
  return std::nullopt;
}

Failure record_unreadable(const std::filesystem::path& record, std::string reason) {
  return File_Unreadable(path_to_utf8(record), std::move(reason));
}

}  // namespace

std::filesystem::path Handed_Over_Path(const std::filesystem::path& project_dir) {
  return project_dir / Handed_Over_Folder_Name;
}

std::optional<Failure> Keep_Handed_Over(const std::filesystem::path& project_dir, const HandedOver& image) {
  const std::filesystem::path folder = Handed_Over_Path(project_dir);
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (error) return Headed_Failure(Msg_Handed_Over_Not_Kept, path_to_utf8(folder), error.message());
  const std::filesystem::path file = folder / Image_File_Name(image.kind);
  if (auto failed = write_file_atomically(file, as_chars(image.bytes))) {
    return Headed_Failure(Msg_Handed_Over_Not_Kept, path_to_utf8(file), failed->reason);
  }
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(Record_Root);
  root.append_child(Record_File).text().set(Image_File_Name(image.kind));
  root.append_child(Record_Time).text().set(Time_Stamp(image.time).c_str());
  root.append_child(Record_Updater).text().set(image.updater.c_str());
  const std::filesystem::path record = folder / Handed_Over_Record_Name;
  if (auto failed = write_xml_file(record, serialize_xml(document))) {
    return Headed_Failure(Msg_Handed_Over_Not_Kept, path_to_utf8(record),
                          failed->reason.empty() ? Failure_Message(English_Messages(), *failed) : failed->reason);
  }
  // The other layout's copy, if any, is no longer what was handed over last.
  const ImageKind other = image.kind == ImageKind::Bank ? ImageKind::Bank2 : ImageKind::Bank;
  std::filesystem::remove(folder / Image_File_Name(other), error);
  return std::nullopt;
}

Result<std::optional<HandedOver>> Read_Handed_Over(const std::filesystem::path& project_dir) {
  const std::filesystem::path record = Handed_Over_Path(project_dir) / Handed_Over_Record_Name;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(record, error))) {
    return std::optional<HandedOver>();
  }
  const Result<pugi::xml_document> xml = read_xml_file(record);
  if (!xml) return record_unreadable(record, xml.failure().reason);
  const pugi::xml_node root = root_element(*xml);
  const std::optional<ImageKind> kind = kind_of_name(child_text(root, Record_File).value_or(""));
  const std::optional<WallTime> time = Parse_Time_Stamp(child_text(root, Record_Time).value_or(""));
  if (!kind || !time) return record_unreadable(record, "it names no image file and time");
  HandedOver image{*kind, *time, child_text(root, Record_Updater).value_or(""), {}};
  Result<Bytes> bytes = Read_Image_File(Handed_Over_Path(project_dir) / Image_File_Name(*kind));
  if (!bytes) return bytes.failure();
  image.bytes = std::move(*bytes);
  return std::optional<HandedOver>(std::move(image));
}

Result<Handover> Prepare_Handover(const std::filesystem::path& project_dir, ImageKind kind,
                                  const MessageTable& messages) {
  const std::filesystem::path file = Image_File_Path(project_dir, kind);
  Result<Bytes> bytes = Read_Image_File(file);
  if (!bytes) return bytes.failure();
  Result<ImageView> now = Image_Bytes_View(*bytes, path_to_utf8(file), messages);
  if (!now) return now.failure();
  Handover handover{kind, std::move(*bytes), {}, false};

  const Result<std::optional<HandedOver>> earlier = Read_Handed_Over(project_dir);
  std::optional<Failure> unreadable;
  if (earlier && *earlier) {
    const HandedOver& last = **earlier;
    const std::filesystem::path last_file = Handed_Over_Path(project_dir) / Image_File_Name(last.kind);
    const Result<ImageView> before = Image_Bytes_View(last.bytes, path_to_utf8(last_file), messages);
    if (before) {
      const ImageDiff diff = Compare_Images(*before, *now);
      handover.same = diff.same();
      handover.review =
          Fill_Placeholders(messages.text(Msg_Review_Against), {Local_Time_Text(last.time), last.updater}) + '\n' +
          Image_Diff_Text(diff, messages);
      return handover;
    }
    unreadable = before.failure();
  } else if (!earlier) {
    unreadable = earlier.failure();
  }
  if (unreadable) {
    handover.review = Fill_Placeholders(messages.text(Msg_Review_Unreadable), {Failure_Message(messages, *unreadable)});
  } else {
    handover.review = messages.text(Msg_Review_First);
  }
  handover.review += '\n' + Image_Summary_Text(*now, messages);
  return handover;
}

}  // namespace sw48230
