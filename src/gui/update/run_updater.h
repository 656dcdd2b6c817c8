#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "core/update/handed_over.h"
#include "core/update/update_choices.h"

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

// Whether the updater and, when `choices` write it, the firmware are there;
// else an error box names the missing file, and nothing may be written for
// the updater nor started.
bool Update_Files_Present(const Context& context, QWidget* parent, const std::filesystem::path& updater,
                          const std::filesystem::path& firmware, const UpdateChoices& choices);

// Starts an updater through the screen's services, waits for it, and then
// tells the user when it could not start, failed, is still running or ended
// in a way that cannot be read, and when it ended successfully. Given `handover`, it first records the
// hand-over with no known outcome, and starts nothing when the bin folder no
// longer holds the reviewed image or the record cannot be written (said in
// an error box); afterwards the record says handed over when the updater
// ended with exit code 0 and the image is still the reviewed one, goes back
// to the one before when the updater failed, and stays unknown otherwise
// (handover_run.h).
void Run_Updater(const Context& context, QWidget* parent, const std::filesystem::path& program,
                 const QString& parameter, const std::filesystem::path& project_dir,
                 const std::optional<Handover>& handover);

}  // namespace sw48230
