#pragma once

#include <filesystem>
#include <optional>

#include "core/common/atomic_file.h"

class QWidget;

namespace sw48230 {

struct Context;

// The file the user chose in a save dialog, opened by Open_User_Output: an
// existing file only after Yes to the screen's own question, in the user's
// language; a refusal or a failure shown in an error box under the path,
// with its reason. Nothing when nothing was opened.
std::optional<OutputFile> Open_Chosen_Output(const Context& context, QWidget* parent,
                                             const std::filesystem::path& file);

}  // namespace sw48230
