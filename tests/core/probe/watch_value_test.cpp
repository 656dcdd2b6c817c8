/*
 * Table-driven gtest checks of the value helpers: how an answer's registers or bits are cut into
 * value slots, and how Decode_Value turns the sent 16-bit words into a number and display text
 * under a row's byte swap and a view's format, word order, scale, offset, unit and decimal mark.
 * Other tests parse typed view numbers and read format and word-order names back. Each test runs
 * its table through one function and tags any failure with that case's inputs. The tests share
 * only the view helper and the NaN and Inf constants, so they run in any order.
 */
#include "core/probe/watch_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace sw48230 {
namespace {

using F = ValueFormat;
using W = WordOrder;
// Expected numbers for float words that decode to no number or to infinity; NaN never compares
// equal, so the loops below test it with std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A view of the fields given, the defaults for the rest.
ValueView view(ValueFormat format, WordOrder order = WordOrder::High_First, double scale = 1, double offset = 0,
               std::string unit = {}) {
  // Braced in the field order of ValueView, so the arguments must keep that order.
  return {format, order, scale, offset, std::move(unit)};
}

// Value_Slots and Lone_Last_Register are checked on the same inputs, so a slot list ending in a
// one-register slot should match a true lone flag.
TEST(WatchValueTest, SlotsPerFormatAndTheLoneLastRegister) {
  struct Case {
    bool registers;
    std::size_t quantity;
    F format;
    // Each slot is a start index into the answer and a count of registers: 1 for a single
    // register, 2 for a joined pair.
    std::vector<ValueSlot> slots;
    bool lone;
  };
  // Joining formats take two registers per slot, so 4 registers give two slots and 3 give {0,2}
  // then {2,1}.
  const Case cases[] = {
      {true, 3, F::Unsigned16, {{0, 1}, {1, 1}, {2, 1}}, false},
      {true, 2, F::Hex16, {{0, 1}, {1, 1}}, false},
      {true, 4, F::Unsigned32, {{0, 2}, {2, 2}}, false},
      {true, 4, F::Float32, {{0, 2}, {2, 2}}, false},
      // An odd count: the last register has no partner.
      {true, 3, F::Signed32, {{0, 2}, {2, 1}}, true},
      {true, 1, F::Float32, {{0, 1}}, true},
      // Bits are never joined.
      {false, 3, F::Unsigned32, {{0, 1}, {1, 1}, {2, 1}}, false},
      {true, 0, F::Float32, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value_Slots(c.registers, c.quantity, c.format), c.slots)
        << c.quantity << " format " << Value_Format_Name(c.format);
    // Lone holds only for registers in a joining format with an odd quantity; zero registers give
    // no slots and no lone register.
    EXPECT_EQ(Lone_Last_Register(c.registers, c.quantity, c.format), c.lone) << c.quantity;
  }
}

// Swap is the row's byte order on CAN; the word order of joined registers
// is the view's own. Each case is what the server sent and what is shown.
TEST(WatchValueTest, DecodedBySwapWordOrderAndFormat) {
  struct Case {
    std::vector<std::uint16_t> sent;
    ValueSlot slot;
    bool swap;
    ValueView view;
    std::string text;
    double number;
  };
  // Worked swap: 0x0001, 0x0002 each swapped give 0x0100, 0x0200; High_First joins them to
  // 0x0100'0200 = 16777728, Low_First to 0x0200'0100 = 33554688.
  const Case cases[] = {
      {{0x1234}, {0, 1}, false, view(F::Unsigned16), "4660", 4660},
      {{0x1234}, {0, 1}, true, view(F::Unsigned16), "13330", 13330},  // 0x3412 on CAN
      {{0x8000}, {0, 1}, false, view(F::Signed16), "-32768", -32768},
      {{0x8000}, {0, 1}, true, view(F::Signed16), "128", 128},
      {{0xFFFF}, {0, 1}, true, view(F::Unsigned16), "65535", 65535},
      {{0xFFFF}, {0, 1}, false, view(F::Signed16), "-1", -1},
      {{0x0001, 0x0002}, {0, 2}, false, view(F::Unsigned32, W::High_First), "65538", 65538},
      {{0x0001, 0x0002}, {0, 2}, false, view(F::Unsigned32, W::Low_First), "131073", 131073},
      {{0x0001, 0x0002}, {0, 2}, true, view(F::Unsigned32, W::High_First), "16777728", 16777728},  // 0x0100'0200
      {{0x0001, 0x0002}, {0, 2}, true, view(F::Unsigned32, W::Low_First), "33554688", 33554688},   // 0x0200'0100
      // Whole 32-bit numbers, never with an exponent.
      {{0xFFFF, 0xFFFF}, {0, 2}, false, view(F::Unsigned32), "4294967295", 4294967295.0},
      {{0xFFFF, 0xFFFE}, {0, 2}, false, view(F::Signed32), "-2", -2},
      {{0xFFFF, 0xFFFE}, {0, 2}, false, view(F::Signed32, W::Low_First), "-65537", -65537},
      {{0x8000, 0x0000}, {0, 2}, false, view(F::Signed32), "-2147483648", -2147483648.0},
      {{0x3F80, 0x0000}, {0, 2}, false, view(F::Float32), "1", 1},
      {{0x0000, 0x3F80}, {0, 2}, false, view(F::Float32, W::Low_First), "1", 1},
      {{0x803F, 0x0000}, {0, 2}, true, view(F::Float32), "1", 1},
      {{0x4049, 0x0FDB}, {0, 2}, false, view(F::Float32), "3.1415927", 3.1415927410125732},
      {{0x4B80, 0x0000}, {0, 2}, false, view(F::Float32), "16777216", 16777216},
      {{0x7F7F, 0xFFFF}, {0, 2}, false, view(F::Float32), "3.4028235e+38", 3.4028234663852886e+38},
      {{0x7FC0, 0x0000}, {0, 2}, false, view(F::Float32), "NaN", NaN},
      {{0x7F80, 0x0000}, {0, 2}, false, view(F::Float32), "Inf", Inf},
      {{0xFF80, 0x0000}, {0, 2}, false, view(F::Float32, W::High_First, 2, 5, "bar"), "-Inf", -Inf},
      // A lone register in a joining format is a 16-bit value of its sign.
      {{1, 2, 0xFFFF}, {2, 1}, false, view(F::Signed32), "-1", -1},
      {{1, 2, 0xFFFF}, {2, 1}, false, view(F::Float32), "65535", 65535},
      // Hex and binary show the register on CAN, without scale or unit.
      {{0x00AB}, {0, 1}, true, view(F::Hex16, W::High_First, 10, 1, "V"), "0xAB00", 0xAB00},
      {{0x8001}, {0, 1}, false, view(F::Binary16), "1000000000000001", 0x8001},
  };
  for (const Case& c : cases) {
    // The true argument marks the answer as registers; the decimal mark is left at its default, a
    // point.
    const auto value = Decode_Value(c.sent, c.slot, true, c.swap, c.view);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->text, c.text) << Value_Format_Name(c.view.format) << " swap " << c.swap;
    if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(value->number)) << c.text;
    } else {
      // The expected numbers are floats widened to double, such as 3.1415927410125732, so a check
      // within a few units in the last place is used.
      EXPECT_DOUBLE_EQ(value->number, c.number) << c.text;
    }
  }
}

