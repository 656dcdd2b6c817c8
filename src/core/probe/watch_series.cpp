#include "core/probe/watch_series.h"

#include <algorithm>

#include "core/image/image_layout.h"

namespace sw48230 {
namespace {

double shown_value(std::uint16_t value, SeriesFormat format) {
  const bool is_signed = format == SeriesFormat::Signed16 || format == SeriesFormat::Signed32;
  return is_signed ? static_cast<double>(static_cast<std::int16_t>(value)) : static_cast<double>(value);
}

double joined_value(std::uint16_t first, std::uint16_t second, SeriesFormat format, bool swap) {
  const std::uint32_t high = swap ? second : first;
  const std::uint32_t low = swap ? first : second;
  const std::uint32_t value = (high << 16) | low;
  if (format == SeriesFormat::Signed32) return static_cast<double>(static_cast<std::int32_t>(value));
  return static_cast<double>(value);
}

}  // namespace

bool Joins_Registers(SeriesFormat format) {
  return format == SeriesFormat::Unsigned32 || format == SeriesFormat::Signed32;
}

bool Reads_Registers(const ProbeRequest& request) {
  return request.function == modbus_function::Read_Holding_Registers ||
         request.function == modbus_function::Read_Input_Registers;
}

std::vector<SeriesKey> Row_Series(std::size_t index, const ProbeRequest& request, SeriesFormat format) {
  std::vector<SeriesKey> keys;
  const bool join = Joins_Registers(format) && Reads_Registers(request);
  for (std::size_t offset = 0; offset < request.quantity;) {
    const bool joined = join && offset + 1 < request.quantity;
    keys.push_back({index, offset, joined});
    offset += joined ? 2 : 1;
  }
  return keys;
}

std::string Series_Name(const std::string& mnemonic, const std::string& cob_id, const SeriesKey& key) {
  std::string name = mnemonic.empty() ? cob_id : mnemonic;
  name += ' ' + std::to_string(key.offset);
  if (key.joined) name += '-' + std::to_string(key.offset + 1);
  return name;
}

std::vector<SeriesPoint> Series_Points(const WatchLog& log, const SeriesKey& key, SeriesFormat format, bool swap,
                                       std::int64_t since_ms) {
  std::vector<SeriesPoint> points;
  if (key.index >= log.rows() || key.offset >= log.series_count(key.index)) return points;
  const SampleRing& first = log.series(key.index, key.offset);
  const bool joined = key.joined && key.offset + 1 < log.series_count(key.index);
  const SampleRing* second = joined ? &log.series(key.index, key.offset + 1) : nullptr;
  // The rings of a request take a sample of every answer together, so the
  // same place holds the same answer in both.
  std::size_t begin = first.size();
  while (begin > 0 && first[begin - 1].at_ms >= since_ms) --begin;
  points.reserve(first.size() - begin);
  for (std::size_t i = begin; i < first.size(); ++i) {
    const WatchSample& sample = first[i];
    SeriesPoint point{sample.at_ms, 0, sample.gap};
    if (second != nullptr) {
      const WatchSample& other = (*second)[i];
      point.gap = point.gap || other.gap;
      if (!point.gap) point.value = joined_value(sample.value, other.value, format, swap);
    } else if (!point.gap) {
      point.value = shown_value(sample.value, format);
    }
    points.push_back(point);
  }
  return points;
}

std::size_t Screen_Series_Samples(std::size_t series) {
  const std::size_t shared = Screen_Sample_Budget / std::max<std::size_t>(series, 1);
  return std::clamp(shared, Fewest_Screen_Samples, Default_Series_Samples);
}

}  // namespace sw48230
