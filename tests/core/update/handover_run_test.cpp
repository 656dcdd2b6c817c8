#include "core/update/handover_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/common/paths.h"
#include "core/image/review_messages.h"
#include "core/update/update_messages.h"
#include "support/failure_of.h"
#include "support/sample_images.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const WallTime Earlier_Time = WallTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 10} + 8h};
const WallTime Start_Time = WallTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 11} + 9h + 5min};

Bytes earlier_bytes() {
  Bank2Image image = test::sample_bank2();
  image.general.Time_Out = 1000;
  return Serialize_Bank2(image);
}
Bytes new_bytes() { return Serialize_Bank2(test::sample_bank2()); }

const ProgramRun Ended_0{ProgramEnd::Ended, 0, {}};
const ProgramRun Ended_1{ProgramEnd::Ended, 1, {}};
const ProgramRun Not_Started{ProgramEnd::Not_Started, 0, "No such file or directory"};
const ProgramRun Still_Running{ProgramEnd::Still_Running, 0, {}};
const ProgramRun Abandoned{ProgramEnd::Abandoned, 0, {}};
const ProgramRun Status_Lost{ProgramEnd::Status_Lost, 0, "No child processes"};

// What the record says after a hand-over.
enum class Record {
  Handed_Over,  // this hand-over, known to have ended well
  Unknown,      // this hand-over, of no known outcome
  As_Before,    // the folder exactly as before the hand-over
};

// A project with a bin folder; its handed_over folder may be on a small
// disk of the test's.
class HandoverRun {
 public:
  HandoverRun() {
    fs::create_directory(dir_ / "bin");
    fs::create_directory(folder_);
  }

  void put_in_bin(const Bytes& bytes) const {
    test::write_file(Image_File_Path(dir_.path(), ImageKind::Bank2), as_chars(bytes));
  }
  Result<PendingHandover> begin(const Bytes& reviewed, const std::string& updater = "Ethernet_Update.exe",
                                WallTime time = Start_Time) const {
    return Begin_Handover(dir_.path(), {ImageKind::Bank2, reviewed, {}, false}, time, updater);
  }
  // The earlier image handed over to an updater that ended well.
  void hand_over_earlier() const {
    put_in_bin(earlier_bytes());
    const Result<PendingHandover> pending = begin(earlier_bytes(), "Old.exe", Earlier_Time);
    ASSERT_TRUE(pending) << test::english(pending.failure());
    ASSERT_EQ(Finish_Handover(*pending, Ended_0), std::nullopt);
  }

  // An earlier hand-over, then the new image in bin; gives the folder as
  // the earlier one left it.
  std::map<std::string, std::string> after_earlier_handover() const {
    hand_over_earlier();
    std::map<std::string, std::string> before = files();
    put_in_bin(new_bytes());
    return before;
  }

  // Every file of the handed_over folder with its bytes, but a filler of
  // the test's.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name != "filler") files[name] = test::read_file(entry.path());
    }
    return files;
  }

  std::optional<HandedOver> read() const {
    const Result<std::optional<HandedOver>> read = Read_Handed_Over(dir_.path());
    EXPECT_TRUE(read) << test::english(read.failure());
    return read ? *read : std::nullopt;
  }

  // The record names `image` handed over at Start_Time, its outcome known
  // or not, and nothing else is left in the folder.
  void expect_this_handover(const PendingHandover& pending, bool known) const {
    const std::optional<HandedOver> record = read();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->known, known);
    EXPECT_EQ(record->bytes, pending.bytes);
    EXPECT_EQ(record->time, Start_Time);
    EXPECT_EQ(record->updater, "Ethernet_Update.exe");
    EXPECT_EQ(record->file, pending.image_name);
    std::map<std::string, std::string> left = files();
    left.erase(pending.image_name);
    left.erase("handed_over.xml");
    EXPECT_TRUE(left.empty()) << "left behind: " << left.begin()->first;
  }

  void expect(Record record, const PendingHandover& pending, const std::map<std::string, std::string>& before) const {
    switch (record) {
      case Record::Handed_Over:
        return expect_this_handover(pending, true);
      case Record::Unknown:
        return expect_this_handover(pending, false);
      case Record::As_Before:
        EXPECT_EQ(files(), before);
        return;
    }
  }

  test::TempDir dir_;
  fs::path folder_ = dir_ / "handed_over";
};

