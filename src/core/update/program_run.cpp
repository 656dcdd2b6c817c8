/*
 * Turns how an updater's wait ended into what the user is told. The end kind picks error, warning
 * or done, and each text names the updater's path. Only Not_Started and Status_Lost add the
 * system's reason.
 */
#include "core/update/program_run.h"

#include "core/common/paths.h"
#include "core/common/user_messages.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/update/update_messages.h"

namespace sw48230 {

std::optional<RunReport> Updater_Report(const ProgramRun& run, const std::filesystem::path& program,
                                        const MessageTable& messages) {
  switch (run.end) {
    case ProgramEnd::Ended:
      if (run.exit_code == 0) {
        return RunReport{RunReport::Kind::Done, messages.text(Msg_Update_Succeeded) + "\n" + path_to_utf8(program)};
      }
      // Any nonzero code is a warning with the code appended, e.g. exit code 3 gives the exit-code
      // text, " 3", a newline, then the path.
      return RunReport{RunReport::Kind::Warning, messages.text(Msg_Updater_Exit_Code) + " " +
                                                     std::to_string(run.exit_code) + "\n" + path_to_utf8(program)};
    case ProgramEnd::Not_Started:
      return RunReport{RunReport::Kind::Error, Heading_Text(messages, Msg_Updater_Not_Started, program,
                                                            Reason_Text(messages, {run.reason_text, run.reason}))};
    case ProgramEnd::Still_Running:
      // Passes no reason, since a run left going has none.
      return RunReport{RunReport::Kind::Warning, Heading_Text(messages, Msg_Updater_Still_Running, program, {})};
    case ProgramEnd::Status_Lost:
      return RunReport{RunReport::Kind::Warning, Heading_Text(messages, Msg_Updater_Status_Lost, program,
                                                              Reason_Text(messages, {run.reason_text, run.reason}))};
    case ProgramEnd::Abandoned:
      break;
  }
  // Reached by Abandoned, so a wait given up at shutdown reports nothing.
  return std::nullopt;
}

}  // namespace sw48230
