/*
 * Decodes a watched row's raw registers or bits into numbers and texts, and names formats and word
 * orders as files store them. Value_Slots splits an answer into slots, On_Can applies the row's
 * byte swap, and Decode_Value joins registers by word order, sign-extends or bit-casts them, then
 * scales and writes the text through Scaled_Text or float_text with the chosen decimal sign.
 * Parse_View_Number reads a scale or offset the user types.
 */
#include "core/probe/watch_value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace sw48230 {
namespace {

// Indexed by the enum's value, so its order must match ValueFormat; Find_Value_Format turns a
// found index back into the format.
constexpr std::array<std::string_view, Value_Format_Count> Format_Names = {"u16", "s16", "u32", "s32",
                                                                           "f32", "hex", "bin"};
// More would only show the noise of a double's last digits.
constexpr int Most_Decimals = 6;

// The decimals `x` needs to be written exactly, up to Most_Decimals.
int decimals_of(double x) {
  double scaled = x;
  // Multiplies by ten until the value is whole within a relative tolerance: for 0.25, 0.25 and 2.5
  // fail and 25 passes, so it returns 2.
  for (int d = 0; d < Most_Decimals; ++d) {
    if (std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled))) return d;
    scaled *= 10;
  }
  return Most_Decimals;
}

std::string with_decimal(std::string text, char decimal) {
  if (decimal != '.') {
    for (char& c : text) {
      if (c == '.') c = decimal;
    }
  }
  return text;
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// A float with the fewest digits that read back as it: without an exponent
// for every value a reader takes in at a glance, with one for the rest
// (1e-20, 3e+38), which would otherwise be dozens of zeros.
std::string float_text(float value) {
  char text[64];
  const float size = std::abs(value);
  // Zero and magnitudes from 1e-6 up to below 1e15 are written fixed; 2.5e-7 or 1e20 take an
  // exponent. to_chars without a precision gives the shortest text that reads back as the same
  // float.
  const bool plain = value == 0 || (size >= 1e-6F && size < 1e15F);
  const auto result =
      std::to_chars(text, text + sizeof text, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
  return std::string(text, result.ptr);
}

// With scale 1 and offset 0 the raw integer or float text is shown, not Scaled_Text's fixed
// decimals.
bool shows_scaled(const ValueView& view) { return view.scale != 1 || view.offset != 0; }

std::string with_unit(std::string text, const ValueView& view) {
  if (!view.unit.empty()) text += ' ' + view.unit;
  return text;
}

}  // namespace

std::string_view Value_Format_Name(ValueFormat format) { return Format_Names.at(static_cast<std::size_t>(format)); }

std::optional<ValueFormat> Find_Value_Format(std::string_view name) {
  for (std::size_t i = 0; i < Format_Names.size(); ++i) {
    if (Format_Names[i] == name) return static_cast<ValueFormat>(i);
  }
  return std::nullopt;
}

std::string_view Word_Order_Name(WordOrder order) {
  return order == WordOrder::High_First ? "high_first" : "low_first";
}

std::optional<WordOrder> Find_Word_Order(std::string_view name) {
  if (name == "high_first") return WordOrder::High_First;
  if (name == "low_first") return WordOrder::Low_First;
  return std::nullopt;
}

bool Joins_Registers(ValueFormat format) {
  return format == ValueFormat::Unsigned32 || format == ValueFormat::Signed32 || format == ValueFormat::Float32;
}

std::vector<ValueSlot> Value_Slots(bool registers, std::size_t quantity, ValueFormat format) {
  std::vector<ValueSlot> slots;
  const bool join = registers && Joins_Registers(format);
  for (std::size_t first = 0; first < quantity;) {
    // A pair is taken only while a partner remains: quantity 5 in u32 gives slots {0,2}, {2,2} and
    // {4,1}.
    const std::size_t count = join && first + 1 < quantity ? 2 : 1;
    slots.push_back({first, count});
    first += count;
  }
  return slots;
}

bool Lone_Last_Register(bool registers, std::size_t quantity, ValueFormat format) {
  return registers && Joins_Registers(format) && quantity % 2 == 1;
}

std::uint16_t On_Can(std::uint16_t value, bool swap) {
  // Swaps the two bytes, 0x1234 becoming 0x3412; the cast drops the bits the shift pushed above
  // 16.
  return swap ? static_cast<std::uint16_t>((value >> 8) | (value << 8)) : value;
}

std::string Scaled_Text(double value, const ValueView& view, char decimal) {
  if (!std::isfinite(value)) return non_finite_text(value);
  // Decimals come from the view, not the value: scale 0.1 and offset 0.25 give two, so 12.3 is
  // written "12.30".
  const int decimals = std::max(decimals_of(view.scale), decimals_of(view.offset));
  // No "-0.0" for a value that rounds to nothing.
  const double shown = std::round(value * std::pow(10, decimals)) == 0 ? 0.0 : value;
  // A double near its largest written in fixed form has over 300 digits.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, shown);
  return with_decimal(text, decimal);
}

std::optional<DecodedValue> Decode_Value(std::span<const std::uint16_t> values, const ValueSlot& slot, bool registers,
                                         bool swap, const ValueView& view, char decimal) {
  // A slot of no registers, or one reaching past the answer, yields nothing; this is how a short
  // answer loses its last slots.
  if (slot.registers == 0 || slot.first + slot.registers > values.size()) return std::nullopt;
  if (!registers) {
    const std::uint16_t bit = values[slot.first] != 0 ? 1 : 0;
    return DecodedValue{static_cast<double>(bit), std::to_string(bit)};
  }
  // The swap comes first, so hex and binary also show the register as it is on CAN.
  const std::uint16_t first = On_Can(values[slot.first], swap);
  if (view.format == ValueFormat::Hex16) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(first));
    return DecodedValue{static_cast<double>(first), text};
  }
  if (view.format == ValueFormat::Binary16) {
    std::string text;
    for (int bit = 15; bit >= 0; --bit) text += ((first >> bit) & 1) != 0 ? '1' : '0';
    return DecodedValue{static_cast<double>(first), text};
  }

  const bool is_signed = view.format == ValueFormat::Signed16 || view.format == ValueFormat::Signed32;
  // A lone last register in f32 fails this test and falls through to the integer path as an
  // unsigned 16-bit value.
  if (slot.registers == 2 && view.format == ValueFormat::Float32) {
    const std::uint16_t second = On_Can(values[slot.first + 1], swap);
    const bool high_first = view.word_order == WordOrder::High_First;
    // With high_first, registers 0x4120 and 0x0000 give 0x41200000; with low_first the same pair
    // gives 0x00004120.
    const std::uint32_t bits = (std::uint32_t{high_first ? first : second} << 16) | (high_first ? second : first);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) return DecodedValue{static_cast<double>(value), non_finite_text(value)};
    if (!shows_scaled(view)) return DecodedValue{static_cast<double>(value), with_unit(with_decimal(float_text(value), decimal), view)};
    const double scaled = static_cast<double>(value) * view.scale + view.offset;
    // The scaled value has no more digits worth showing than the float.
    const bool fits_float = std::abs(scaled) <= std::numeric_limits<float>::max();
    const std::string text = fits_float ? with_decimal(float_text(static_cast<float>(scaled)), decimal)
                                        : Scaled_Text(scaled, view, decimal);
    return DecodedValue{scaled, with_unit(text, view)};
  }

  std::int64_t whole = 0;
  if (slot.registers == 2) {
    const std::uint16_t second = On_Can(values[slot.first + 1], swap);
    const bool high_first = view.word_order == WordOrder::High_First;
    const std::uint32_t bits = (std::uint32_t{high_first ? first : second} << 16) | (high_first ? second : first);
    whole = is_signed ? std::int64_t{static_cast<std::int32_t>(bits)} : std::int64_t{bits};
  } else {
    // Signed formats read the bits as two's complement: 0xFFFF is -1 in s16 and 65535 in u16.
    whole = is_signed ? std::int64_t{static_cast<std::int16_t>(first)} : std::int64_t{first};
  }
  if (!shows_scaled(view)) return DecodedValue{static_cast<double>(whole), with_unit(std::to_string(whole), view)};
  const double scaled = static_cast<double>(whole) * view.scale + view.offset;
  return DecodedValue{scaled, with_unit(Scaled_Text(scaled, view, decimal), view)};
}

std::optional<double> Parse_View_Number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string number(text);
  // A comma becomes a point, so "1,5" reads as 1.5.
  std::replace(number.begin(), number.end(), ',', '.');
  // from_chars takes no plus sign, nor hex and infinity in general form.
  if (number.starts_with('+')) number.erase(0, 1);
  // The filter turns away words such as "inf" or "nan", which from_chars would otherwise take.
  if (number.empty() || number.find_first_not_of("0123456789.-eE") != std::string::npos) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole text must be consumed, so "1-2" is rejected after reading 1; "1e999" fails as out of
  // range.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace sw48230
