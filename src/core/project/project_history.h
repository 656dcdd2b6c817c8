#pragma once

// The earlier versions of a project's files. Before a confirmed save
// replaces ParGen.xml, var.xml or var2.xml, the file as it was goes into the
// project's "history" folder, named by the time it was replaced and the file
// ("20261211T143015.123Z_var.xml"); the last History_Limit versions of each
// file are kept. A version can be brought back, the current file going into
// the history first, so that a restore can itself be undone.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/failure.h"
#include "core/common/wall_time.h"

namespace sw48230 {

inline constexpr const char* History_Folder_Name = "history";
inline constexpr std::size_t History_Limit = 50;

std::filesystem::path History_Path(const std::filesystem::path& project_dir);

// The project files that have a history, in the order they are listed.
const std::vector<std::string>& History_File_Names();

struct HistoryVersion {
  std::string id;    // its name in the history folder, which also names it to the user
  std::string file;  // "ParGen.xml", "var.xml" or "var2.xml"
  WallTime time;     // when it was replaced
};

// The versions kept of `file`, or of every project file when `file` is
// empty, oldest first. Entries of the folder that are no version are left
// out; a folder that is missing or cannot be read has none.
std::vector<HistoryVersion> List_History(const std::filesystem::path& project_dir, std::string_view file = {});

// The content of a version, read as a project file is read.
Result<std::string> Read_Version(const std::filesystem::path& project_dir, const HistoryVersion& version);

// Replaces the project file `file` by `next` through `save`, keeping the
// file as it is now in the history first: nothing is kept when there is no
// such file or it holds `next` already. A version that cannot be written is
// a failure (Msg_History_Not_Kept) and `save` is not called; a `save` that
// fails takes its version out again, so a refused save leaves no trace.
// Only after a save that worked are the oldest versions beyond
// History_Limit removed.
std::optional<Failure> Save_Keeping_History(const std::filesystem::path& project_dir, const std::string& file,
                                            std::string_view next, WallTime now,
                                            const std::function<std::optional<Failure>()>& save);

// Makes the version named `id` the current file again, the current file
// kept in the history first. Failures are headed Msg_History_Not_Restored,
// but one of keeping the current file is Msg_History_Not_Kept; either way
// the current file is as it was.
std::optional<Failure> Restore_Version(const std::filesystem::path& project_dir, std::string_view id, WallTime now);

}  // namespace sw48230
