#include "core/probe/watch_series.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "core/image/image_layout.h"
#include "support/watch_answers.h"

namespace sw48230 {
namespace {

using test::answer;
using test::reading;

// A view of the fields given, the defaults for the rest.
ValueView view(ValueFormat format, WordOrder order = WordOrder::High_First, double scale = 1, double offset = 0,
               std::string unit = {}) {
  return {format, order, scale, offset, std::move(unit)};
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
    ValueFormat format;
    std::vector<std::string> series;
  };
  const Case cases[] = {
      {Read_Holding_Registers, 3, ValueFormat::Unsigned16, {"0", "1", "2"}},
      {Read_Input_Registers, 3, ValueFormat::Signed16, {"0", "1", "2"}},
      {Read_Holding_Registers, 4, ValueFormat::Unsigned32, {"0-1", "2-3"}},
      // The last of an odd number stands alone.
      {Read_Input_Registers, 3, ValueFormat::Signed32, {"0-1", "2"}},
      {Read_Holding_Registers, 1, ValueFormat::Unsigned32, {"0"}},
      // Bits are never joined.
      {Read_Coils, 2, ValueFormat::Unsigned32, {"0", "1"}},
      {Read_Discrete_Inputs, 3, ValueFormat::Signed32, {"0", "1", "2"}},
      {Read_Input_Registers, 5, ValueFormat::Float32, {"0-1", "2-3", "4"}},
      {Read_Holding_Registers, 0, ValueFormat::Unsigned16, {}},
  };
  for (const Case& c : cases) {
    const std::vector<SeriesKey> keys = Row_Series(7, reading(c.function, c.quantity), c.format);
    EXPECT_EQ(described(keys), c.series) << int(c.function) << " x" << c.quantity << " format " << int(c.format);
    for (const SeriesKey& key : keys) EXPECT_EQ(key.index, 7u);
  }
}

// The grid shows a row's answer in the row's view, as the plot draws it.
TEST(WatchSeriesTest, TheGridShowsAnAnswerInTheRowsView) {
  using namespace modbus_function;
  const std::vector<std::uint16_t> sent = {0x3FC0, 0x0000, 0x00FF};
  EXPECT_EQ(Shown_Values(reading(Read_Holding_Registers, 3), false, view(ValueFormat::Float32, WordOrder::High_First,
                                                                        2, 0, "V"),
                         sent),
            (std::vector<std::string>{"3 V", "510 V"}));
  EXPECT_EQ(Shown_Values(reading(Read_Input_Registers, 3), true, view(ValueFormat::Hex16), sent),
            (std::vector<std::string>{"0xC03F", "0x0000", "0xFF00"}));
  EXPECT_EQ(Shown_Values(reading(Read_Coils, 2), true, view(ValueFormat::Signed32, WordOrder::High_First, 3), {1, 0}),
            (std::vector<std::string>{"1", "0"}));
  // An answer short of values shows what it has.
  EXPECT_EQ(Shown_Values(reading(Read_Holding_Registers, 3), false, view(ValueFormat::Unsigned16), {7}),
            std::vector<std::string>{"7"});
}

TEST(WatchSeriesTest, NamedByMnemonicElseCobIdAndOffset) {
  EXPECT_EQ(Series_Name("Level", "0x185", {0, 2, false}), "Level 2");
  EXPECT_EQ(Series_Name("", "0x185", {0, 2, true}), "0x185 2-3");
}

// The points are the values Decode_Value gives: a row's Swap swaps the
// bytes of each register, in every format; the word order of a pair is the
// view's.
TEST(WatchSeriesTest, ValuesInEachFormatWithGapsAndTheRowsSwap) {
  const WatchedRequest registers{reading(modbus_function::Read_Holding_Registers, 3), 100};
  WatchLog log({registers});
  log.add(answer(1000, {0xFFFE, 0x0001, 0x8000}));
  log.add(answer(1100, {}));
  log.add(answer(1200, {0x0001, 0xFFFF, 7}));
  struct Case {
    SeriesKey key;
    ValueView view;
    bool swap;
    std::vector<double> values;  // -1: a gap
  };
  const Case cases[] = {
      {{0, 0, false}, view(ValueFormat::Unsigned16), false, {65534, -1, 1}},
      {{0, 0, false}, view(ValueFormat::Unsigned16), true, {65279, -1, 256}},
      {{0, 0, false}, view(ValueFormat::Signed16), false, {-2, -1, 1}},
      {{0, 2, false}, view(ValueFormat::Signed16), false, {-32768, -1, 7}},
      {{0, 2, false}, view(ValueFormat::Signed16), true, {128, -1, 1792}},
      {{0, 0, true}, view(ValueFormat::Unsigned32), false, {4294836225.0, -1, 131071.0}},
      {{0, 0, true}, view(ValueFormat::Unsigned32, WordOrder::Low_First), false, {131070.0, -1, 4294901761.0}},
      // 0xFEFF'0100 and 0x0100'FFFF on CAN.
      {{0, 0, true}, view(ValueFormat::Unsigned32), true, {4278124800.0, -1, 16842751.0}},
      {{0, 0, true}, view(ValueFormat::Signed32), false, {-131071.0, -1, 131071.0}},
      {{0, 0, true}, view(ValueFormat::Signed32, WordOrder::Low_First), false, {131070.0, -1, -65535.0}},
      // A register standing alone in a joining format keeps 16 bits.
      {{0, 2, false}, view(ValueFormat::Signed32), false, {-32768, -1, 7}},
      {{0, 0, false}, view(ValueFormat::Unsigned16, WordOrder::High_First, 0.5, -1), false, {32766, -1, -0.5}},
  };
  for (const Case& c : cases) {
    const std::vector<SeriesPoint> points = Series_Points(log, c.key, c.view, c.swap, 0);
    std::vector<double> values;
    for (const SeriesPoint& point : points) values.push_back(point.gap ? -1 : point.value);
    EXPECT_EQ(values, c.values) << "offset " << c.key.offset << " format " << Value_Format_Name(c.view.format)
                                << " swap " << c.swap;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].at_ms, 1100);
  }
}

