#include "core/probe/watch_cursor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sw48230 {
namespace {

// The shortest text of a float's difference, as a float's value reads.
std::string float_difference(double difference) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(difference), std::chars_format::fixed);
  return std::string(text, result.ptr);
}

// A difference reads with its sign, but for none at all.
void add_sign(std::string& text) {
  if (text.empty() || text[0] == '-') return;
  if (text.find_first_not_of("0.") == std::string::npos) return;  // nothing changed
  text.insert(text.begin(), '+');
}

}  // namespace

std::optional<DecodedValue> Value_At(const WatchLog& log, const SeriesKey& key, const ValueView& view, bool swap,
                                     std::int64_t at_ms) {
  if (key.index >= log.rows() || key.offset >= log.series_count(key.index)) return std::nullopt;
  const SampleRing& first = log.series(key.index, key.offset);
  // The samples are in the order they were taken: the last at or before
  // `at_ms` is the one before the first after it.
  std::size_t low = 0;
  std::size_t high = first.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (first[middle].at_ms <= at_ms) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return std::nullopt;
  const std::size_t place = low - 1;
  const bool joined = key.joined && key.offset + 1 < log.series_count(key.index);
  std::uint16_t values[2] = {first[place].value, 0};
  if (first[place].gap) return std::nullopt;
  if (joined) {
    const WatchSample& other = log.series(key.index, key.offset + 1)[place];
    if (other.gap) return std::nullopt;
    values[1] = other.value;
  }
  const bool registers = joined || Reads_Registers(log.request(key.index));
  const ValueSlot slot{0, joined ? 2u : 1u};
  return Decode_Value(std::span(values, slot.registers), slot, registers, swap, view);
}

CursorReading Read_Cursors(const WatchLog& log, const SeriesKey& key, const ValueView& view, bool swap,
                           std::int64_t a_ms, std::int64_t b_ms) {
  CursorReading reading{Value_At(log, key, view, swap, a_ms), Value_At(log, key, view, swap, b_ms), std::nullopt};
  if (!reading.a || !reading.b || !std::isfinite(reading.a->number) || !std::isfinite(reading.b->number)) {
    return reading;
  }
  const double difference = reading.b->number - reading.a->number;
  const bool registers = key.joined || (key.index < log.rows() && Reads_Registers(log.request(key.index)));
  // Hex, binary and bits are whole numbers as they stand, without a unit.
  const bool raw = !registers || view.format == ValueFormat::Hex16 || view.format == ValueFormat::Binary16;
  std::string text;
  if (raw) {
    text = Scaled_Text(difference, ValueView{});
  } else if (view.format == ValueFormat::Float32 && key.joined) {
    text = float_difference(difference);
  } else {
    text = Scaled_Text(difference, view);
  }
  add_sign(text);
  if (!raw && !view.unit.empty()) text += ' ' + view.unit;
  reading.difference = std::move(text);
  return reading;
}

std::string Seconds_Text(std::int64_t ms) {
  const std::int64_t size = std::llabs(ms);
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", ms < 0 ? "-" : ms > 0 ? "+" : "",
                static_cast<long long>(size / 1000), static_cast<long long>(size % 1000));
  return text;
}

}  // namespace sw48230
