#include "gui/update/run_updater.h"

#include "core/common/clock.h"
#include "core/common/paths.h"
#include "core/update/program_run.h"
#include "gui/ui/context.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "platform/program_starter.h"

namespace sw48230 {

std::optional<Handover> Review_Handover(const Context& context, QWidget* parent,
                                        const std::filesystem::path& project_dir, ImageKind kind) {
  Result<Handover> handover = Prepare_Handover(project_dir, kind, context.messages);
  if (!handover) {
    context.services.boxes.error(parent, failure_text(context.messages, handover.failure()));
    return std::nullopt;
  }
  if (!context.services.boxes.review(parent, to_qstring(handover->review))) return std::nullopt;
  return std::move(*handover);
}

void Run_Updater(const Context& context, QWidget* parent, const std::filesystem::path& program,
                 const QString& parameter, const std::filesystem::path& project_dir,
                 const std::optional<Handover>& handover) {
  const ProgramRun run = context.services.programs.Start_Program(to_qstring(path_to_utf8(program)), parameter, false);
  const std::optional<RunReport> report = Updater_Report(run, program, context.messages);
  if (report) {
    if (report->error) {
      context.services.boxes.error(parent, to_qstring(report->text));
    } else {
      context.services.boxes.warning(parent, to_qstring(report->text));
    }
  }
  if (!handover || run.end != ProgramEnd::Ended || run.exit_code != 0) return;
  const HandedOver kept{handover->kind, context.services.clock.wall_time(), path_to_utf8(program.filename()),
                        handover->bytes};
  if (const auto failed = Keep_Handed_Over(project_dir, kept)) {
    context.services.boxes.warning(parent, failure_text(context.messages, *failed));
  }
}

}  // namespace sw48230
