#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "core/update/handed_over.h"

class QWidget;

namespace sw48230 {

struct Context;

// Before an updater that writes the configuration starts: shows the review
// of the project's image of `kind` against the image last handed over, and
// gives that image when the user chose to go on. Nothing when the user
// cancelled or the image cannot be read (then said in a box): the updater
// must not start.
std::optional<Handover> Review_Handover(const Context& context, QWidget* parent,
                                        const std::filesystem::path& project_dir, ImageKind kind);

// Starts an updater through the screen's services, waits for it, and then
// tells the user when it could not start, failed or is still running. When
// it was given `handover` and ended with exit code 0, that image becomes the
// project's last handed over.
void Run_Updater(const Context& context, QWidget* parent, const std::filesystem::path& program,
                 const QString& parameter, const std::filesystem::path& project_dir,
                 const std::optional<Handover>& handover);

}  // namespace sw48230
