#pragma once

// The images that are compared: the one a project would be given, built
// from its model as Update Device builds it, and one read from a file.

#include <filesystem>

#include "core/common/failure.h"
#include "core/i18n/message_table.h"
#include "core/image/image_view.h"
#include "core/project/project.h"

namespace sw48230 {

// The image of the project's device type, built in memory: nothing is
// written. A project the build refuses gives the build's failure.
Result<ImageView> Project_Image_View(const Project& project, const MessageTable& messages);

// The image in `file` (bank.bin or bank2.bin, told apart by their content).
// `name` is how a failure names the file.
Result<ImageView> Image_File_View(const std::filesystem::path& file, const std::string& name,
                                  const MessageTable& messages);

// The same for bytes already read.
Result<ImageView> Image_Bytes_View(Bytes bytes, const std::string& name, const MessageTable& messages);

}  // namespace sw48230
