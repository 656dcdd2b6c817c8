#pragma once

// The image last handed over from a project to an updater that then ended
// well: a copy in the project's "handed_over" folder with when and to which
// updater it went. The review before the next update compares against it,
// so the user sees what the device will receive that it did not have.

#include <filesystem>
#include <optional>
#include <string>

#include "core/common/failure.h"
#include "core/common/wall_time.h"
#include "core/i18n/message_table.h"
#include "core/image/image_build.h"

namespace sw48230 {

inline constexpr const char* Handed_Over_Folder_Name = "handed_over";
// Names the image file that was handed over, the time and the updater.
inline constexpr const char* Handed_Over_Record_Name = "handed_over.xml";

std::filesystem::path Handed_Over_Path(const std::filesystem::path& project_dir);

struct HandedOver {
  ImageKind kind = ImageKind::Bank;
  WallTime time;
  std::string updater;  // the updater's file name
  Bytes bytes;
};

// Keeps `image` as the one last handed over, replacing the earlier one. The
// image is written before the record that names it, both atomically, so an
// interrupted keep leaves the earlier record intact or names the new image.
std::optional<Failure> Keep_Handed_Over(const std::filesystem::path& project_dir, const HandedOver& image);

// The image last handed over; nothing when none was. A record or image that
// cannot be read is a failure.
Result<std::optional<HandedOver>> Read_Handed_Over(const std::filesystem::path& project_dir);

// What an updater is about to be given: the image of `kind` in the
// project's bin folder, and the review of it against the image last handed
// over, or its summary when there is none to compare with.
struct Handover {
  ImageKind kind = ImageKind::Bank;
  Bytes bytes;
  std::string review;
  bool same = false;  // nothing differs from the image last handed over
};
Result<Handover> Prepare_Handover(const std::filesystem::path& project_dir, ImageKind kind,
                                  const MessageTable& messages);

}  // namespace sw48230
