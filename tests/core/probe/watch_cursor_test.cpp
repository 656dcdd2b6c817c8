/*
 * Checks the cursor reads of a WatchLog. Value_At gives the value one series holds at a moment,
 * Read_Cursors reads two moments and their difference in a row's view, and Seconds_Text formats
 * the span between two cursors. Each test fills a log through answer() with timed register or coil
 * values, then reads it back by SeriesKey. The key's first field picks the watched row and its
 * second picks the value within that row, as the out-of-range cases show.
 */
#include "core/probe/watch_cursor.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/image/image_layout.h"
#include "support/watch_answers.h"

namespace sw48230 {
namespace {

using test::answer;
using test::reading;

// Turns Value_At's optional result into its text, or "none" when there is no value, so each case
// compares plain strings; swap is passed through and defaults to off.
std::string text_at(const WatchLog& log, const SeriesKey& key, const ValueView& view, std::int64_t at_ms,
                    bool swap = false) {
  const std::optional<DecodedValue> value = Value_At(log, key, view, swap, at_ms);
  return value ? value->text : "none";
}

// A register holds its value between polls: a cursor reads the last sample
// at or before its time, nothing before the first or within a gap.
TEST(WatchCursorTest, AValueHoldsUntilTheNextPollAndAGapHasNone) {
  // One row reads two holding registers and is polled every 100 ms. The empty answer at 1200 is a
  // poll without values, which the cursor must treat as a gap.
  WatchLog log({{reading(modbus_function::Read_Holding_Registers, 2), 100}});
  log.add(answer(1000, {10, 0x0001}));
  log.add(answer(1100, {20, 0x0002}));
  log.add(answer(1200, {}));
  log.add(answer(1300, {30, 0x8000}));
  struct Case {
    std::int64_t at;
    const char* text;
  };
  // Each boundary is probed on both sides. 1099 still holds the 1000 sample, 1250 falls in the gap
  // opened at 1200, and a time long after the last sample still holds 30.
  const Case cases[] = {{999, "none"}, {1000, "10"},  {1099, "10"},   {1100, "20"},
                        {1199, "20"},  {1250, "none"}, {1300, "30"}, {99999, "30"}};
  for (const Case& c : cases) EXPECT_EQ(text_at(log, {0, 0, false}, {}, c.at), c.text) << "at " << c.at;

  // In the row's view: joined, scaled, with its unit, and swapped.
  const ValueView volts{ValueFormat::Unsigned32, WordOrder::High_First, 0.5, 0, "V"};
  // At 1150 the held words are 20 (0x0014) and 2. High word first they join to 1310722, and the
  // 0.5 scale halves that.
  EXPECT_EQ(text_at(log, {0, 0, true}, volts, 1150), "655361.0 V");  // 0x0014'0002 / 2
  // Offset 1 holds 0x8000 from 1300 on, and with swap set it reads 128 (0x0080): the two bytes of
  // the word are exchanged.
  EXPECT_EQ(text_at(log, {0, 1, false}, {}, 1350, true), "128");
  // A joined 32-bit view still reads nothing inside the gap.
  EXPECT_EQ(text_at(log, {0, 0, true}, volts, 1250), "none");
  // Row 1 and offset 2 lie outside the log's one row of two registers, so both give none rather
  // than failing.
  EXPECT_EQ(text_at(log, {1, 0, false}, {}, 1300), "none");
  EXPECT_EQ(text_at(log, {0, 2, false}, {}, 1300), "none");
}

// The log keeps three samples per series. Of six answers at 0, 100 … 500 only 300 (1), 400 (0) and
// 500 (1) remain, so 250 reads as if it were before the first sample.
TEST(WatchCursorTest, OnlyWhatTheLogStillKeeps) {
  WatchLog log({{reading(modbus_function::Read_Coils, 1), 100}}, 3);
  for (std::int64_t at = 0; at < 6; ++at) log.add(answer(at * 100, {static_cast<std::uint16_t>(at % 2)}));
  EXPECT_EQ(text_at(log, {0, 0, false}, {}, 250), "none");  // let go: 0 to 200
  EXPECT_EQ(text_at(log, {0, 0, false}, {}, 350), "1");
  EXPECT_EQ(text_at(log, {0, 0, false}, {}, 400), "0");
}

// The difference is b minus a, written with a sign when nonzero. Either end without a value leaves
// no difference.
TEST(WatchCursorTest, TheDifferenceReadsInTheRowsTerms) {
  WatchLog log({{reading(modbus_function::Read_Holding_Registers, 2), 100}, {reading(modbus_function::Read_Coils, 1), 100}});
  log.add(answer(1000, {0x3FC0, 0x0000}));  // 1.5 as a float
  log.add(answer(2000, {0x4020, 0x0000}));  // 2.5
  log.add(answer(1000, {1}, 1));
  log.add(answer(2000, {0}, 1));
  struct Case {
    SeriesKey key;
    ValueView view;
    std::int64_t a, b;
    std::optional<std::string> difference;
  };
  // Raw, 0x4020 - 0x3FC0 = 96. As Signed16 with a 0.1 scale that is +9.6 bar, and joined as
  // Float32 the words give 1.5 and 2.5, a rise of 1 m. The Hex16 view and the coil row show no
  // unit. A 1500 end still holds the 1000 sample, so the difference is 0. A 999 end has no sample,
  // so there is no difference.
  const Case cases[] = {
      {{0, 0, false}, {}, 1000, 2000, "+96"},  // 0x3FC0 to 0x4020
      {{0, 0, false}, {}, 2000, 1000, "-96"},
      {{0, 0, false}, {}, 1000, 1500, "0"},
      {{0, 0, false}, {ValueFormat::Signed16, WordOrder::High_First, 0.1, 0, "bar"}, 1000, 2000, "+9.6 bar"},
      {{0, 0, true}, {ValueFormat::Float32, WordOrder::High_First, 1, 0, "m"}, 1000, 2000, "+1 m"},
      {{0, 0, false}, {ValueFormat::Hex16, WordOrder::High_First, 1, 0, "m"}, 1000, 2000, "+96"},
      {{1, 0, false}, {ValueFormat::Unsigned16, WordOrder::High_First, 1, 0, "m"}, 1000, 2000, "-1"},
      {{0, 0, false}, {}, 999, 2000, std::nullopt},
  };
  for (const Case& c : cases) {
    const CursorReading reading = Read_Cursors(log, c.key, c.view, false, c.a, c.b);
    EXPECT_EQ(reading.difference, c.difference) << c.key.index << "/" << c.key.offset << " " << c.a << "-" << c.b;
    // Only an a end before the first sample at 1000 leaves reading.a empty; every b end is at 1000
    // or later.
    EXPECT_EQ(reading.a.has_value(), c.a >= 1000);
    EXPECT_TRUE(reading.b.has_value());
  }
}

TEST(WatchCursorTest, SecondsBetweenCursors) {
  // Milliseconds become seconds with three decimals and a sign. 61005 stays in seconds rather than
  // minutes, and zero has no sign.
  EXPECT_EQ(Seconds_Text(2500), "+2.500");
  EXPECT_EQ(Seconds_Text(-100), "-0.100");
  EXPECT_EQ(Seconds_Text(0), "0.000");
  EXPECT_EQ(Seconds_Text(61005), "+61.005");
}

}  // namespace
}  // namespace sw48230
