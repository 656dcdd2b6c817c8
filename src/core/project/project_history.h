#pragma once

// The earlier versions of a project's files. Before a confirmed save
// replaces ParGen.xml, var.xml or var2.xml, the file as it was goes into the
// project's "history" folder, named by the order it was kept in, the time it
// was replaced and the file ("000042_20261211T143015.123Z_var.xml"); the last
// History_Limit versions of each file are kept. A version can be brought
// back, the current file going into the history first, so that a restore can
// itself be undone.
//
// The order is the number, never the time: a clock set back or ahead would
// otherwise put a new version among the old ones, where the pruning takes it.
// Versions named before they were numbered ("20261211T143015.123Z_var.xml")
// are read as kept before every numbered one, among themselves by time.

#include <cstddef>
#include <cstdint>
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
  std::string id;              // its name in the history folder, which also names it to the user
  std::string file;            // "ParGen.xml", "var.xml" or "var2.xml"
  WallTime time;               // when it was replaced, by the clock of that moment
  std::uint64_t sequence = 0;  // the order it was kept in, from 1; 0 when named before versions were numbered

  bool operator==(const HistoryVersion&) const = default;
};

// The name of the version of `file` kept `sequence`-th, replaced at `time`.
std::string Version_Name(std::uint64_t sequence, WallTime time, std::string_view file);

// Why an entry of the history folder is left out of the versions. The
// program writes regular files only, so anything else has been put there
// by someone else and is neither read nor removed.
enum class HistorySkip {
  Symbolic_Link,
  Folder,
  Not_A_Regular_File,  // a FIFO, a socket, a device
  Not_A_Version_Name,
};

struct SkippedEntry {
  std::string name;
  HistorySkip why;

  bool operator==(const SkippedEntry&) const = default;
};

// The message index that says `why`.
int History_Skip_Message(HistorySkip why);

struct HistoryListing {
  std::vector<HistoryVersion> versions;  // oldest first
  std::vector<SkippedEntry> skipped;     // by name
};

// The history folder of `project_dir`: the versions of `file`, or of every
// project file when `file` is empty, in the order they were kept, and the
// entries left out. Given a file, only the entries named as its versions
// are among those left out. A folder that is missing or cannot be read has
// neither.
HistoryListing Read_History(const std::filesystem::path& project_dir, std::string_view file = {});

// The versions alone, as Read_History gives them.
std::vector<HistoryVersion> List_History(const std::filesystem::path& project_dir, std::string_view file = {});

// The content of a version, read as a project file is read but never
// through a symbolic link.
Result<std::string> Read_Version(const std::filesystem::path& project_dir, const HistoryVersion& version);

// Replaces the project file `file` by `next` through `save`, keeping the
// file as it is now in the history first: nothing is kept when there is no
// such file or it holds `next` already. The project is locked for the
// whole of it (project_lock.h), and a lock not had is a failure. A version
// that cannot be written is a failure (Msg_History_Not_Kept) and `save` is
// not called; a `save` that fails takes its version out again, so a refused
// save leaves no trace. Only after a save that worked are the oldest
// versions beyond History_Limit removed, never the one this save kept.
std::optional<Failure> Save_Keeping_History(const std::filesystem::path& project_dir, const std::string& file,
                                            std::string_view next, WallTime now,
                                            const std::function<std::optional<Failure>()>& save);

// Makes the version named `id` the current file again, the current file
// kept in the history first, the project locked as for a save. A version
// that the project's reader of its file does not take is refused
// (Msg_History_Not_Loadable, with the reader's reason), and so is an entry
// left out of the versions, with why. Other failures are headed
// Msg_History_Not_Restored, but one of keeping the current file is
// Msg_History_Not_Kept; either way the current file is as it was.
std::optional<Failure> Restore_Version(const std::filesystem::path& project_dir, std::string_view id, WallTime now);

}  // namespace sw48230
