#include "core/probe/watch_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

using std::chrono::milliseconds;

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(WatchRecordTest, TimeTextHasTheMilliseconds) {
  const struct {
    long long ms;
    const char* fraction;
  } cases[] = {{1'797'000'000'000, ".000"}, {1'797'000'000'007, ".007"}, {1'797'000'000'999, ".999"}};
  for (const auto& c : cases) {
    const WallTime time{milliseconds(c.ms)};
    EXPECT_EQ(Watch_Time_Text(time), Local_Time_Text(time) + c.fraction);
  }
}

TEST(WatchRecordTest, OneLinePerAnswerWrittenAsItComes) {
  const test::TempDir temp;
  const auto file = temp / "watch.csv";
  Result<OutputFile> output = OutputFile::Create(file, OutputFile::Existing::Keep);
  ASSERT_TRUE(output.ok());
  WatchRecord record(std::move(*output), {"0x181", "0x00000182", "0x183"});
  ASSERT_TRUE(record.good());
  // Readable from the start.
  EXPECT_EQ(lines_of(file), std::vector<std::string>{Watch_Record_Header});

  ProbeResult ok;
  ok.table = &Read_Requests();
  ok.row = 4;
  ok.status = ProbeStatus::Ok;
  ok.values = {17, 0, 65535};
  ok.round_trip_ms = 12;
  ProbeResult exception;
  exception.table = &Write_Requests();
  exception.row = 2;
  exception.status = ProbeStatus::Exception;
  exception.exception_code = 2;
  ProbeResult refused;
  refused.table = &Read_Requests();
  refused.row = 9;
  refused.status = ProbeStatus::Refused;
  refused.reason = "Connection refused, \"really\"";
  const WallTime at{milliseconds(1'797'000'000'042)};

  const struct {
    WatchAnswer answer;
    std::string fields;  // after the time stamp
  } cases[] = {
      {{0, 1, at, ok}, ",read,4,0x181,ok,12,,17,0,65535"},
      {{1, 1, at, exception}, ",write,2,0x00000182,exception,,02 Illegal Data Address,"},
      {{2, 3, at, refused}, ",read,9,0x183,refused,,\"Connection refused, \"\"really\"\"\","},
  };
  const std::string stamp = Watch_Time_Text(at);
  std::vector<std::string> expected = {Watch_Record_Header};
  for (const auto& c : cases) {
    record.write(c.answer);
    expected.push_back(stamp + c.fields);
    // Readable while the run goes on, as after a kill.
    EXPECT_EQ(lines_of(file), expected);
  }
  EXPECT_TRUE(record.good());
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.042)"))) << stamp;
}

#ifndef _WIN32

// A disk that fills up mid-run: the record says why it stopped, and every
// line before is in the file.
TEST(WatchRecordTest, AFullDiskIsSaidWithItsReason) {
  const test::TempDir temp;
  const std::filesystem::path disk = temp / "disk";
  std::filesystem::create_directory(disk);
  test::SmallTmpfs tmpfs(disk, 64 * 1024);
  if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();
  Result<OutputFile> output = OutputFile::Create(disk / "watch.csv", OutputFile::Existing::Keep);
  ASSERT_TRUE(output.ok());
  WatchRecord record(std::move(*output), {"0x181"});
  ASSERT_TRUE(record.good());
  tmpfs.fill();

  ProbeResult ok;
  ok.table = &Read_Requests();
  ok.row = 1;
  ok.status = ProbeStatus::Ok;
  ok.values.assign(120, 65535);
  int written = 0;
  for (; written < 1000 && record.good(); ++written) record.write({0, 1, WallTime{milliseconds(written)}, ok});
  ASSERT_FALSE(record.good());
  EXPECT_EQ(*record.failure(),
            File_Not_Written(disk / "watch.csv", std::make_error_code(std::errc::no_space_on_device)));
  EXPECT_EQ(lines_of(disk / "watch.csv").front(), Watch_Record_Header);
}

#endif

TEST(WatchRecordTest, TheProposedFileIsNewInTheRecordsFolder) {
  const test::TempDir temp;
  const std::filesystem::path project = temp / "Plant1";
  std::filesystem::create_directory(project);
  const WallTime at{milliseconds(1'797'000'000'042)};
  // "2026-12-12 15:30:15" as "20261212-153015".
  std::string stamp = Local_Time_Text(at);
  stamp.erase(std::remove_if(stamp.begin(), stamp.end(), [](char c) { return c == '-' || c == ':'; }), stamp.end());
  std::replace(stamp.begin(), stamp.end(), ' ', '-');

  const std::filesystem::path first = Propose_Record_File(project, project / "var2.xml", at);
  EXPECT_EQ(first, project / "records" / ("var2-watch-" + stamp + ".csv"));
  EXPECT_TRUE(std::filesystem::is_directory(project / "records"));
  test::write_file(first, "");
  // A second record in the same second never proposes the first one's name.
  EXPECT_EQ(Propose_Record_File(project, project / "var2.xml", at),
            project / "records" / ("var2-watch-" + stamp + "-2.csv"));

  // Without a records folder to be had, the project's own folder.
  const std::filesystem::path other = temp / "Plant2";
  std::filesystem::create_directory(other);
  test::write_file(other / "records", "a file in the folder's place");
  EXPECT_EQ(Propose_Record_File(other, other / "var.xml", at), other / ("var-watch-" + stamp + ".csv"));
}

}  // namespace
}  // namespace sw48230
