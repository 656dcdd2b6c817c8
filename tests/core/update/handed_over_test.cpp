/*
 * Tests how an image given to an updater is kept and compared later. Begin_Handover followed by
 * Finish_Handover copies the bin image into a handed_over folder beside bin, together with a
 * handed_over.xml record of the kind, the time, the updater and the outcome. Read_Handed_Over
 * reads this back, and it also reads the earlier record form that has no outcome. Prepare_Handover
 * compares the current bin image with the kept one and builds the review text the user sees, or
 * only a summary when nothing can be compared. Parse_Kept_Image_Name decides which file names
 * count as kept images.
 */
#include "core/update/handed_over.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/image/review_messages.h"
#include "core/update/handover_run.h"
#include "core/update/update_messages.h"
#include "support/failure_of.h"
#include "support/sample_images.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

// A fixed time with a millisecond part, so a round trip through the record must keep the
// milliseconds. The hand-built records below write this same time as their Time text.
const WallTime Handed_Time =
    WallTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 11} + 9h + 5min + 7s + 123ms};

Bytes sample_bank2_bytes() { return Serialize_Bank2(test::sample_bank2()); }

// The same image with another time-out.
Bytes later_bank2_bytes() {
  Bank2Image image = test::sample_bank2();
  // Only the time-out differs from the sample, so a comparison reports exactly one changed setting
  // and no changed requests.
  image.general.Time_Out = 1000;
  return Serialize_Bank2(image);
}

std::string summary_of(const Bytes& bytes) {
  const Result<ImageView> view = Image_Bytes_View(bytes, "image", English_Messages());
  // A bad view is reported through EXPECT, and the empty string then returned makes any comparison
  // built on it fail visibly.
  EXPECT_TRUE(view) << test::english(view.failure());
  return view ? Image_Summary_Text(*view, English_Messages()) : std::string();
}

