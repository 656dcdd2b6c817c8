// The one way to open an output the user names: what it refuses, and how it
// writes a new file or replaces one.

#include "core/app/user_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/app/output_messages.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "support/output_targets.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using Existing = OutputFile::Existing;
using test::read_file;
using test::TempDir;
using test::write_file;

// Counts the folder's direct entries; the tests use it to show that no temporary file is left
// behind.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(UserOutputTest, RefusesEveryTargetItMustNotWriteAndTouchesNothing) {
  const TempDir temp;
  const test::OutputTargets targets(temp.path());
  // Precondition: every target could be set up, or the loop below would test the wrong things.
  ASSERT_EQ(targets.problems(), std::vector<std::string>{});
  for (const test::OutputTarget& target : targets.all()) {
    SCOPED_TRACE(target.name);
    for (const Existing existing : {Existing::Keep, Existing::Replace}) {
      // The user's Yes opens that one.
      if (existing == Existing::Replace && Is_Existing_Output(target.refused)) continue;
      // Both modes are tried for each target; only the existing file's refusal is skipped under
      // Replace, as the user's Yes lifts it.
      const Result<OutputFile> opened = Open_User_Output(target.path, existing);
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.failure(), target.refused);
      // Only the refusal of an existing file counts as one that the user may override.
      EXPECT_EQ(Is_Existing_Output(opened.failure()), target.name == "existing file");
      // The target and its surroundings are exactly as set up, so a refusal never writes before it
      // refuses.
      EXPECT_EQ(targets.changes(target), std::vector<std::string>{});
    }
  }
}

TEST(UserOutputTest, ARefusalSaysWhichFileAndWhyAfterThePath) {
  const TempDir temp;
  const fs::path project = temp / "Plant1";
  fs::create_directories(project / "history");
  // ParGen.xml makes Plant1 a project, which is what puts var2.xml and its history folder off
  // limits.
  write_file(project / "ParGen.xml", "<GeneralParameter/>");
  // The folder is named by its canonical path in the message, while the file keeps the path as
  // given.
  const std::string folder = path_to_utf8(fs::canonical(project / "history"));
  const struct {
    fs::path file;
    std::string said;
  } cases[] = {
      {project / "var2.xml", path_to_utf8(project / "var2.xml") +
                                 ": var2.xml holds a project's write requests, which the program manages; choose "
                                 "another name"},
      {project / "history" / "x.csv", path_to_utf8(project / "history" / "x.csv") + ": the folder " + folder +
                                          " holds the earlier versions of a project's files, which the program "
                                          "manages; choose another folder"},
      {project, path_to_utf8(project) + ": is a folder, not a file"},
  };
  for (const auto& c : cases) {
    const Result<OutputFile> opened = Open_User_Output(c.file, Existing::Replace);
    ASSERT_FALSE(opened.ok()) << c.said;
    EXPECT_EQ(Failure_Message(English_Messages(), opened.failure()), c.said);
  }
}

// A folder called bin, history, handed_over, LANGUAGE or MASTER is the
// program's only beside what marks its owner.
TEST(UserOutputTest, FoldersOfManagedNamesElsewhereAreTheUsers) {
  const TempDir temp;
  for (const char* folder : {"bin", "history", "handed_over", "LANGUAGE", "MASTER", "records"}) {
    SCOPED_TRACE(folder);
    fs::create_directories(temp / "work" / folder);
    // These folders have no ParGen.xml beside them, so the writes succeed; an empty result means
    // no failure.
    EXPECT_FALSE(Write_User_Output(temp / "work" / folder / "out.csv", "x", Existing::Keep));
    EXPECT_EQ(read_file(temp / "work" / folder / "out.csv"), "x");
  }
}

