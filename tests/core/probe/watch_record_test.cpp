/*
 * Checks WatchRecord, which writes a watch run to a CSV file. The file has a header of the time,
 * the request's columns and one value column for each register or coil. After it come one line per
 * answer and one line per row ended during the run. Each line can be read from the file as soon as
 * it is written, as the test checks after every write. The cases run with comma and with semicolon
 * separators. record_lines reads the file back the way a spreadsheet would, requiring a byte order
 * mark and CRLF endings. Other tests cover the time texts, the column names, a disk that fills up,
 * and Propose_Record_File's choice of a new file name.
 */
#include "core/probe/watch_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/image/image_layout.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

using std::chrono::milliseconds;

// Watch_Time_Text is Local_Time_Text followed by a three-digit millisecond fraction, zero-padded
// so that 7 ms gives .007.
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

// The record's lines as a spreadsheet takes them: a byte order mark, then
// lines ending in CRLF, as the table's CSV export writes them.
std::vector<std::string> record_lines(const std::filesystem::path& file) {
  std::string text = test::read_file(file);
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF")) << text;
  // The mark is removed so that the first line compares as plain text; a missing mark has already
  // failed the expectation above.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> lines;
  // Splits on CRLF only. Text after the last CRLF fails the test, and a bare LF inside a line is
  // checked for separately.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CRLF: " << text.substr(at);
    if (end == std::string::npos) break;
    EXPECT_EQ(text.substr(at, end - at).find('\n'), std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Three watched rows: registers scaled with a unit, a swapping row of a
// 32-bit value low word first, and coils of a Mnemonic that needs quotes.
std::vector<RecordedRow> recorded_rows() {
  using namespace modbus_function;
  return {
      {{&Read_Requests(), 4, "127.0.0.1", 502, 1, Read_Holding_Registers, 100, 3},
       {"0x181", 100, false, 385, "Level", "385"},
       {ValueFormat::Unsigned16, WordOrder::High_First, 0.1, 0, "°C"}},
      {{&Write_Requests(), 2, "10.0.0.5", 1502, 7, Read_Holding_Registers, 5, 2},
       {"0x00000182", 0, true, 386, "", "386"},
       {ValueFormat::Signed32, WordOrder::Low_First, 1, 0, "rpm"}},
      {{&Read_Requests(), 9, "127.0.0.1", 502, 1, Read_Coils, 0, 2},
       {"0x183", 100, false, 387, "Pump, \"main\"", "387"},
       {}},
  };
}

TEST(WatchRecordTest, ValueColumnsAreNamedAfterTheRowAndTheRegister) {
  // One column per value, named by the Mnemonic, the register address (100 + 0, 1, 2) and the
  // view's unit in parentheses. The 32-bit row joins its registers 5 and 6 into one column named
  // [5-6]. The row without a Mnemonic is named by its table and row number, and the coil row has
  // no unit.
  EXPECT_EQ(Record_Value_Columns(recorded_rows()),
            (std::vector<std::string>{"Level [100] (°C)", "Level [101] (°C)", "Level [102] (°C)",
                                      "write row 2 [5-6] (rpm)", "Pump, \"main\" [0]", "Pump, \"main\" [1]"}));
}

TEST(WatchRecordTest, OneLinePerAnswerWrittenAsItComes) {
  const WallTime at{milliseconds(1'797'000'000'042)};
  ProbeResult level;
  level.table = &Read_Requests();
  level.row = 4;
  level.status = ProbeStatus::Ok;
  // With the 0.1 scale these read 1.7, 0.0 and 6553.5.
  level.values = {17, 0, 65535};
  level.round_trip_ms = 12;
  ProbeResult speed;
  speed.table = &Write_Requests();
  speed.row = 2;
  speed.status = ProbeStatus::Ok;
  // After the row's byte swap the words are 0x0001 and 0xFFFF. Low word first they join as
  // 0xFFFF0001, which as Signed32 is -65535.
  speed.values = {0x0100, 0xFFFF};  // 0x0001 and 0xFFFF on CAN
  speed.round_trip_ms = 3;
  ProbeResult exception;
  exception.table = &Read_Requests();
  exception.row = 9;
  exception.status = ProbeStatus::Exception;
  // Exception code 2 appears in the detail column as 02 followed by its Modbus name.
  exception.exception_code = 2;
  ProbeResult refused;
  refused.table = &Read_Requests();
  refused.row = 4;
  refused.status = ProbeStatus::Refused;
  // A comma and quotes in the reason make the field quoted, with its inner quotes doubled.
  refused.reason = "Connection refused, \"really\"";

  // An answer's line fills only its own row's value columns. It leaves the earlier columns empty,
  // stops after its last value, and a failed answer's line ends after its detail.
  const struct {
    CsvSeparator separator;
    std::string header;  // after the time's column
    std::vector<std::string> lines;  // after the time stamp
    // The lines that end the second row's request, edited, and the third's,
    // deleted, during the run.
    std::string edited, deleted;
  } cases[] = {
      {CsvSeparator::Comma,
       ",table,row,cob_id,cob_id_hex,mnemonic,server,unit_id,function,address,status,ms,detail,Level [100] (°C),"
       "Level [101] (°C),Level [102] (°C),write row 2 [5-6] (rpm),\"Pump, \"\"main\"\" [0]\",\"Pump, \"\"main\"\" "
       "[1]\"",
       {",read,4,385,0x181,Level,127.0.0.1:502,1,3,100,ok,12,,1.7,0.0,6553.5",
        ",write,2,386,0x00000182,,10.0.0.5:1502,7,3,5,ok,3,,,,,-65535",
        ",read,9,387,0x183,\"Pump, \"\"main\"\"\",127.0.0.1:502,1,1,0,exception,,02 Illegal Data Address",
        ",read,4,385,0x181,Level,127.0.0.1:502,1,3,100,refused,,\"Connection refused, \"\"really\"\"\""},
       ",write,2,386,0x00000182,,10.0.0.5:1502,7,3,5,edited,,Edited during the watch: not watched until Watch is "
       "started again",
       ",read,9,387,0x183,\"Pump, \"\"main\"\"\",127.0.0.1:502,1,1,0,deleted,,Deleted during the watch: not watched "
       "until Watch is started again"},
      // Where semicolons separate, the comma is the decimal sign; quoted, as
      // the export quotes either separator, so that a reader that guesses
      // the separator finds the same fields.
      {CsvSeparator::Semicolon,
       ";table;row;cob_id;cob_id_hex;mnemonic;server;unit_id;function;address;status;ms;detail;Level [100] (°C);"
       "Level [101] (°C);Level [102] (°C);write row 2 [5-6] (rpm);\"Pump, \"\"main\"\" [0]\";\"Pump, \"\"main\"\" "
       "[1]\"",
       {";read;4;385;0x181;Level;127.0.0.1:502;1;3;100;ok;12;;\"1,7\";\"0,0\";\"6553,5\"",
        ";write;2;386;0x00000182;;10.0.0.5:1502;7;3;5;ok;3;;;;;-65535",
        ";read;9;387;0x183;\"Pump, \"\"main\"\"\";127.0.0.1:502;1;1;0;exception;;02 Illegal Data Address",
        ";read;4;385;0x181;Level;127.0.0.1:502;1;3;100;refused;;\"Connection refused, \"\"really\"\"\""},
       ";write;2;386;0x00000182;;10.0.0.5:1502;7;3;5;edited;;Edited during the watch: not watched until Watch is "
       "started again",
       ";read;9;387;0x183;\"Pump, \"\"main\"\"\";127.0.0.1:502;1;1;0;deleted;;Deleted during the watch: not watched "
       "until Watch is started again"},
  };
  for (const auto& c : cases) {
    const test::TempDir temp;
    const auto file = temp / "watch.csv";
    Result<OutputFile> output = OutputFile::Create(file, OutputFile::Existing::Keep);
    ASSERT_TRUE(output.ok());
    // The constructor writes the header line, so it is checked before any answer is written.
    WatchRecord record(std::move(*output), recorded_rows(), c.separator);
    ASSERT_TRUE(record.good());
    // Readable from the start.
    std::vector<std::string> expected = {"time" + c.header};
    EXPECT_EQ(record_lines(file), expected);

    // The fourth answer is row 0 again, in round 2, with a Refused result.
    const WatchAnswer answers[] = {{0, 1, at, level}, {1, 1, at, speed}, {2, 1, at, exception}, {0, 2, at, refused}};
    // Every line starts with the answer's local ISO time including its offset, as the regex at the
    // end checks.
    const std::string stamp = Local_Time_Iso(at);
    for (std::size_t i = 0; i < std::size(answers); ++i) {
      record.write(answers[i]);
      expected.push_back(stamp + c.lines[i]);
      // Readable while the run goes on, as after a kill.
      EXPECT_EQ(record_lines(file), expected);
    }
    // write_end takes the request index: 1 is the write row, ended as edited, and 2 is the coil
    // row, ended as deleted.
    record.write_end(1, at, WatchRowEnd::Edited);
    record.write_end(2, at, WatchRowEnd::Deleted);
    record.write_end(3, at, WatchRowEnd::Deleted);  // no such row: nothing
    expected.push_back(stamp + c.edited);
    expected.push_back(stamp + c.deleted);
    EXPECT_EQ(record_lines(file), expected);
    EXPECT_TRUE(record.good());
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.042[+-]\d\d:\d\d)")))
        << stamp;
  }
}

#ifndef _WIN32

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A disk that fills up mid-run: the record says why it stopped, and every
// line before is in the file.
TEST(WatchRecordTest, AFullDiskIsSaidWithItsReason) {
  const test::TempDir temp;
  const std::filesystem::path disk = temp / "disk";
  std::filesystem::create_directory(disk);
  // A 64 KiB tmpfs over the folder; where it cannot be set up, the test is skipped.
  test::SmallTmpfs tmpfs(disk, 64 * 1024);
  if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();
  Result<OutputFile> output = OutputFile::Create(disk / "watch.csv", OutputFile::Existing::Keep);
  ASSERT_TRUE(output.ok());
  std::vector<RecordedRow> rows = recorded_rows();
  rows.resize(1);
  // A single row of 120 registers makes each line long, so the space left fills within the
  // thousand writes.
  rows[0].request.quantity = 120;
  WatchRecord record(std::move(*output), rows, CsvSeparator::Comma);
  ASSERT_TRUE(record.good());
  // The disk is filled only after the header was written.
  tmpfs.fill();

  ProbeResult ok;
  ok.table = &Read_Requests();
  ok.row = 1;
  ok.status = ProbeStatus::Ok;
  ok.values.assign(120, 65535);
  int written = 0;
  // Writes until good() turns false, at most 1000 times, so a record that never notices the full
  // disk ends the loop rather than running on.
  for (; written < 1000 && record.good(); ++written) record.write({0, 1, WallTime{milliseconds(written)}, ok});
  ASSERT_FALSE(record.good());
  // failure() names the file and the no-space error code.
  EXPECT_EQ(*record.failure(),
            File_Not_Written(disk / "watch.csv", std::make_error_code(std::errc::no_space_on_device)));
  const std::vector<std::string> lines = lines_of(disk / "watch.csv");
  ASSERT_FALSE(lines.empty());
  // Whatever was cut off, the header line written before the fill is still there.
  EXPECT_TRUE(lines.front().starts_with("\xEF\xBB\xBFtime,table,row,")) << lines.front();
}

#endif

TEST(WatchRecordTest, TheProposedFileIsNewInTheRecordsFolder) {
  const test::TempDir temp;
  const std::filesystem::path project = temp / "Plant1";
  std::filesystem::create_directory(project);
  const WallTime at{milliseconds(1'797'000'000'042)};
  // "2026-12-12 15:30:15" as "20261212-153015".
  std::string stamp = Local_Time_Text(at);
  // The expected stamp drops '-' and ':' from Local_Time_Text and puts '-' between date and time.
  stamp.erase(std::remove_if(stamp.begin(), stamp.end(), [](char c) { return c == '-' || c == ':'; }), stamp.end());
  std::replace(stamp.begin(), stamp.end(), ' ', '-');

  // The name is the project file's stem, then -watch-, then the stamp, in a records folder that
  // the call creates.
  const std::filesystem::path first = Propose_Record_File(project, project / "var2.xml", at);
  EXPECT_EQ(first, project / "records" / ("var2-watch-" + stamp + ".csv"));
  EXPECT_TRUE(std::filesystem::is_directory(project / "records"));
  // An empty file at the first name makes the next proposal add -2.
  test::write_file(first, "");
  // A second record in the same second never proposes the first one's name.
  EXPECT_EQ(Propose_Record_File(project, project / "var2.xml", at),
            project / "records" / ("var2-watch-" + stamp + "-2.csv"));

  // Without a records folder to be had, the project's own folder.
  const std::filesystem::path other = temp / "Plant2";
  std::filesystem::create_directory(other);
  // A plain file named records takes the folder's place, so the proposal falls back to the project
  // folder.
  test::write_file(other / "records", "a file in the folder's place");
  EXPECT_EQ(Propose_Record_File(other, other / "var.xml", at), other / ("var-watch-" + stamp + ".csv"));
}

}  // namespace
}  // namespace sw48230
