#include "core/probe/watch_series.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "core/image/image_layout.h"

namespace sw48230 {
namespace {

ProbeRequest reading(std::uint8_t function, std::uint16_t quantity) {
  return {&Read_Requests(), 1, "127.0.0.1", 502, 1, function, 0, quantity};
}

WatchAnswer answer(std::int64_t at_ms, std::vector<std::uint16_t> values) {
  ProbeResult result;
  if (values.empty()) {
    result.status = ProbeStatus::Timeout;
  } else {
    result.status = ProbeStatus::Ok;
    result.values = std::move(values);
  }
  return {0, 1, WallTime(std::chrono::milliseconds(at_ms)), std::move(result)};
}

// "offset" or "offset-next" for each series.
std::vector<std::string> described(const std::vector<SeriesKey>& keys) {
  std::vector<std::string> texts;
  for (const SeriesKey& key : keys) texts.push_back(Series_Name("", "", key).substr(1));
  return texts;
}

TEST(WatchSeriesTest, OneSeriesPerValueAndRegistersJoinedInPairs) {
  using namespace modbus_function;
  struct Case {
    std::uint8_t function;
    std::uint16_t quantity;
    SeriesFormat format;
    std::vector<std::string> series;
  };
  const Case cases[] = {
      {Read_Holding_Registers, 3, SeriesFormat::Unsigned16, {"0", "1", "2"}},
      {Read_Input_Registers, 3, SeriesFormat::Signed16, {"0", "1", "2"}},
      {Read_Holding_Registers, 4, SeriesFormat::Unsigned32, {"0-1", "2-3"}},
      // The last of an odd number stands alone.
      {Read_Input_Registers, 3, SeriesFormat::Signed32, {"0-1", "2"}},
      {Read_Holding_Registers, 1, SeriesFormat::Unsigned32, {"0"}},
      // Bits are never joined.
      {Read_Coils, 2, SeriesFormat::Unsigned32, {"0", "1"}},
      {Read_Discrete_Inputs, 3, SeriesFormat::Signed32, {"0", "1", "2"}},
      {Read_Holding_Registers, 0, SeriesFormat::Unsigned16, {}},
  };
  for (const Case& c : cases) {
    const std::vector<SeriesKey> keys = Row_Series(7, reading(c.function, c.quantity), c.format);
    EXPECT_EQ(described(keys), c.series) << int(c.function) << " x" << c.quantity << " format " << int(c.format);
    for (const SeriesKey& key : keys) EXPECT_EQ(key.index, 7u);
  }
}

TEST(WatchSeriesTest, NamedByMnemonicElseCobIdAndOffset) {
  EXPECT_EQ(Series_Name("Level", "0x185", {0, 2, false}), "Level 2");
  EXPECT_EQ(Series_Name("", "0x185", {0, 2, true}), "0x185 2-3");
}

TEST(WatchSeriesTest, ValuesInEachFormatWithGapsAndTheRowsSwap) {
  const WatchedRequest registers{reading(modbus_function::Read_Holding_Registers, 3), 100};
  WatchLog log({registers});
  log.add(answer(1000, {0xFFFE, 0x0001, 0x8000}));
  log.add(answer(1100, {}));
  log.add(answer(1200, {0x0001, 0xFFFF, 7}));
  struct Case {
    SeriesKey key;
    SeriesFormat format;
    bool swap;
    std::vector<double> values;  // -1: a gap
  };
  const Case cases[] = {
      {{0, 0, false}, SeriesFormat::Unsigned16, false, {65534, -1, 1}},
      {{0, 0, false}, SeriesFormat::Signed16, false, {-2, -1, 1}},
      {{0, 2, false}, SeriesFormat::Signed16, true, {-32768, -1, 7}},
      // Modbus sends the high word first; a swapping row's CAN side reads
      // the low word first.
      {{0, 0, true}, SeriesFormat::Unsigned32, false, {4294836225.0, -1, 131071.0}},
      {{0, 0, true}, SeriesFormat::Unsigned32, true, {131070.0, -1, 4294901761.0}},
      {{0, 0, true}, SeriesFormat::Signed32, false, {-131071.0, -1, 131071.0}},
      {{0, 0, true}, SeriesFormat::Signed32, true, {131070.0, -1, -65535.0}},
      // A register standing alone in a joining format keeps 16 bits.
      {{0, 2, false}, SeriesFormat::Signed32, false, {-32768, -1, 7}},
  };
  for (const Case& c : cases) {
    const std::vector<SeriesPoint> points = Series_Points(log, c.key, c.format, c.swap, 0);
    std::vector<double> values;
    for (const SeriesPoint& point : points) values.push_back(point.gap ? -1 : point.value);
    EXPECT_EQ(values, c.values) << "offset " << c.key.offset << " format " << int(c.format) << " swap " << c.swap;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].at_ms, 1100);
  }
}

TEST(WatchSeriesTest, OnlyThePointsSinceTheStartOfTheWindow) {
  const WatchedRequest registers{reading(modbus_function::Read_Holding_Registers, 1), 100};
  WatchLog log({registers}, 5);
  for (std::int64_t at = 0; at < 10; ++at) log.add(answer(at * 100, {static_cast<std::uint16_t>(at)}));
  struct Case {
    std::int64_t since;
    std::vector<std::int64_t> times;
  };
  const Case cases[] = {
      {0, {500, 600, 700, 800, 900}},  // the ring keeps the last five
      {750, {800, 900}},
      {800, {800, 900}},
      {901, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> times;
    for (const SeriesPoint& point : Series_Points(log, {0, 0, false}, SeriesFormat::Unsigned16, false, c.since)) {
      times.push_back(point.at_ms);
    }
    EXPECT_EQ(times, c.times) << "since " << c.since;
  }
  EXPECT_TRUE(Series_Points(log, {1, 0, false}, SeriesFormat::Unsigned16, false, 0).empty());
  EXPECT_TRUE(Series_Points(log, {0, 1, false}, SeriesFormat::Unsigned16, false, 0).empty());
}

TEST(WatchSeriesTest, AScreenSharesABudgetOfSamplesAmongItsSeries) {
  EXPECT_EQ(Screen_Series_Samples(1), Default_Series_Samples);
  EXPECT_EQ(Screen_Series_Samples(0), Default_Series_Samples);
  EXPECT_EQ(Screen_Series_Samples(400), Screen_Sample_Budget / 400);
  // The most a table can ask: 512 rows of 125 registers, or of 2000 coils.
  for (const std::size_t series : {std::size_t{512} * 125, std::size_t{512} * 2000}) {
    EXPECT_EQ(Screen_Series_Samples(series), Screen_Sample_Budget / series) << series;
    EXPECT_LE(Screen_Series_Samples(series) * series, Screen_Sample_Budget) << series;
  }
  EXPECT_EQ(Screen_Series_Samples(100'000'000), Fewest_Screen_Samples);
}

}  // namespace
}  // namespace sw48230
