#pragma once

// What each kept version of a project file changed: the image the project
// gives with that version against the image it gives with the version that
// replaced it (the current file for the newest), the other files as they
// are now.

#include <string>
#include <vector>

#include "core/i18n/message_table.h"
#include "core/project/project.h"
#include "core/project/project_history.h"

namespace sw48230 {

struct VersionSummary {
  HistoryVersion version;
  std::string brief;   // one line; Msg_History_Not_Compared when an image cannot be built
  std::string detail;  // the whole comparison
};

// The summaries of `versions` (as List_History gives them) of `project`.
std::vector<VersionSummary> Summarise_History(const Project& project, const std::vector<HistoryVersion>& versions,
                                              const MessageTable& messages);

}  // namespace sw48230
