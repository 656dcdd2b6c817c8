#include "core/probe/watch_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/paths.h"
#include "core/common/user_messages.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/watch_messages.h"
#include "support/failure_of.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;

RequestsFile file_of_cobs(const std::vector<std::string>& cobs) {
  std::string xml = "<R>";
  for (const std::string& cob : cobs) xml += "<row COB=\"" + cob + "\"/>";
  xml += "</R>";
  return Parse_Requests_File(xml, "var.xml");
}

WatchView sample_view() {
  WatchView view;
  TableWatchView& read = view.table(Read_Requests());
  read.rows["389"] = {ValueFormat::Float32, WordOrder::Low_First, 0.1, -40, "°C"};
  read.rows["389#2"] = {ValueFormat::Signed16, WordOrder::High_First, 1, 0, ""};
  read.plot_lines = {{"389", 0}, {"390", 2}};
  read.plot_minutes = 10;
  read.screen["axis"] = "shared";
  view.table(Write_Requests()).rows["7"] = {ValueFormat::Hex16, WordOrder::High_First, 1, 0, ""};
  return view;
}

// A row keeps its view when rows are inserted or deleted around it: its key
// is its Cob-ID, and which of the rows of that Cob-ID it is.
TEST(WatchViewTest, RowsAreKeyedByCobIdAndTheirPlaceAmongItsRows) {
  struct Case {
    std::vector<std::string> cobs;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {{"389", "390", "389", "389"}, {"389", "390", "389#2", "389#3"}},
      // A row inserted above, and one of another Cob-ID deleted: the same keys.
      {{"100", "389", "389", "389"}, {"100", "389", "389#2", "389#3"}},
      // The number, however it is written; a text that is none as it stands.
      {{" 0389", "$185", "abc", ""}, {"389", "389#2", "abc", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Watch_Row_Keys(file_of_cobs(c.cobs)), c.keys) << c.cobs.front();

  // The view of "389#2" follows the second row of Cob-ID 389 wherever it is.
  const WatchView view = sample_view();
  const TableWatchView& read = view.table(Read_Requests());
  const std::vector<std::string> keys = Watch_Row_Keys(file_of_cobs({"5", "389", "6", "389"}));
  EXPECT_EQ(read.row(keys[3]).format, ValueFormat::Signed16);
  EXPECT_EQ(read.row(keys[1]).format, ValueFormat::Float32);
  EXPECT_EQ(read.row(keys[0]), ValueView{});
}

TEST(WatchViewTest, SavedBesideTheProjectAndReadBack) {
  const test::TempDir temp;
  const WatchView view = sample_view();
  ASSERT_EQ(Save_Watch_View(temp.path(), view), std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(temp / "watch-view.json"));
  const WatchViewLoad load = Load_Watch_View(temp.path());
  EXPECT_EQ(load.failure, std::nullopt);
  EXPECT_EQ(load.view, view);
  // Rows at their defaults take no room.
  WatchView plain = view;
  plain.table(Read_Requests()).rows["500"] = ValueView{};
  EXPECT_EQ(Watch_View_Text(plain), Watch_View_Text(view));
}

TEST(WatchViewTest, AMissingFileIsTheDefaultView) {
  const test::TempDir temp;
  const WatchViewLoad load = Load_Watch_View(temp.path());
  EXPECT_EQ(load.failure, std::nullopt);
  EXPECT_EQ(load.view, WatchView{});
}

// A file that cannot be read as a whole is said, and the default view used;
// one with a fault keeps what can be read, and the fault is said.
TEST(WatchViewTest, ABrokenFileIsSaidAndWhatCanBeReadIsKept) {
  struct Case {
    std::string bytes;
    std::string said;  // after the file's name
    ValueView row_389;
    int minutes;
  };
  const ValueView plain;
  const ValueView signed_row{ValueFormat::Signed16, WordOrder::High_First, 1, 0, ""};
  const std::string prefix = "cannot be read as the watch's view settings, so the watch shows its values as they come: ";
  const Case cases[] = {
      {"{\"read\": {\"rows\": {\"389\": {\"for", prefix + "not JSON", plain, Default_Plot_Minutes},
      {"[1, 2]", prefix + "not an object", plain, Default_Plot_Minutes},
      {"{\"version\": 2, \"read\": {\"rows\": {\"389\": {\"format\": \"s16\"}}}}",
       prefix + "version: a later version of the program wrote it: 2", plain, Default_Plot_Minutes},
      {"{\"read\": {\"rows\": {\"389\": {\"format\": \"f64\", \"scale\": 2}}}}",
       prefix + "read.rows.389.format: no format: \"f64\"", {ValueFormat::Unsigned16, WordOrder::High_First, 2, 0, ""},
       Default_Plot_Minutes},
      {"{\"read\": {\"rows\": {\"389\": {\"format\": \"s16\", \"offset\": \"x\"}}, \"plot\": {\"minutes\": 0}}}",
       prefix + "read.rows.389.offset: not a number: \"x\"", signed_row, Default_Plot_Minutes},
      {"{\"read\": {\"rows\": {\"389\": {\"format\": \"s16\"}}, \"plot\": {\"minutes\": 30, \"lines\": [7]}}}",
       prefix + "read.plot.lines: not a row and a value: 7", signed_row, 30},
  };
  for (const Case& c : cases) {
    const test::TempDir temp;
    test::write_file(temp / "watch-view.json", c.bytes);
    const WatchViewLoad load = Load_Watch_View(temp.path());
    ASSERT_TRUE(load.failure) << c.bytes;
    EXPECT_EQ(load.failure->text, Msg_Watch_View_Unreadable);
    EXPECT_EQ(Failure_Message(English_Messages(), *load.failure),
              path_to_utf8(temp / "watch-view.json") + ": " + c.said);
    EXPECT_EQ(load.view.table(Read_Requests()).row("389"), c.row_389) << c.bytes;
    EXPECT_EQ(load.view.table(Read_Requests()).plot_minutes, c.minutes) << c.bytes;
  }
}

TEST(WatchViewTest, AFileThatCannotBeReadIsSaidWithTheSystemsReason) {
  const test::TempDir temp;
  fs::create_directory(temp / "watch-view.json");
  const WatchViewLoad load = Load_Watch_View(temp.path());
  ASSERT_TRUE(load.failure);
  EXPECT_EQ(load.failure->text, Msg_Watch_View_Unreadable);
  EXPECT_FALSE(load.failure->reason.empty());
  EXPECT_EQ(load.view, WatchView{});
}

#ifndef _WIN32

// A save that fails on a full disk leaves the file before it as it was.
TEST(WatchViewTest, AFailedSaveKeepsThePreviousFile) {
  const test::TempDir temp;
  const fs::path project = temp / "Plant1";
  fs::create_directory(project);
  test::SmallTmpfs tmpfs(project, 64 * 1024);
  if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();
  ASSERT_EQ(Save_Watch_View(project, sample_view()), std::nullopt);
  const std::string before = test::read_file(project / "watch-view.json");
  tmpfs.fill();
  WatchView bigger = sample_view();
  for (int cob = 1; cob <= 512; ++cob) bigger.table(Write_Requests()).rows[std::to_string(cob)].unit = "kWh";
  const std::optional<Failure> failure = Save_Watch_View(project, bigger);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason_text, Msg_Reason_Disk_Full);
  EXPECT_EQ(test::read_file(project / "watch-view.json"), before);
  EXPECT_EQ(Load_Watch_View(project).view, sample_view());
}

#endif

// A unit that is no UTF-8 is written with a replacement character, never
// refused as a whole.
TEST(WatchViewTest, AUnitThatIsNoUtf8IsStillSaved) {
  const test::TempDir temp;
  WatchView view = sample_view();
  view.table(Read_Requests()).rows["389"].unit = "\xFF";
  ASSERT_EQ(Save_Watch_View(temp.path(), view), std::nullopt);
  EXPECT_EQ(Load_Watch_View(temp.path()).view.table(Read_Requests()).row("389").unit, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sw48230
