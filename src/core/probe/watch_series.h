#pragma once

// The lines a plot of a watch draws: one series per register or bit of a
// watched request, its values read the way the CAN side of the device reads
// them when asked to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/probe/watch_log.h"

namespace sw48230 {

// How register values are shown. Bits are 0 and 1 in every format.
enum class SeriesFormat {
  Unsigned16,
  Signed16,
  // Two registers joined into one value, as a 32-bit number of the CAN side.
  Unsigned32,
  Signed32,
};

bool Joins_Registers(SeriesFormat format);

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

// The series of the request at `index`: one per value; in a joining format
// a request of registers has one per pair, and an odd last register stands
// alone, shown as a 16-bit value of the same sign.
std::vector<SeriesKey> Row_Series(std::size_t index, const ProbeRequest& request, SeriesFormat format);

// The series' name on the plot: the row's Mnemonic, else its Cob-ID, and
// the offset in the answer, "Level 0" or, joined, "0x185 2-3".
std::string Series_Name(const std::string& mnemonic, const std::string& cob_id, const SeriesKey& key);

struct SeriesPoint {
  std::int64_t at_ms = 0;
  double value = 0;
  bool gap = false;  // the poll brought no value
};

// The points of `key` taken at `since_ms` or later, oldest first. `swap`:
// the device swaps the bytes of the row's registers, so that its CAN side
// reads a pair low word first; otherwise the first register is the high
// word, as Modbus sends it.
std::vector<SeriesPoint> Series_Points(const WatchLog& log, const SeriesKey& key, SeriesFormat format, bool swap,
                                       std::int64_t since_ms);

// The samples a screen keeps per series when it watches `series` series:
// a budget shared among them, so that even a watch of 512 rows of 2000
// coils stays within the budget's 64 MB, yet never more per series than a
// run of the command line keeps; at least two, so that a change shows.
inline constexpr std::size_t Screen_Sample_Budget = 4'000'000;
inline constexpr std::size_t Fewest_Screen_Samples = 2;
std::size_t Screen_Series_Samples(std::size_t series);

}  // namespace sw48230
