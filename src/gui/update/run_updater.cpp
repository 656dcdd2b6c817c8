/*
 * Links the update screens to the core update steps. Each failure is reported in a message box
 * instead of being returned to the caller. The screens call Update_Files_Present first, then
 * Review_Handover when the configuration is written, then Run_Updater, and they stop at the first
 * step that declines. Run_Updater writes a pending hand-over record before starting the program,
 * reports the run, and then settles the record from the run.
 */
#include "gui/update/run_updater.h"

#include "core/common/clock.h"
#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/update/handover_run.h"
#include "core/update/program_run.h"
#include "core/update/update_needs.h"
#include "gui/ui/context.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "platform/program_starter.h"

namespace sw48230 {

std::optional<Handover> Review_Handover(const Context& context, QWidget* parent,
                                        const std::filesystem::path& project_dir, ImageKind kind) {
  // A failure here, such as an image that cannot be read, ends with an error box and no review.
  Result<Handover> handover = Prepare_Handover(project_dir, kind, context.messages);
  if (!handover) {
    context.services.boxes.error(parent, failure_text(context.messages, handover.failure()));
    return std::nullopt;
  }
  // Cancel, Escape and the close box all give false, which here means no hand-over.
  if (!context.services.boxes.review(parent, to_qstring(handover->review))) return std::nullopt;
  return std::move(*handover);
}

bool Update_Files_Present(const Context& context, QWidget* parent, const std::filesystem::path& updater,
                          const std::filesystem::path& firmware, const UpdateChoices& choices) {
  // An empty optional means every file the choices need exists.
  const std::optional<Failure> missing = Missing_For_Update(updater, firmware, choices);
  if (!missing) return true;
  // As the boxes about an updater run read: the heading, the path, the reason.
  context.services.boxes.error(parent,
                               to_qstring(Heading_Text(context.messages, missing->text, path_from_utf8(missing->file),
                                                       Reason_Text(context.messages, Reason_Of(*missing)))));
  return false;
}

void Run_Updater(const Context& context, QWidget* parent, const std::filesystem::path& program,
                 const QString& parameter, const std::filesystem::path& project_dir,
                 const std::optional<Handover>& handover) {
  std::optional<PendingHandover> pending;
  if (handover) {
    // The record is written before the start. It is stamped with the wall time and only the file
    // name of the updater, not its folder.
    Result<PendingHandover> begun =
        Begin_Handover(project_dir, *handover, context.services.clock.wall_time(), path_to_utf8(program.filename()));
    if (!begun) {
      context.services.boxes.error(parent, failure_text(context.messages, begun.failure()));
      // The return comes before Start_Program, so no updater runs without its record.
      return;
    }
    pending = std::move(*begun);
  }
  const ProgramRun run = context.services.programs.Start_Program(to_qstring(path_to_utf8(program)), parameter, false);
  // An empty report means there is nothing to tell the user.
  if (const std::optional<RunReport> report = Updater_Report(run, program, context.messages)) {
    switch (report->kind) {
      case RunReport::Kind::Error:
        context.services.boxes.error(parent, to_qstring(report->text));
        break;
      case RunReport::Kind::Warning:
        context.services.boxes.warning(parent, to_qstring(report->text));
        break;
      case RunReport::Kind::Done:
        context.services.boxes.information(parent, to_qstring(report->text));
        break;
    }
  }
  // Without a hand-over there is no record to settle.
  if (!pending) return;
  // The updater has already run, so a record that cannot be settled is only a warning.
  if (const std::optional<Failure> said = Finish_Handover(*pending, run)) {
    context.services.boxes.warning(parent, failure_text(context.messages, *said));
  }
}

}  // namespace sw48230
