#include "core/probe/watch_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
  WatchRecord record(file, {"0x181", "0x00000182", "0x183"});
  ASSERT_TRUE(record.good());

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

TEST(WatchRecordTest, AFileThatCannotBeCreatedIsNotGood) {
  const test::TempDir temp;
  const WatchRecord record(temp / "no such folder" / "watch.csv", {});
  EXPECT_FALSE(record.good());
}

}  // namespace
}  // namespace sw48230
