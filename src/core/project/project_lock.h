#pragma once

// One saver at a time in a project folder. Keeping the file that a save
// replaces and writing the new one must not interleave with another
// program's (a second window, sw48230-cli import), or one of the two would
// keep a content the other has already kept and lose the one in between.
// The lock is held on a file of its own in the project folder, which is
// never removed: removing it would let a third saver lock a new file while
// the second still holds the old one.

#include <chrono>
#include <filesystem>

#include "core/common/failure.h"

namespace sw48230 {

// The lock file in a project folder. Nothing else may be written under this
// name.
inline constexpr const char* Project_Lock_File_Name = ".sw48230.lock";

// How long a saver waits for another one to finish: a save takes well under
// a second, so a lock held longer belongs to a program that hangs.
inline constexpr std::chrono::milliseconds Project_Lock_Wait{3000};

// Held while it lives; the system lets go of it when the program ends in any
// way, so a crash never leaves the project locked.
class ProjectLock {
 public:
  ProjectLock(ProjectLock&& other) noexcept;
  ProjectLock& operator=(ProjectLock&& other) noexcept;
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;
  ~ProjectLock();

 private:
  friend Result<ProjectLock> Lock_Project(const std::filesystem::path& project_dir, std::chrono::milliseconds wait);
#ifdef _WIN32
  using Handle = void*;
  static constexpr Handle No_Handle = nullptr;
#else
  using Handle = int;
  static constexpr Handle No_Handle = -1;
#endif
  explicit ProjectLock(Handle handle) : handle_(handle) {}
  void release();

  Handle handle_ = No_Handle;
};

// Locks the project in `project_dir` for one save, waiting up to `wait` for
// another program to finish. Fails with Msg_Project_Busy when it does not,
// and with Msg_Project_Not_Locked when the lock file cannot be opened or
// locked. A folder where no file can be created (read-only, full, not this
// user's) is not locked at all: nothing can be saved there either, and the
// save says why in its own words.
Result<ProjectLock> Lock_Project(const std::filesystem::path& project_dir,
                                 std::chrono::milliseconds wait = Project_Lock_Wait);

}  // namespace sw48230
