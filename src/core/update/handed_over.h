#pragma once

// The image last handed over from a project to an updater: a copy in the
// project's "handed_over" folder with when and to which updater it went, and
// whether that updater is known to have ended well (handed_over_format.h).
// The review before the next update compares against it, so the user sees
// what the device will receive that it did not have.

#include <filesystem>
#include <optional>
#include <string>

#include "core/common/failure.h"
#include "core/common/wall_time.h"
#include "core/i18n/message_table.h"
#include "core/image/image_build.h"

namespace sw48230 {

std::filesystem::path Handed_Over_Path(const std::filesystem::path& project_dir);

// The name of a kept image of `kind` with its `sequence` number; and the
// kind and sequence of a name, the names of records written before images
// were numbered giving sequence 0. Nothing for any other name.
std::string Kept_Image_Name(ImageKind kind, unsigned long sequence);
struct KeptImageName {
  ImageKind kind = ImageKind::Bank;
  unsigned long sequence = 0;
};
std::optional<KeptImageName> Parse_Kept_Image_Name(const std::string& name);

struct HandedOver {
  ImageKind kind = ImageKind::Bank;
  WallTime time;
  std::string updater;  // the updater's file name
  Bytes bytes;
  // False while the updater's outcome is not known: the device may hold
  // these bytes or the image it held before.
  bool known = true;
  std::string file;  // the kept image's name in the folder
};

// The record of `image`, as handed_over.xml holds it.
std::string Handed_Over_Record(const HandedOver& image);

// The image last handed over, or being handed over with no known outcome;
// nothing when none was. A record or image that cannot be read is a failure.
Result<std::optional<HandedOver>> Read_Handed_Over(const std::filesystem::path& project_dir);

// What an updater is about to be given: the image of `kind` in the
// project's bin folder, and the review of it against the image last handed
// over (headed by what is known of that hand-over), or its summary when
// there is none to compare with.
struct Handover {
  ImageKind kind = ImageKind::Bank;
  Bytes bytes;
  std::string review;
  bool same = false;  // nothing differs from the image last handed over
};
Result<Handover> Prepare_Handover(const std::filesystem::path& project_dir, ImageKind kind,
                                  const MessageTable& messages);

}  // namespace sw48230