// rfind with position 0 can only match at the very start, so this never searches the rest of the
// text.
bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool ends_with(const std::string& text, const std::string& end) {
  // The size check comes first, so size() - end.size() cannot wrap around below zero.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class HandedOverTest : public ::testing::Test {
 protected:
  // dir_ is built before this body runs, so the bin folder is made inside the fresh temporary
  // directory.
  HandedOverTest() { fs::create_directory(dir_ / "bin"); }

  void put_in_bin(ImageKind kind, const Bytes& bytes) {
    // Writes to the path that Prepare_Handover and Begin_Handover read the bin image from.
    test::write_file(Image_File_Path(dir_.path(), kind), as_chars(bytes));
  }
  // Hands `bytes` over from the bin folder to an updater that ends as `run`.
  void keep(ImageKind kind, const Bytes& bytes, const std::string& updater = "tf_boot_tcp.exe",
            const ProgramRun& run = {}) {
    put_in_bin(kind, bytes);
    // Begin must succeed before Finish is called with its result. A default ProgramRun leaves the
    // outcome known, as later tests show, and Finish returns nullopt when it succeeds.
    const Result<PendingHandover> pending = Begin_Handover(dir_.path(), {kind, bytes, {}, false}, Handed_Time, updater);
    ASSERT_TRUE(pending) << test::english(pending.failure());
    ASSERT_EQ(Finish_Handover(*pending, run), std::nullopt);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // Sorted, so the comparison does not depend on the order the directory is listed in.
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  Handover prepare(ImageKind kind) {
    const Result<Handover> handover = Prepare_Handover(dir_.path(), kind, English_Messages());
    EXPECT_TRUE(handover) << test::english(handover.failure());
    // On failure a default Handover is returned, so the calling test goes on and fails its own
    // checks.
    return handover ? *handover : Handover{};
  }

  TempDir dir_;
  // folder_ is declared after dir_ and built from it, so this order of members is needed.
  fs::path folder_ = dir_ / "handed_over";
};

TEST_F(HandedOverTest, WhatIsKeptIsReadBack) {
  // No folder yet reads as success with an empty optional, not as a failure.
  const Result<std::optional<HandedOver>> none = Read_Handed_Over(dir_.path());
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  // Each hand-over keeps its image under a fresh name, and only the image
  // handed over last stays: a switch of layout takes the other one away.
  const struct {
    ImageKind kind;
    const char* file;
  } handovers[] = {{ImageKind::Bank2, "bank2.1.bin"}, {ImageKind::Bank, "bank.2.bin"}, {ImageKind::Bank, "bank.3.bin"}};
  // The sequence number grows across kinds: 1, 2, 3. After each hand-over the folder holds only
  // the newest image and the record, whether the kind switched or stayed the same.
  for (const auto& h : handovers) {
    SCOPED_TRACE(h.file);
    const Bytes bytes = h.kind == ImageKind::Bank2 ? sample_bank2_bytes() : test::sample_bank();
    // The updater name holds <, & and quotes, so reading it back unchanged shows the record
    // escapes XML text.
    keep(h.kind, bytes, "updater <1> & \"2\"");
    const Result<std::optional<HandedOver>> read = Read_Handed_Over(dir_.path());
    ASSERT_TRUE(read) << test::english(read.failure());
    ASSERT_TRUE(*read);
    EXPECT_EQ((*read)->kind, h.kind);
    EXPECT_EQ((*read)->time, Handed_Time);
    EXPECT_EQ((*read)->updater, "updater <1> & \"2\"");
    EXPECT_EQ((*read)->bytes, bytes);
    EXPECT_TRUE((*read)->known);
    EXPECT_EQ((*read)->file, h.file);
    EXPECT_EQ(entries(), (std::vector<std::string>{h.file, "handed_over.xml"}));
  }
}

// Records written before outcomes were kept name the image by its bin
// folder's name and say nothing of the outcome: they were written only for
// updaters that ended well.
TEST_F(HandedOverTest, EarlierRecordsReadAsHandedOver) {
  fs::create_directory(folder_);
  for (const ImageKind kind : {ImageKind::Bank2, ImageKind::Bank}) {
    SCOPED_TRACE(Image_File_Name(kind));
    const Bytes bytes = kind == ImageKind::Bank2 ? sample_bank2_bytes() : test::sample_bank();
    // The earlier form names the plain bin file, with no sequence number and no Outcome element,
    // yet it still reads as known with its updater.
    test::write_file(folder_ / Image_File_Name(kind), as_chars(bytes));
    test::write_file(folder_ / "handed_over.xml", std::string("<Handed_Over><File>") + Image_File_Name(kind) +
                                                      "</File><Time>20261211T090507.123Z</Time>"
                                                      "<Updater>Old.exe</Updater></Handed_Over>");
    const Result<std::optional<HandedOver>> read = Read_Handed_Over(dir_.path());
    ASSERT_TRUE(read) << test::english(read.failure());
    ASSERT_TRUE(*read);
    EXPECT_EQ((*read)->kind, kind);
    EXPECT_EQ((*read)->bytes, bytes);
    EXPECT_TRUE((*read)->known);
    EXPECT_EQ((*read)->updater, "Old.exe");
  }
}

TEST(KeptImageNameTest, OnlyTheNamesThisProgramGivesAreImages) {
  const struct {
    const char* name;
    std::optional<ImageKind> kind;
    unsigned long sequence;
  } cases[] = {
      {"bank.bin", ImageKind::Bank, 0},
      {"bank2.bin", ImageKind::Bank2, 0},
      {"bank.12.bin", ImageKind::Bank, 12},
      {"bank2.7.bin", ImageKind::Bank2, 7},
      {"bank2.999999999.bin", ImageKind::Bank2, 999999999},
      {"bank3.1.bin", std::nullopt, 0},
      {"bank2..bin", std::nullopt, 0},
      {"bank2.07.bin", std::nullopt, 0},
      {"bank2.-1.bin", std::nullopt, 0},
      {"bank2.1x.bin", std::nullopt, 0},
      {"bank2.1000000000.bin", std::nullopt, 0},
      {"bank2.1.bin.tmp123", std::nullopt, 0},
      {"../bin/bank2.bin", std::nullopt, 0},
      {"BANK2.BIN", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  // Names are exact and lowercase with no path. A sequence is optional and positive, has no
  // leading zero and is at most 999999999. Only numbered names are checked to round-trip through
  // Kept_Image_Name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<KeptImageName> parsed = Parse_Kept_Image_Name(c.name);
    ASSERT_EQ(parsed.has_value(), c.kind.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->kind, *c.kind);
    EXPECT_EQ(parsed->sequence, c.sequence);
    if (c.sequence > 0) {
      EXPECT_EQ(Kept_Image_Name(parsed->kind, parsed->sequence), c.name);
    }
  }
}

TEST_F(HandedOverTest, AFolderThatCannotBeMadeIsAFailure) {
  // A plain file stands where the folder must go, so Begin_Handover fails with
  // Msg_Handover_Not_Recorded and leaves that file as it was.
  test::write_file(folder_, "a file where the folder would be");
  put_in_bin(ImageKind::Bank2, sample_bank2_bytes());
  const Result<PendingHandover> pending =
      Begin_Handover(dir_.path(), {ImageKind::Bank2, sample_bank2_bytes(), {}, false}, Handed_Time, "u");
  ASSERT_FALSE(pending);
  EXPECT_EQ(pending.failure().text, Msg_Handover_Not_Recorded);
  EXPECT_EQ(test::read_file(folder_), "a file where the folder would be");
}

TEST_F(HandedOverTest, TheFirstHandoverShowsWhatTheUpdaterGets) {
  const Bytes bytes = sample_bank2_bytes();
  put_in_bin(ImageKind::Bank2, bytes);
  // With no earlier hand-over, the review is a fixed heading followed by the summary of the bin
  // image, and same is false.
  const Handover handover = prepare(ImageKind::Bank2);
  EXPECT_EQ(handover.kind, ImageKind::Bank2);
  EXPECT_EQ(handover.bytes, bytes);
  EXPECT_FALSE(handover.same);
  EXPECT_EQ(handover.review,
            "No image has been handed over from this project yet. The updater will be given:\n" + summary_of(bytes));
  EXPECT_TRUE(ends_with(handover.review, "Requests: 2 read, 1 write\n")) << handover.review;
}

TEST_F(HandedOverTest, LaterHandoversShowTheChanges) {
  // Built with Local_Time_Text, so the expected text follows the same local time form as the
  // review.
  const std::string against = "Changes against the image handed over on " + Local_Time_Text(Handed_Time) + " with ";
  const struct Case {
    const char* name;
    ImageKind kept_kind;
    Bytes kept;
    ImageKind kind;
    Bytes now;
    std::string review;
    bool same;
  } cases[] = {
      {"same image", ImageKind::Bank2, sample_bank2_bytes(), ImageKind::Bank2, sample_bank2_bytes(),
       against + "tf_boot_tcp.exe:\nNo difference.\n", true},
      {"a setting changed", ImageKind::Bank2, sample_bank2_bytes(), ImageKind::Bank2, later_bank2_bytes(),
       against + "tf_boot_tcp.exe:\nSettings:\n  Time-out 70000 ms → 1000 ms\nRequests unchanged: 3\n", false},
      {"another layout", ImageKind::Bank, test::sample_bank(), ImageKind::Bank2, sample_bank2_bytes(),
       against + "tf_boot_tcp.exe:\nThe images are of different layouts: only what both can hold is compared.\n",
       false},
      // The device may hold the image of a hand-over whose updater never
      // said how it ended: that is what the changes are against.
      {"outcome unknown", ImageKind::Bank2, sample_bank2_bytes(), ImageKind::Bank2, later_bank2_bytes(),
       "The hand-over of " + Local_Time_Text(Handed_Time) +
           " to tf_boot_tcp.exe has no known outcome: the device may hold the image it was given or an earlier one. "
           "Changes against the image it was given:\nSettings:\n  Time-out 70000 ms → 1000 ms\n"
           "Requests unchanged: 3\n",
       false},
  };
  // Every case runs in the same fixture directory, so each keep becomes the latest hand-over and
  // the next prepare compares against it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool unknown = std::string(c.name) == "outcome unknown";
    // Still_Running makes the outcome unknown, which changes the heading of the review but not the
    // changes it lists.
    keep(c.kept_kind, c.kept, "tf_boot_tcp.exe", unknown ? ProgramRun{ProgramEnd::Still_Running, 0, {}} : ProgramRun{});
    put_in_bin(c.kind, c.now);
    const Handover handover = prepare(c.kind);
    EXPECT_EQ(handover.same, c.same);
    EXPECT_EQ(handover.bytes, c.now);
    // When the layouts differ, only the opening of the review is checked, because the partial
    // comparison that follows depends on both images.
    if (c.kept_kind == c.kind) {
      EXPECT_EQ(handover.review, c.review);
    } else {
      EXPECT_TRUE(starts_with(handover.review, c.review)) << handover.review;
    }
  }
}

// An earlier record that cannot be read leaves nothing to compare with, but
// the update can go on: the review says why and what the updater gets.
TEST_F(HandedOverTest, AnUnreadableEarlierHandoverIsSaidAndSummarised) {
  const std::string record = "handed_over.xml";
  const std::string valid_record =
      "<Handed_Over><File>bank2.bin</File><Time>20261211T090507.123Z</Time><Updater>u</Updater>"
      "<Outcome>Handed_Over</Outcome></Handed_Over>";
  const struct Case {
    const char* name;
    // Each spoil breaks the restored folder in one way. record_readable says whether
    // Read_Handed_Over still succeeds: an image that is not an image leaves the record readable,
    // but the comparison still cannot be made.
    std::function<void(const fs::path&)> spoil;
    bool record_readable;
  } cases[] = {
      {"record not well-formed", [&](const fs::path& f) { test::write_file(f / record, "<Handed_Over><File>"); },
       false},
      {"record names no image",
       [&](const fs::path& f) {
         test::write_file(f / record,
                          "<Handed_Over><File>bank3.bin</File><Time>20261211T090507.123Z</Time>"
                          "</Handed_Over>");
       },
       false},
      {"record without a time",
       [&](const fs::path& f) {
         test::write_file(f / record, "<Handed_Over><File>bank2.bin</File><Time>yesterday</Time></Handed_Over>");
       },
       false},
      {"record names a file elsewhere",
       [&](const fs::path& f) {
         test::write_file(f / record,
                          "<Handed_Over><File>../bin/bank2.bin</File><Time>20261211T090507.123Z</Time>"
                          "</Handed_Over>");
       },
       false},
      {"record of an outcome it does not know",
       [&](const fs::path& f) {
         test::write_file(f / record,
                          "<Handed_Over><File>bank2.bin</File><Time>20261211T090507.123Z</Time>"
                          "<Outcome>Maybe</Outcome></Handed_Over>");
       },
       false},
      {"image gone", [&](const fs::path& f) { fs::remove(f / "bank2.bin"); }, false},
      {"image is no image", [&](const fs::path& f) { test::write_file(f / "bank2.bin", "garbage"); }, true},
  };
  const Bytes bytes = sample_bank2_bytes();
  put_in_bin(ImageKind::Bank2, bytes);
  fs::create_directory(folder_);
  const std::string heading = "The image handed over last cannot be read, so there is nothing to compare with: ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file(folder_ / "bank2.bin", as_chars(bytes));
    test::write_file(folder_ / record, valid_record);
    // The valid record and image are restored and read before each spoil, so any failure comes
    // from that case's spoil alone.
    ASSERT_TRUE(Read_Handed_Over(dir_.path()));
    c.spoil(folder_);
    EXPECT_EQ(static_cast<bool>(Read_Handed_Over(dir_.path())), c.record_readable);

    const Handover handover = prepare(ImageKind::Bank2);
    EXPECT_FALSE(handover.same);
    EXPECT_EQ(handover.bytes, bytes);
    // Whatever the cause, the review opens with the same heading and ends with the summary of the
    // bin image, and the bytes handed over are still the bin image.
    EXPECT_TRUE(starts_with(handover.review, heading)) << handover.review;
    EXPECT_TRUE(ends_with(handover.review, "\n" + summary_of(bytes))) << handover.review;
  }
}

TEST_F(HandedOverTest, NoImageInTheBinFolderIsAFailure) {
  // With no bin image at all, Prepare_Handover fails.
  const Result<Handover> missing = Prepare_Handover(dir_.path(), ImageKind::Bank2, English_Messages());
  EXPECT_FALSE(missing);
  // The build writes the image of the other layout with 0 bytes.
  put_in_bin(ImageKind::Bank, {});
  // A 0-byte image counts as no image.
  EXPECT_FALSE(Prepare_Handover(dir_.path(), ImageKind::Bank, English_Messages()));
  // The image of the kind asked for, not whichever is there.
  put_in_bin(ImageKind::Bank2, sample_bank2_bytes());
  // A Bank2 image does not answer a request for Bank.
  EXPECT_FALSE(Prepare_Handover(dir_.path(), ImageKind::Bank, English_Messages()));
  EXPECT_TRUE(Prepare_Handover(dir_.path(), ImageKind::Bank2, English_Messages()));
}

}  // namespace
}  // namespace sw48230