// Whatever ends the run, the record claims no more than is known: while
// the updater runs (and so after a configurator killed meanwhile) the
// hand-over is of unknown outcome; a clean end makes it handed over; a
// failure, or no start at all, puts back the record before it as it was, or
// none; any other end leaves it unknown.
TEST(HandoverRunTest, TheRecordFollowsHowTheUpdaterEnded) {
  const struct {
    const char* name;
    ProgramRun run;
    Record record;
  } cases[] = {
      {"ended with code 0", Ended_0, Record::Handed_Over},
      {"ended with code 1", Ended_1, Record::As_Before},
      {"not started", Not_Started, Record::As_Before},
      {"still running at the limit", Still_Running, Record::Unknown},
      {"left running as the configurator ends", Abandoned, Record::Unknown},
      {"exit status lost", Status_Lost, Record::Unknown},
  };
  for (const auto& c : cases) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", after an earlier hand-over" : ", the first hand-over"));
      HandoverRun project;
      if (earlier) project.hand_over_earlier();
      const std::map<std::string, std::string> before = project.files();
      project.put_in_bin(new_bytes());

      const Result<PendingHandover> pending = project.begin(new_bytes());
      ASSERT_TRUE(pending) << test::english(pending.failure());
      EXPECT_EQ(pending->image_name, earlier ? "bank2.2.bin" : "bank2.1.bin");
      const std::optional<HandedOver> running = project.read();
      ASSERT_TRUE(running);
      EXPECT_FALSE(running->known);
      EXPECT_EQ(running->bytes, new_bytes());

      EXPECT_EQ(Finish_Handover(*pending, c.run), std::nullopt);
      project.expect(c.record, *pending, before);
    }
  }
}

