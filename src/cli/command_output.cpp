/*
 * Shared last steps of commands: finish_output turns a stream left failed by its flush into
 * Exit_Failure, and print_output_failure words a refused or unwritten output file in English.
 */
#include "cli/command.h"

#include "core/app/user_output.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"

namespace sw48230::cli {

int finish_output(std::ostream& out, std::ostream& err, int code) {
  out.flush();
  if (out) return code;
  err << "sw48230-cli: cannot write the output\n";
  return Exit_Failure;
}

void print_output_failure(const Failure& failure, std::ostream& err) {
  err << "sw48230-cli: " << Failure_Message(English_Messages(), failure);
  if (Is_Existing_Output(failure)) err << "; add --replace to replace it";
  err << '\n';
}

}  // namespace sw48230::cli
