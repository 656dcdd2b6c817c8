/*
 * Tests the three ways to write a file so that no reader sees it half written:
 * write_file_atomically replaces or creates a file and returns an empty optional on success or a
 * failure naming the file and the reason; create_new_file opens only a name nothing has;
 * write_new_file_atomically reports whether it wrote or found the name taken. The entry count of
 * the folder after each call shows that no temporary file is left behind. On Windows, a fixture
 * holds the target open to test replacing a file another program is reading.
 */
#include "core/common/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/common/paths.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include "core/common/windows_api.h"
#endif

namespace sw48230 {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "ParGen.xml";
  // The content is built with an explicit length of 11 so the embedded NUL is kept, showing that
  // the write is not cut short at a zero byte.
  ASSERT_FALSE(write_file_atomically(file, std::string("first\0bytes", 11)));
  EXPECT_EQ(read_file(file), std::string("first\0bytes", 11));

  ASSERT_FALSE(write_file_atomically(file, "second"));
  EXPECT_EQ(read_file(file), "second");
  ASSERT_FALSE(write_file_atomically(file, ""));
  EXPECT_EQ(read_file(file), "");
  // Three writes leave only the target.
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFile, AFailedReplaceKeepsTheOldContentAndCleansUp) {
  TempDir dir;
  // A folder in the target's place cannot be replaced by a file.
  const auto target = dir / "bin";
  std::filesystem::create_directory(target);
  write_file(target / "bank.bin", "old");

  // The call returns a failure rather than replacing the folder.
  EXPECT_TRUE(write_file_atomically(target, "new"));
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(read_file(target / "bank.bin"), "old");
  // Only the folder remains; the temporary file was removed.
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFile, AMissingFolderIsReported) {
  TempDir dir;
  const auto failure = write_file_atomically(dir / "missing" / "var.xml", "x");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(path_from_utf8(failure->file), dir / "missing" / "var.xml");
  EXPECT_FALSE(failure->reason.empty());
  // The missing folder is not created on the way.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

#ifndef _WIN32
// A private file stays private when it is saved again; a new file gets the
// usual permissions.
TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  namespace fs = std::filesystem;
  const auto file = dir / "var.xml";
  ASSERT_FALSE(write_file_atomically(file, "first"));
  // A new file gets the permissions the process would give any file; the loop ends with them to
  // show they survive a rewrite too.
  const fs::perms fresh = fs::status(file).permissions();
  for (const fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read, fresh}) {
    fs::permissions(file, kept);
    ASSERT_FALSE(write_file_atomically(file, "again"));
    EXPECT_EQ(fs::status(file).permissions(), kept);
    EXPECT_EQ(read_file(file), "again");
  }
}
#endif

TEST(AtomicFile, CreatingANewFileNeverOpensOneThatIsThere) {
  TempDir dir;
  // The name looks like a temporary file another writer may be using.
  const auto file = dir / "ParGen.xml.tmp1";
  write_file(file, "another writer's");
  // errno is reset first so the check below proves that this call set it.
  errno = 0;
  std::FILE* opened = create_new_file(file);
  EXPECT_EQ(opened, nullptr);
  EXPECT_EQ(errno, EEXIST);
  if (opened != nullptr) std::fclose(opened);
  EXPECT_EQ(read_file(file), "another writer's");
}

// A new file is written whole under a name nothing has; whatever has the
// name already stays as it was, and no temporary file is left.
TEST(AtomicFile, ANewFileNeverTakesTheNameOfAnEntryThatIsThere) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;  // what has the name; nothing when empty
  } cases[] = {
      {"free name", {}},
      {"file", [](const fs::path& at) { write_file(at, "another writer's"); }},
      {"folder", [](const fs::path& at) { fs::create_directory(at); }},
#ifndef _WIN32
      {"link to a file", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "target", at); }},
      {"link to nothing", [](const fs::path& at) { fs::create_symlink("nowhere", at); }},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "target", "the link's target");
    const auto file = dir / "000001_20261211T143000.000Z_var.xml";
    // In the link cases the name is the link itself, so the write must not follow it.
    if (c.make) c.make(file);
    const std::size_t entries = entries_in(dir.path());

    const Result<NewFile> written = write_new_file_atomically(file, "new content");
    ASSERT_TRUE(written) << written.failure().reason;
    // Any existing entry, even a link to nothing, makes the name taken, and the entry count is
    // then unchanged.
    EXPECT_EQ(*written, c.make ? NewFile::Name_Taken : NewFile::Written);
    EXPECT_EQ(entries_in(dir.path()), c.make ? entries : entries + 1);
    // The link's target is untouched, so no link was followed.
    EXPECT_EQ(read_file(dir / "target"), "the link's target");
    if (!c.make) {
      EXPECT_EQ(read_file(file), "new content");
    } else if (std::string(c.name) == "file") {
      EXPECT_EQ(read_file(file), "another writer's");
    }
  }
}