TEST(WatchValueTest, ScaleOffsetAndUnit) {
  struct Case {
    std::vector<std::uint16_t> sent;
    ValueView view;
    char decimal;
    std::string text;
    double number;
  };
  // Worked case: 123 × 0.1 = 12.3, shown with one decimal because the scale has one; the unit
  // follows after a space.
  const Case cases[] = {
      {{123}, view(F::Unsigned16, W::High_First, 0.1, 0, ""), '.', "12.3", 12.3},
      {{123}, view(F::Unsigned16, W::High_First, 0.1, 0, "°C"), '.', "12.3 °C", 12.3},
      {{123}, view(F::Unsigned16, W::High_First, 0.1, 0, ""), ',', "12,3", 12.3},
      // A negative offset keeps the decimals of the scale.
      {{0}, view(F::Unsigned16, W::High_First, 0.1, -40, ""), '.', "-40.0", -40},
      {{100}, view(F::Unsigned16, W::High_First, 1, -40, "°C"), '.', "60 °C", 60},
      {{0x8000}, view(F::Signed16, W::High_First, 0.01, 0, ""), '.', "-327.68", -327.68},
      // No "-0.0" for a value scaled to nothing.
      {{0xFFFF}, view(F::Signed16, W::High_First, 0.01, 0, ""), '.', "-0.01", -0.01},
      {{0}, view(F::Signed16, W::High_First, -0.5, 0, ""), '.', "0.0", 0},
      // Scale 0: every value is the offset.
      {{500}, view(F::Unsigned16, W::High_First, 0, 7, ""), '.', "7", 7},
      {{0xFFFF, 0xFFFF}, view(F::Unsigned32, W::High_First, 1000, 0, ""), '.', "4294967295000", 4294967295000.0},
      {{0x4120, 0x0000}, view(F::Float32, W::High_First, 0.5, 0, "m"), '.', "5 m", 5},
      {{0x3FC0, 0x0000}, view(F::Float32, W::High_First, 1, 0, ""), ',', "1,5", 1.5},
      // A float scaled keeps the float's digits, not the double's noise.
      {{0x3DCC, 0xCCCD}, view(F::Float32, W::High_First, 3, 0, ""), '.', "0.3", 0.30000000447034836},
      {{0x7FC0, 0x0000}, view(F::Float32, W::High_First, 0, 1, "V"), '.', "NaN", NaN},
  };
  for (const Case& c : cases) {
    // The slot spans the whole answer, so a two-register float is read as one joined value.
    const auto value = Decode_Value(c.sent, {0, c.sent.size()}, true, false, c.view, c.decimal);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->text, c.text) << "scale " << c.view.scale << " offset " << c.view.offset;
    if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(value->number)) << c.text;
    } else {
      // 123 × 0.1 need not equal the literal 12.3 exactly, hence the tolerance.
      EXPECT_NEAR(value->number, c.number, 1e-9) << c.text;
    }
  }
}

