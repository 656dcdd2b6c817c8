#include "core/probe/watch_window_csv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/common/wall_time.h"
#include "core/image/image_layout.h"

namespace sw48230 {
namespace {

using namespace modbus_function;

ProbeRequest reading(std::uint8_t function, std::uint16_t quantity) {
  return {&Read_Requests(), 1, "127.0.0.1", 502, 1, function, 0, quantity};
}

WatchAnswer answer(std::size_t index, std::int64_t at_ms, std::vector<std::uint16_t> values) {
  ProbeResult result;
  result.status = values.empty() ? ProbeStatus::Timeout : ProbeStatus::Ok;
  result.values = std::move(values);
  return {index, 1, WallTime(std::chrono::milliseconds(at_ms)), std::move(result)};
}

std::string time_at(std::int64_t at_ms) { return Local_Time_Iso(WallTime(std::chrono::milliseconds(at_ms))); }

// The lines of a CSV text without its byte order mark, each checked to end
// in CRLF.
std::vector<std::string> csv_lines(const std::string& csv) {
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> lines;
  std::size_t start = 3;
  while (start < csv.size()) {
    const std::size_t end = csv.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << csv.substr(start);
    if (end == std::string::npos) break;
    lines.push_back(csv.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A watch of a scaled 32-bit temperature over two registers and a door
// contact, polled at their own times: one line per time either was polled,
// oldest first, a cell empty where its line took no sample or its poll
// brought nothing; what lies outside the window is left out. With
// semicolons the decimal sign is a comma, quoted as every field holding a
// separator of either kind is, as in the record.
TEST(WatchWindowCsvTest, OneLinePerSampleTimeWithTheLegendsNames) {
  const std::vector<WatchedRequest> requests = {{reading(Read_Holding_Registers, 2), 100},
                                                {reading(Read_Coils, 1), 100}};
  WatchLog log(requests);
  log.add(answer(0, 900, {0, 1}));  // before the window
  log.add(answer(0, 1000, {0, 215}));
  log.add(answer(1, 1000, {1}));
  log.add(answer(1, 1050, {0}));
  log.add(answer(0, 1100, {}));  // a time-out
  log.add(answer(0, 1200, {1, 0}));
  log.add(answer(1, 1300, {1}));  // after it
  const ValueView temperature{ValueFormat::Unsigned32, WordOrder::High_First, 0.1, 0, "°C"};
  const std::vector<PlottedRow> rows = {{"Temp", "0x100", false, temperature}, {"", "0x101", false, {}}};
  const std::vector<SeriesKey> keys = {{1, 0, false}, {0, 0, true}};

  struct Case {
    CsvSeparator separator;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {CsvSeparator::Comma,
       {"time,0x101 0,Temp 0-1 (°C)", time_at(1000) + ",1,21.5", time_at(1050) + ",0,", time_at(1100) + ",,",
        time_at(1200) + ",,6553.6"}},
      {CsvSeparator::Semicolon,
       {"time;0x101 0;Temp 0-1 (°C)", time_at(1000) + ";1;\"21,5\"", time_at(1050) + ";0;", time_at(1100) + ";;",
        time_at(1200) + ";;\"6553,6\""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csv_lines(Watch_Window_Csv(log, keys, rows, 1000, 1200, c.separator)), c.lines)
        << Csv_Separator_Name(c.separator);
  }
}

// The window's ends, a name that needs quoting, a pattern shown without its
// unit, and a window or a list of lines with nothing in it.
TEST(WatchWindowCsvTest, TheWindowsEdgesAndTheColumnsNames) {
  const std::vector<WatchedRequest> requests = {{reading(Read_Holding_Registers, 1), 100}};
  WatchLog log(requests);
  for (const std::int64_t at : {1000, 1100, 1200}) log.add(answer(0, at, {static_cast<std::uint16_t>(at / 100)}));
  const std::vector<PlottedRow> rows = {
      {"Level, \"tank\"", "0x100", false, {ValueFormat::Hex16, WordOrder::High_First, 1, 0, "mm"}}};
  const std::vector<SeriesKey> keys = {{0, 0, false}};

  EXPECT_EQ(csv_lines(Watch_Window_Csv(log, keys, rows, 1100, 1200, CsvSeparator::Comma)),
            (std::vector<std::string>{"time,\"Level, \"\"tank\"\" 0\"", time_at(1100) + ",0x000B",
                                      time_at(1200) + ",0x000C"}));
  EXPECT_EQ(csv_lines(Watch_Window_Csv(log, keys, rows, 1201, 5000, CsvSeparator::Comma)),
            (std::vector<std::string>{"time,\"Level, \"\"tank\"\" 0\""}));
  EXPECT_EQ(csv_lines(Watch_Window_Csv(log, {}, rows, 0, 5000, CsvSeparator::Semicolon)),
            (std::vector<std::string>{"time"}));
}

}  // namespace
}  // namespace sw48230