// A build between the review and the start would give the device bytes the
// user has not seen: the updater must not start, and nothing is recorded.
TEST(HandoverRunTest, TheBinFolderMustStillHoldTheReviewedImage) {
  const struct {
    const char* name;
    std::function<void(const HandoverRun&)> change;
    bool changed;
  } cases[] = {
      {"rewritten the same", [](const HandoverRun& p) { p.put_in_bin(new_bytes()); }, false},
      {"another image", [](const HandoverRun& p) { p.put_in_bin(earlier_bytes()); }, true},
      {"emptied", [](const HandoverRun& p) { p.put_in_bin({}); }, true},
      {"removed", [](const HandoverRun& p) { fs::remove(Image_File_Path(p.dir_.path(), ImageKind::Bank2)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandoverRun project;
    const std::map<std::string, std::string> before = project.after_earlier_handover();
    c.change(project);

    const Result<PendingHandover> pending = project.begin(new_bytes());
    if (!c.changed) {
      ASSERT_TRUE(pending) << test::english(pending.failure());
      continue;
    }
    ASSERT_FALSE(pending);
    EXPECT_EQ(pending.failure().text, Msg_Image_Changed_After_Review);
    EXPECT_EQ(pending.failure().file, path_to_utf8(Image_File_Path(project.dir_.path(), ImageKind::Bank2)));
    EXPECT_EQ(project.files(), before);
  }
}

// The device got what bin held when the updater read it, which is no longer
// known once bin changed during the run.
TEST(HandoverRunTest, AChangeOfTheImageDuringTheRunLeavesTheOutcomeUnknown) {
  const struct {
    const char* name;
    ProgramRun run;
    bool removed;
    Record record;
    bool said;
  } cases[] = {
      {"ended with code 0, image changed", Ended_0, false, Record::Unknown, true},
      {"ended with code 0, image removed", Ended_0, true, Record::Unknown, true},
      // The run's own report says enough of these.
      {"ended with code 1, image changed", Ended_1, false, Record::As_Before, false},
      {"still running, image changed", Still_Running, false, Record::Unknown, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandoverRun project;
    const std::map<std::string, std::string> before = project.after_earlier_handover();
    const Result<PendingHandover> pending = project.begin(new_bytes());
    ASSERT_TRUE(pending) << test::english(pending.failure());
    if (c.removed) {
      fs::remove(Image_File_Path(project.dir_.path(), ImageKind::Bank2));
    } else {
      project.put_in_bin(earlier_bytes());
    }

    const std::optional<Failure> said = Finish_Handover(*pending, c.run);
    project.expect(c.record, *pending, before);
    ASSERT_EQ(said.has_value(), c.said);
    if (!said) continue;
    EXPECT_EQ(said->text, Msg_Image_Changed_During_Run);
    EXPECT_EQ(said->file, path_to_utf8(Image_File_Path(project.dir_.path(), ImageKind::Bank2)));
    EXPECT_EQ(said->reason.empty(), !c.removed);
  }
}

#ifndef _WIN32

// A disk that fills up while the hand-over is being recorded: the image
// may fit and the records not. Whichever write fails, the updater is not
// started and the record in place still names the image it named, byte for
// byte, with nothing left beside it. Each file takes a page of its own.
TEST(HandoverRunTest, AFullDiskBeforeTheStartRecordsNothing) {
  const std::size_t image_size = new_bytes().size();
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const struct {
    const char* name;
    std::size_t room;
    const char* failed;  // the file that could not be written; none when it all fits
  } cases[] = {
      {"no room", 0, "bank2.2.bin"},
      {"room for the image", image_size, "handed_over.xml.ended"},
      {"room for the image and one record", image_size + page, "handed_over.xml.before"},
      {"room for the image and two records", image_size + 2 * page, "handed_over.xml"},
      {"room for the image and three records", image_size + 3 * page, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandoverRun project;
    test::SmallTmpfs disk(project.folder_, 256 * 1024);
    if (!disk.error().empty()) GTEST_SKIP() << disk.error();
    const std::map<std::string, std::string> before = project.after_earlier_handover();
    disk.fill_leaving(c.room);

    const Result<PendingHandover> pending = project.begin(new_bytes());
    if (c.failed == nullptr) {
      ASSERT_TRUE(pending) << test::english(pending.failure());
      continue;
    }
    ASSERT_FALSE(pending) << "recorded in " << c.room << " bytes";
    EXPECT_EQ(pending.failure().text, Msg_Handover_Not_Recorded);
    EXPECT_EQ(pending.failure().file, path_to_utf8(project.folder_ / c.failed));
    EXPECT_FALSE(pending.failure().reason.empty());
    EXPECT_EQ(project.files(), before);
  }
}

// Once the updater has started, its end needs no free space.
TEST(HandoverRunTest, ADiskThatFillsUpDuringTheRunStillEndsTheRecord) {
  const struct {
    const char* name;
    ProgramRun run;
    Record record;
  } cases[] = {
      {"ended with code 0", Ended_0, Record::Handed_Over},
      {"ended with code 1", Ended_1, Record::As_Before},
      {"exit status lost", Status_Lost, Record::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandoverRun project;
    test::SmallTmpfs disk(project.folder_, 256 * 1024);
    if (!disk.error().empty()) GTEST_SKIP() << disk.error();
    const std::map<std::string, std::string> before = project.after_earlier_handover();
    const Result<PendingHandover> pending = project.begin(new_bytes());
    ASSERT_TRUE(pending) << test::english(pending.failure());
    disk.fill();

    EXPECT_EQ(Finish_Handover(*pending, c.run), std::nullopt);
    project.expect(c.record, *pending, before);
  }
}

// A record that cannot be changed after the run keeps saying that the
// outcome is unknown, and the user hears why: it never claims the earlier
// image is on the device, nor this one.
TEST(HandoverRunTest, ARecordThatCannotBeEndedStaysUnknown) {
  const struct {
    const char* name;
    ProgramRun run;
    int said;
  } cases[] = {
      {"ended with code 0", Ended_0, Msg_Handed_Over_Not_Kept},
      {"ended with code 1", Ended_1, Msg_Handover_Not_Withdrawn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandoverRun project;
    test::SmallTmpfs disk(project.folder_, 256 * 1024);
    if (!disk.error().empty()) GTEST_SKIP() << disk.error();
    project.after_earlier_handover();
    const Result<PendingHandover> pending = project.begin(new_bytes());
    ASSERT_TRUE(pending) << test::english(pending.failure());
    ASSERT_TRUE(disk.make_read_only());

    const std::optional<Failure> said = Finish_Handover(*pending, c.run);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, c.said);
    EXPECT_EQ(said->file, path_to_utf8(project.folder_ / "handed_over.xml"));
    EXPECT_FALSE(said->reason.empty());
    const std::optional<HandedOver> record = project.read();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->known);
    EXPECT_EQ(record->bytes, new_bytes());
  }
}

#endif

}  // namespace
}  // namespace sw48230
