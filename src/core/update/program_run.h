#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sw48230 {

class MessageTable;

// How the wait for an external updater ended.
enum class ProgramEnd {
  Ended,          // the program ended; exit_code tells how
  Not_Started,    // it could not be started; reason holds the system's words
  Still_Running,  // the time limit passed; the program was left running
  Abandoned,      // the configurator is shutting down and stopped waiting
  Status_Lost,    // it ended, but how cannot be read; reason holds the system's words
};

struct ProgramRun {
  ProgramEnd end = ProgramEnd::Ended;
  int exit_code = 0;
  std::string reason;
  // The message index of the reason, when the screens say it in their
  // language (System_Reason); 0 when only its words say it.
  int reason_text = 0;

  bool operator==(const ProgramRun&) const = default;
};

// What the user is told about a run: an error when the program could not be
// started, a warning when it failed, overran or ended in a way that cannot
// be read, and that it ended successfully when its exit code is 0. A wait
// given up because the configurator is ending says nothing.
struct RunReport {
  enum class Kind { Error, Warning, Done };
  Kind kind = Kind::Error;
  std::string text;
};

std::optional<RunReport> Updater_Report(const ProgramRun& run, const std::filesystem::path& program,
                                        const MessageTable& messages);

}  // namespace sw48230