// Of writers giving one name at the same moment, exactly one writes it.
TEST(AtomicFile, OfNewFilesOfOneNameWrittenAtOnceOneIsWritten) {
  TempDir dir;
  const auto file = dir / "000001_20261211T143000.000Z_var.xml";
  constexpr int Writers = 8;
  std::vector<std::string> contents;
  for (int i = 0; i < Writers; ++i) contents.push_back("writer " + std::to_string(i));
  // -1 marks a writer whose call failed; it then counts as neither 1 nor 0, so both counts below
  // catch it.
  std::vector<int> written(Writers, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < Writers; ++i) {
    threads.emplace_back([&, i] {
      const Result<NewFile> result = write_new_file_atomically(file, contents[static_cast<std::size_t>(i)]);
      if (result) written[static_cast<std::size_t>(i)] = *result == NewFile::Written ? 1 : 0;
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Exactly one of the eight writes the name and seven find it taken.
  EXPECT_EQ(std::count(written.begin(), written.end(), 1), 1);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0), Writers - 1);
  const auto winner = std::find(written.begin(), written.end(), 1);
  if (winner != written.end()) {
    // The file holds the winner's whole content, not a mixture.
    EXPECT_EQ(read_file(file), contents[static_cast<std::size_t>(winner - written.begin())]);
  }
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFile, ANewFileThatCannotBeWrittenIsReported) {
  TempDir dir;
  const Result<NewFile> written = write_new_file_atomically(dir / "missing" / "var.xml", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(path_from_utf8(written.failure().file), dir / "missing" / "var.xml");
  EXPECT_FALSE(written.failure().reason.empty());
  // No temporary file was left in the parent either.
  EXPECT_EQ(entries_in(dir.path()), 0u);
}

#ifdef _WIN32

// An updater or an editor reading bank2.bin, which Windows does not let a
// rename replace until that program closes it.
class HeldFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(file_, "old");
    // The reader shares read and write but not delete, which is what keeps a rename from replacing
    // the file while it is open.
    reader_ = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader_, INVALID_HANDLE_VALUE);
  }

  TempDir dir_;
  std::filesystem::path file_ = dir_ / "bank2.bin";
  HANDLE reader_ = INVALID_HANDLE_VALUE;
};

TEST_F(HeldFileTest, IsReplacedOnceTheReaderClosesIt) {
  // The reader closes after 200 ms while the write is waiting, so the write must keep retrying at
  // least that long.
  std::thread closing([this] {
    Sleep(200);
    CloseHandle(reader_);
  });
  const auto failure = write_file_atomically(file_, "new");
  closing.join();
  EXPECT_FALSE(failure) << failure->reason;
  EXPECT_EQ(read_file(file_), "new");
  EXPECT_EQ(entries_in(dir_.path()), 1u);
}

TEST_F(HeldFileTest, HeldTooLongIsReportedAndKept) {
  // The reader is held through the whole call, so the write gives up and reports permission
  // denied; the handle is closed afterwards so the file can be read and the folder removed.
  const auto failure = write_file_atomically(file_, "new");
  CloseHandle(reader_);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->reason, std::make_error_code(std::errc::permission_denied).message());
  EXPECT_EQ(read_file(file_), "old");
  EXPECT_EQ(entries_in(dir_.path()), 1u);
}

#endif

}  // namespace
}  // namespace sw48230
