#pragma once

// How a watched row's answer reads as values: the grid, the plot and the
// record all take them from here, so that a value reads the same wherever
// it is shown.
//
// A register is read as the device puts it on CAN: when the row's Swap is
// ticked, the device swaps the two bytes of each register, so 0x1234 from
// the server is 0x3412 on CAN. Joining two registers into a 32-bit value is
// a choice of the view (which register is the high word), not of the row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sw48230 {

enum class ValueFormat {
  Unsigned16,
  Signed16,
  Unsigned32,  // two registers
  Signed32,    // two registers
  Float32,     // two registers, IEEE 754 single precision
  Hex16,       // "0x12AB", as the registers stand, never scaled
  Binary16,    // "0001001010101011", as the registers stand, never scaled
};
inline constexpr int Value_Format_Count = 7;

// Of two joined registers, the one that holds the high 16 bits.
enum class WordOrder { High_First, Low_First };

// "u16", "s16", "u32", "s32", "f32", "hex", "bin"; as files name them.
std::string_view Value_Format_Name(ValueFormat format);
std::optional<ValueFormat> Find_Value_Format(std::string_view name);
// "high_first" or "low_first".
std::string_view Word_Order_Name(WordOrder order);
std::optional<WordOrder> Find_Word_Order(std::string_view name);

// How a row's values are shown: value * scale + offset, then the unit.
// Bits (coils and inputs) are 0 and 1 whatever the view; hex and binary
// show the registers as they stand, without scale, offset or unit.
struct ValueView {
  ValueFormat format = ValueFormat::Unsigned16;
  WordOrder word_order = WordOrder::High_First;
  double scale = 1;
  double offset = 0;
  std::string unit;

  bool operator==(const ValueView&) const = default;
};

// Whether `format` joins two registers into one value.
bool Joins_Registers(ValueFormat format);

// A value of a row's answer: `registers` (1 or 2) of them from `first`, or
// the bit at `first`.
struct ValueSlot {
  std::size_t first = 0;
  std::size_t registers = 1;

  bool operator==(const ValueSlot&) const = default;
};

// The values of a row of `quantity` registers (or bits, when `registers` is
// false) in `format`: one per register, or one per pair in a joining
// format. An odd last register in a joining format has no partner: it is a
// value of its own, read as a 16-bit value (signed for Signed32, unsigned
// for Unsigned32 and Float32); Lone_Last_Register says so, for the screens
// and the command line to tell the user.
std::vector<ValueSlot> Value_Slots(bool registers, std::size_t quantity, ValueFormat format);
bool Lone_Last_Register(bool registers, std::size_t quantity, ValueFormat format);

// The register as the device puts it on CAN: its bytes swapped for a row
// with Swap ticked.
std::uint16_t On_Can(std::uint16_t value, bool swap);

struct DecodedValue {
  // What a plot draws: the value scaled; NaN for a float that is not a
  // number, and infinite for an infinite one (no point on a plot either).
  double number = 0;
  // What the grid and the record show, the unit after a blank.
  std::string text;
};

// The value of `slot` in `values` (an answer's registers as the server sent
// them, or its bits); nothing when the answer is too short for the slot.
// `decimal` is the character between a value's whole and its fraction: a
// record separated by semicolons is read where the comma is that sign.
std::optional<DecodedValue> Decode_Value(std::span<const std::uint16_t> values, const ValueSlot& slot, bool registers,
                                         bool swap, const ValueView& view, char decimal = '.');

// A scaled number as the grid shows it: as many decimals as the view's scale
// and offset have (at most 6), no exponent for a value a 32-bit register can
// hold. Exposed for the screens' summaries.
std::string Scaled_Text(double value, const ValueView& view, char decimal = '.');

// A scale or an offset as the user types it: a decimal number, its decimal
// sign a point or a comma, blanks around it; nothing for anything else, or
// for a number that is not finite.
std::optional<double> Parse_View_Number(std::string_view text);

}  // namespace sw48230