TEST(WatchValueTest, BitsAreZeroOrOneInEveryViewAndShortAnswersHaveNoValue) {
  // A scaled float view in Low_First order, to show that none of it reaches a bit.
  const ValueView scaled = view(F::Float32, W::Low_First, 10, 3, "bar");
  const std::vector<std::uint16_t> bits = {1, 0};
  for (const std::size_t at : {0u, 1u}) {
    // False marks the answer as bits; swap is on and still does not change a bit's value.
    const auto value = Decode_Value(bits, {at, 1}, false, true, scaled);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, at == 0 ? "1" : "0");
    EXPECT_EQ(value->number, at == 0 ? 1 : 0);
  }
  const std::vector<std::uint16_t> one = {7};
  // A two-register slot over a one-register answer gives no value, and neither does a slot past
  // the end or any slot of an empty answer.
  EXPECT_FALSE(Decode_Value(one, {0, 2}, true, false, view(F::Unsigned32)));
  EXPECT_FALSE(Decode_Value(one, {1, 1}, true, false, {}));
  EXPECT_FALSE(Decode_Value({}, {0, 1}, false, false, {}));
}

TEST(WatchValueTest, ViewNumbersAsTyped) {
  const struct {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"0.1", 0.1},  {"0,1", 0.1},   {" -40 ", -40.0},    {"+2.5", 2.5},      {"1e3", 1000.0},
      {"", {}},      {"abc", {}},    {"1,5,0", {}},       {"0x10", {}},       {"inf", {}},
      {"nan", {}},   {"1e999", {}},  {"12 kg", {}},       {"--1", {}},
  };
  // A comma is taken as the decimal mark and surrounding spaces are trimmed; anything left over,
  // hex, inf, nan, an out-of-range exponent or a doubled sign gives no number.
  for (const auto& c : cases) EXPECT_EQ(Parse_View_Number(c.text), c.number) << '"' << c.text << '"';
}

TEST(WatchValueTest, FormatAndWordOrderNamesReadBack) {
  // The loop casts each integer below Value_Format_Count to a format, so it relies on formats
  // being numbered from zero without gaps.
  for (int i = 0; i < Value_Format_Count; ++i) {
    const auto format = static_cast<ValueFormat>(i);
    // Every format's name must find that same format again, so no two formats can share a name.
    EXPECT_EQ(Find_Value_Format(Value_Format_Name(format)), format);
  }
  for (const WordOrder order : {W::High_First, W::Low_First}) EXPECT_EQ(Find_Word_Order(Word_Order_Name(order)), order);
  // A string that is no format's name, and an empty word-order name, are not found.
  EXPECT_FALSE(Find_Value_Format("U16"));
  EXPECT_FALSE(Find_Word_Order(""));
}

}  // namespace
}  // namespace sw48230
