#pragma once

// The lines a plot of a watch draws: one series per register or bit of a
// watched request, its values read the way the CAN side of the device reads
// them when asked to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/probe/watch_log.h"
#include "core/probe/watch_value.h"

namespace sw48230 {

// A series of a watched request: its value at `offset` of the answers, or
// joined, the registers at `offset` and `offset + 1`.
struct SeriesKey {
  std::size_t index = 0;  // of the request in the watch
  std::size_t offset = 0;
  bool joined = false;

  bool operator==(const SeriesKey&) const = default;
};

// Whether the request reads registers (function 3 or 4) rather than bits.
bool Reads_Registers(const ProbeRequest& request);

// The values of an answer to `request` as the grid shows them, in the
// order of Value_Slots: "12.3 °C", "0x00AB", "1"; a slot the answer is too
// short for is left out.
std::vector<std::string> Shown_Values(const ProbeRequest& request, bool swap, const ValueView& view,
                                      const std::vector<std::uint16_t>& values);

// The series of the request at `index`: one per value of Value_Slots, so in
// a joining format one per pair of registers, and an odd last register
// stands alone.
std::vector<SeriesKey> Row_Series(std::size_t index, const ProbeRequest& request, ValueFormat format);

// The series' name on the plot: the row's Mnemonic, else its Cob-ID, and
// the offset in the answer, "Level 0" or, joined, "0x185 2-3".
std::string Series_Name(const std::string& mnemonic, const std::string& cob_id, const SeriesKey& key);

// A sample of a series as it was taken: when, whether the poll brought no
// value (a gap), and what to decode (Decode_Value) when it did.
struct SeriesSample {
  std::int64_t at_ms = 0;
  bool gap = false;
  std::array<std::uint16_t, 2> values{};
  ValueSlot slot;  // of `values`: one register or bit, or two registers joined
  bool registers = false;
};

// Calls `visit(const SeriesSample&)` for each sample of `key` taken from
// `since_ms` to `until_ms`, oldest first. The rings of a request take a
// sample of every answer together, so the same place holds the same answer
// in both registers of a joined key.
template <typename Visit>
void Visit_Series(const WatchLog& log, const SeriesKey& key, std::int64_t since_ms, std::int64_t until_ms,
                  Visit&& visit) {
  if (key.index >= log.rows() || key.offset >= log.series_count(key.index)) return;
  const SampleRing& first = log.series(key.index, key.offset);
  const bool joined = key.joined && key.offset + 1 < log.series_count(key.index);
  const SampleRing* second = joined ? &log.series(key.index, key.offset + 1) : nullptr;
  SeriesSample sample;
  sample.slot = ValueSlot{0, joined ? 2u : 1u};
  // Only a series of registers can be joined; a bit stands alone.
  sample.registers = joined || Reads_Registers(log.request(key.index));
  std::size_t begin = first.size();
  while (begin > 0 && first[begin - 1].at_ms >= since_ms) --begin;
  for (std::size_t i = begin; i < first.size() && first[i].at_ms <= until_ms; ++i) {
    sample.at_ms = first[i].at_ms;
    sample.gap = first[i].gap || (second != nullptr && (*second)[i].gap);
    sample.values = {first[i].value, second != nullptr ? (*second)[i].value : std::uint16_t{0}};
    visit(static_cast<const SeriesSample&>(sample));
  }
}

struct SeriesPoint {
  std::int64_t at_ms = 0;
  double value = 0;
  bool gap = false;  // the poll brought no value
};

// The points of `key` taken at `since_ms` or later, oldest first, each the
// number Decode_Value gives in `view` for a row whose Swap is `swap`. A
// float that is not a number, or is infinite, is a gap as well.
std::vector<SeriesPoint> Series_Points(const WatchLog& log, const SeriesKey& key, const ValueView& view, bool swap,
                                       std::int64_t since_ms);

// When the oldest sample the log still keeps of the request at `index` was
// taken; nothing before its first answer. Its series take a sample of every
// answer together, so this holds for each of them.
std::optional<std::int64_t> Oldest_Kept_Ms(const WatchLog& log, std::size_t index);

// How far back a plot of `keys` from `since_ms` on can reach: nothing when
// every series still keeps every sample since then; otherwise the time from
// which all of them are whole, the latest of their oldest kept samples, so
// that a screen can say "the plot reaches back to 15:30:15" rather than
// leave out samples without a word.
std::optional<std::int64_t> Plot_Reach(const WatchLog& log, const std::vector<SeriesKey>& keys,
                                       std::int64_t since_ms);

// The samples a screen keeps per series when it watches `series` series:
// a budget shared among them, so that even a watch of 512 rows of 2000
// coils stays within the budget's 64 MB, yet never more per series than a
// run of the command line keeps; at least two, so that a change shows.
inline constexpr std::size_t Screen_Sample_Budget = 4'000'000;
inline constexpr std::size_t Fewest_Screen_Samples = 2;
std::size_t Screen_Series_Samples(std::size_t series);

}  // namespace sw48230