// A float that is no number has no point to draw: a gap, as a poll without
// values.
TEST(WatchSeriesTest, AFloatThatIsNoNumberIsAGap) {
  const WatchedRequest registers{reading(modbus_function::Read_Holding_Registers, 2), 100};
  WatchLog log({registers});
  log.add(answer(1000, {0x7FC0, 0}));
  log.add(answer(1100, {0x7F80, 0}));
  log.add(answer(1200, {0x3FC0, 0}));
  std::vector<double> values;
  for (const SeriesPoint& point : Series_Points(log, {0, 0, true}, view(ValueFormat::Float32), false, 0)) {
    values.push_back(point.gap ? -1 : point.value);
  }
  EXPECT_EQ(values, (std::vector<double>{-1, -1, 1.5}));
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
    for (const SeriesPoint& point : Series_Points(log, {0, 0, false}, {}, false, c.since)) {
      times.push_back(point.at_ms);
    }
    EXPECT_EQ(times, c.times) << "since " << c.since;
  }
  EXPECT_TRUE(Series_Points(log, {1, 0, false}, {}, false, 0).empty());
  EXPECT_TRUE(Series_Points(log, {0, 1, false}, {}, false, 0).empty());
}

// A plot whose rings have let samples go says how far back it reaches; one
// whose rings still hold the whole window says nothing.
TEST(WatchSeriesTest, HowFarBackThePlotReaches) {
  const WatchedRequest fast{reading(modbus_function::Read_Holding_Registers, 2), 100};
  const WatchedRequest slow{reading(modbus_function::Read_Holding_Registers, 1), 100};
  WatchLog log({fast, slow}, 5);
  EXPECT_EQ(Oldest_Kept_Ms(log, 0), std::nullopt);
  EXPECT_EQ(Plot_Reach(log, {{0, 0, true}, {1, 0, false}}, 0), std::nullopt);
  for (std::int64_t at = 0; at < 8; ++at) {
    log.add(answer(at * 100, {1, 2}));
    if (at % 2 == 0) {
      WatchAnswer other = answer(at * 100, {3});
      other.index = 1;
      log.add(other);
    }
  }
  // The fast row keeps 300 to 700; the slow one all four of its answers.
  EXPECT_EQ(Oldest_Kept_Ms(log, 0), 300);
  EXPECT_EQ(Oldest_Kept_Ms(log, 1), 0);
  EXPECT_EQ(Oldest_Kept_Ms(log, 2), std::nullopt);
  struct Case {
    std::vector<SeriesKey> keys;
    std::int64_t since;
    std::optional<std::int64_t> reach;
  };
  const Case cases[] = {
      {{{0, 0, true}, {1, 0, false}}, 0, 300},
      {{{0, 1, false}}, 0, 300},
      {{{1, 0, false}}, 0, std::nullopt},  // nothing let go
      {{{0, 0, true}}, 300, std::nullopt},  // the window starts within what is kept
      {{{0, 0, true}}, 250, 300},
      {{}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Plot_Reach(log, c.keys, c.since), c.reach) << "since " << c.since << ", " << c.keys.size() << " keys";
  }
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
