#pragma once

// What each save of a project file changed. A kept version is the file as
// it was before a save; the save put in its place the next version of the
// file (the current file for the newest). Both are read with the other files
// as they were at that moment, which the history itself tells: a file's
// content at any moment is its first version kept after it, or the current
// file when none was. So a summary says what that save did, however the
// other files have changed since, and reads the same for ever.

#include <optional>
#include <string>
#include <vector>

#include "core/common/wall_time.h"
#include "core/i18n/message_table.h"
#include "core/project/project.h"
#include "core/project/project_history.h"

namespace sw48230 {

struct VersionSummary {
  HistoryVersion version;  // the file before the save; restoring it undoes the save
  // One line: what the save changed in the file, then in the image; or
  // Msg_History_Not_Compared when an image cannot be built.
  std::string brief;
  std::string detail;  // the whole comparison, the file's rows first
  // The save brought back this earlier version (a restore).
  std::optional<HistoryVersion> restored;
};

// The summaries of `versions` of `project`, in their order. `versions` is
// the whole history (List_History without a file): the other files' content
// at each save is read from it.
std::vector<VersionSummary> Summarise_History(const Project& project, const std::vector<HistoryVersion>& versions,
                                              const MessageTable& messages);

// Each file that has versions, and when its current content was saved (the
// time its newest version was replaced), in the order of History_File_Names.
struct CurrentFile {
  std::string file;
  WallTime saved;

  bool operator==(const CurrentFile&) const = default;
};
std::vector<CurrentFile> Current_Files(const std::vector<HistoryVersion>& versions);

}  // namespace sw48230
