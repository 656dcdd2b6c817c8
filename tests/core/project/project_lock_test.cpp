#include "core/project/project_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/common/paths.h"
#include "core/project/history_messages.h"
#include "core/project/project.h"
#include "core/project/project_history.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include "support/child_process.h"
#endif

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

WallTime at(int ms) {
  return WallTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 11} + 14h + std::chrono::milliseconds{ms}};
}

RequestTable table_at(int address) {
  RequestTable table;
  table.cell(1, Col_COB) = "256";
  table.cell(1, Col_IP) = "192.168.0.11";
  table.cell(1, Col_Address) = std::to_string(address);
  return table;
}

#ifndef _WIN32
// Another program saving the project holds the lock; a save meanwhile
// waits for it and then goes on, keeping what that program wrote. The
// child writes its table and lets go of the lock only after a pause that
// a save without the lock would finish within.
TEST(ProjectLock, ASecondSaverWaitsForTheFirst) {
  TempDir dir;
  ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_at(1), at(0)), std::nullopt);
  const std::string first = test::read_file(dir / "var.xml");
  const fs::path var = dir / "var.xml";

  test::ChildProcess other([&](const test::ChildChannel& channel) {
    const Result<ProjectLock> lock = Lock_Project(dir.path());
    if (!lock) return 1;
    channel.tell_parent();
    std::this_thread::sleep_for(300ms);
    // What the other program saves while it holds the lock.
    return Save_Requests(Read_Requests(), var, table_at(2)) ? 2 : 0;
  });
  ASSERT_TRUE(other.wait_for_child());
  ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_at(3), at(1)), std::nullopt);
  EXPECT_EQ(other.wait_for_exit(), 0);

  // This save replaced the other program's table, and kept it.
  EXPECT_EQ(test::read_file(var), Requests_Document(Read_Requests(), table_at(3)));
  const std::vector<HistoryVersion> versions = List_History(dir.path());
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(test::read_file(dir / "history" / versions[0].id), Requests_Document(Read_Requests(), table_at(2)));
  EXPECT_NE(first, Requests_Document(Read_Requests(), table_at(2)));
}
#endif

// A saver that never lets go (a program that hangs while saving) stops the
// save and the restore after the wait, which say so; the project is as it
// was.
TEST(ProjectLock, ASaverThatKeepsTheLockStopsTheOthers) {
  TempDir dir;
  ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_at(1), at(0)), std::nullopt);
  ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_at(2), at(1)), std::nullopt);
  const std::string current = test::read_file(dir / "var.xml");
  const std::string id = List_History(dir.path()).at(0).id;

  // A lock of this process's own is as much another saver's as one of
  // another process: the system counts each opening of the file.
  const Result<ProjectLock> held = Lock_Project(dir.path());
  ASSERT_TRUE(held) << test::english(held.failure());
  const std::string busy = "Another program is saving this project, so nothing was saved; try again once it has "
                           "finished: " +
                           path_to_utf8(dir.path());
  const std::optional<Failure> saved = Save_Table(dir.path(), Read_Requests(), table_at(3), at(2));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->text, Msg_Project_Busy);
  EXPECT_EQ(test::english(*saved), busy);
  const std::optional<Failure> restored = Restore_Version(dir.path(), id, at(3));
  ASSERT_TRUE(restored);
  EXPECT_EQ(test::english(*restored), busy);
  EXPECT_EQ(test::read_file(dir / "var.xml"), current);
  EXPECT_EQ(List_History(dir.path()).size(), 1u);
}

// The lock file is made once, under its own name, and stays; a lock
// ends with its holder.
TEST(ProjectLock, TheLockIsAFileOfItsOwnThatOutlivesItsHolder) {
  TempDir dir;
  {
    const Result<ProjectLock> first = Lock_Project(dir.path(), 0ms);
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::is_regular_file(dir / ".sw48230.lock"));
    EXPECT_FALSE(Lock_Project(dir.path(), 50ms));
  }
  const Result<ProjectLock> again = Lock_Project(dir.path(), 0ms);
  EXPECT_TRUE(again);
  EXPECT_TRUE(fs::is_regular_file(dir / Project_Lock_File_Name));
}

// What stands in the lock file's place is never followed or replaced: the
// save stops and says why.
TEST(ProjectLock, SomethingElseInTheLockFilesPlaceStopsTheSave) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> make;
  } cases[] = {
      {"folder", [](const TempDir& dir) { fs::create_directory(dir / ".sw48230.lock"); }},
#ifndef _WIN32
      {"link to a file elsewhere",
       [](const TempDir& dir) { fs::create_symlink(dir / "elsewhere", dir / ".sw48230.lock"); }},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_at(1), at(0)), std::nullopt);
    const std::string current = test::read_file(dir / "var.xml");
    ASSERT_TRUE(fs::remove(dir / ".sw48230.lock"));
    c.make(dir);
    const std::optional<Failure> saved = Save_Table(dir.path(), Read_Requests(), table_at(2), at(1));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text, Msg_Project_Not_Locked);
    EXPECT_EQ(path_from_utf8(saved->file), dir / ".sw48230.lock");
    EXPECT_FALSE(saved->reason.empty());
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  }
}

}  // namespace
}  // namespace sw48230
