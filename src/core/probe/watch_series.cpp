/*
 * Turns a watched request's answers into the grid's texts and the plot's lines. Value_Slots
 * decides how an answer splits into values, and Row_Series and Series_Name give each slot a key
 * and a label. Series_Points walks the log through Visit_Series and decodes each sample with
 * Decode_Value. Plot_Reach uses Oldest_Kept_Ms to tell how far back every series is still whole,
 * and Screen_Series_Samples sizes each ring from a shared budget.
 */
#include "core/probe/watch_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/image/image_layout.h"

namespace sw48230 {
namespace {

}  // namespace

bool Reads_Registers(const ProbeRequest& request) {
  return request.function == modbus_function::Read_Holding_Registers ||
         request.function == modbus_function::Read_Input_Registers;
}

std::vector<std::string> Shown_Values(const ProbeRequest& request, bool swap, const ValueView& view,
                                      const std::vector<std::uint16_t>& values) {
  std::vector<std::string> shown;
  const bool registers = Reads_Registers(request);
  for (const ValueSlot& slot : Value_Slots(registers, request.quantity, view.format)) {
    if (auto value = Decode_Value(values, slot, registers, swap, view)) shown.push_back(std::move(value->text));
  }
  return shown;
}

std::vector<SeriesKey> Row_Series(std::size_t index, const ProbeRequest& request, ValueFormat format) {
  std::vector<SeriesKey> keys;
  for (const ValueSlot& slot : Value_Slots(Reads_Registers(request), request.quantity, format)) {
    // A key is joined only when its slot really holds two registers, so the lone last register of
    // an odd quantity gets a plain key.
    keys.push_back({index, slot.first, slot.registers == 2});
  }
  return keys;
}

std::string Series_Name(const std::string& mnemonic, const std::string& cob_id, const SeriesKey& key) {
  std::string name = mnemonic.empty() ? cob_id : mnemonic;
  name += ' ' + std::to_string(key.offset);
  // With mnemonic "Level" and a joined key at offset 2, the name is "Level 2-3".
  if (key.joined) name += '-' + std::to_string(key.offset + 1);
  return name;
}

std::vector<SeriesPoint> Series_Points(const WatchLog& log, const SeriesKey& key, const ValueView& view, bool swap,
                                       std::int64_t since_ms) {
  std::vector<SeriesPoint> points;
  Visit_Series(log, key, since_ms, std::numeric_limits<std::int64_t>::max(), [&](const SeriesSample& sample) {
    SeriesPoint point{sample.at_ms, 0, sample.gap};
    if (!point.gap) {
      // The span covers only the slot's one or two registers of the sample's two-word array.
      const std::optional<DecodedValue> value =
          Decode_Value(std::span(sample.values.data(), sample.slot.registers), sample.slot, sample.registers, swap, view);
      point.gap = !value || !std::isfinite(value->number);
      if (!point.gap) point.value = value->number;
    }
    points.push_back(point);
  });
  return points;
}

std::optional<std::int64_t> Oldest_Kept_Ms(const WatchLog& log, std::size_t index) {
  if (index >= log.rows() || log.series_count(index) == 0) return std::nullopt;
  const SampleRing& ring = log.series(index, 0);
  if (ring.size() == 0) return std::nullopt;
  return ring[0].at_ms;
}

std::optional<std::int64_t> Plot_Reach(const WatchLog& log, const std::vector<SeriesKey>& keys,
                                       std::int64_t since_ms) {
  std::optional<std::int64_t> reach;
  for (const SeriesKey& key : keys) {
    if (key.index >= log.rows() || log.series_count(key.index) == 0) continue;
    // A series that has dropped nothing still holds its whole history, so it cannot limit the
    // reach.
    if (log.series(key.index, 0).dropped() == 0) continue;
    const std::optional<std::int64_t> oldest = Oldest_Kept_Ms(log, key.index);
    // Only an oldest sample later than since_ms limits the plot; the latest of them wins, since
    // every series is whole from there on.
    if (oldest && *oldest > since_ms && (!reach || *oldest > *reach)) reach = oldest;
  }
  return reach;
}

std::size_t Screen_Series_Samples(std::size_t series) {
  // Zero series counts as one so the division is defined; 1,000 series share 4,000 each, then the
  // clamp bounds that between two and Default_Series_Samples.
  const std::size_t shared = Screen_Sample_Budget / std::max<std::size_t>(series, 1);
  return std::clamp(shared, Fewest_Screen_Samples, Default_Series_Samples);
}

}  // namespace sw48230