TEST(UserOutputTest, ANewFileTakesItsNameWhenPublishedAndGrowsAfterwards) {
  const TempDir temp;
  const fs::path file = temp / "watch.csv";
  // In Keep mode the output is written elsewhere until publish gives it the name, so a reader of
  // the name never sees a half-written file.
  Result<OutputFile> opened = Open_User_Output(file, Existing::Keep);
  ASSERT_TRUE(opened.ok()) << opened.failure().reason;
  EXPECT_TRUE(opened->write("header\n"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(opened->publish());
  EXPECT_EQ(read_file(file), "header\n");
  // After publishing, further writes grow the named file directly.
  EXPECT_TRUE(opened->write("line\n"));
  EXPECT_EQ(read_file(file), "header\nline\n");
  EXPECT_FALSE(opened->close());
  // The only entry is the published file; no temporary file remains.
  EXPECT_EQ(entries_in(temp.path()), 1u);
}

// Replacing makes a new file: a hard link to the old one elsewhere keeps the
// old bytes, and a private file stays private.
TEST(UserOutputTest, ReplacingNeverWritesIntoTheOldFile) {
  const TempDir temp;
  const fs::path file = temp / "export.csv";
  write_file(file, "old");
  fs::create_directory(temp / "elsewhere");
  // The hard link shares the old file's data, so it shows whether the replacement wrote into that
  // data or made a new file.
  fs::create_hard_link(file, temp / "elsewhere" / "link.csv");
#ifndef _WIN32
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
#endif
  EXPECT_FALSE(Write_User_Output(file, "new", Existing::Replace));
  EXPECT_EQ(read_file(file), "new");
  EXPECT_EQ(read_file(temp / "elsewhere" / "link.csv"), "old");
#ifndef _WIN32
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
  // The two entries are the file and the elsewhere folder.
  EXPECT_EQ(entries_in(temp.path()), 2u);
}

// A file that someone makes at the name between the check and the publish
// is not replaced without the user's word.
TEST(UserOutputTest, AFileMadeMeanwhileIsKept) {
  const TempDir temp;
  const fs::path file = temp / "export.csv";
  Result<OutputFile> opened = Open_User_Output(file, Existing::Keep);
  ASSERT_TRUE(opened.ok());
  // Another writer takes the name after the open but before the publish.
  write_file(file, "theirs");
  opened->write("ours");
  const auto failure = opened->publish();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->reason, std::make_error_code(std::errc::file_exists).message());
  // close repeats the publish failure rather than reporting success.
  EXPECT_EQ(opened->close(), failure);
  EXPECT_EQ(read_file(file), "theirs");
  // The one entry is theirs; our unpublished output was removed.
  EXPECT_EQ(entries_in(temp.path()), 1u);
}

#ifndef _WIN32

// A full or read-only disk says the system's reason and leaves the old file.
TEST(UserOutputTest, AFullOrReadOnlyDiskIsSaidAndKeepsTheOldFile) {
  const TempDir temp;
  const fs::path disk = temp / "disk";
  fs::create_directory(disk);
  // A 64 KiB file system of its own; the test is skipped where one cannot be mounted.
  test::SmallTmpfs tmpfs(disk, 64 * 1024);
  if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();
  write_file(disk / "export.csv", "old");
  tmpfs.fill();

  // 8192 bytes cannot fit once the disk is filled, so the replacement fails with the system's
  // no-space reason.
  const auto full = Write_User_Output(disk / "export.csv", std::string(8192, 'x'), Existing::Replace);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(*full, File_Not_Written(disk / "export.csv", std::make_error_code(std::errc::no_space_on_device)));
  EXPECT_EQ(read_file(disk / "export.csv"), "old");
  // The old file and the filler, with no temporary file left.
  EXPECT_EQ(entries_in(disk), 2u);  // with the filler

  ASSERT_TRUE(tmpfs.make_read_only());
  // On a read-only file system the open itself fails, before anything is written.
  const Result<OutputFile> read_only = Open_User_Output(disk / "new.csv", Existing::Keep);
  ASSERT_FALSE(read_only.ok());
  EXPECT_EQ(read_only.failure(),
            File_Not_Written(disk / "new.csv", std::make_error_code(std::errc::read_only_file_system)));
}

#endif

}  // namespace
}  // namespace sw48230
