#pragma once

// How a watch's plot lays out its lines: each line's colour and dash, the
// value axis's modes and their settings as the view file keeps them, the
// bands of a stacked plot and the value axis's labels. The screen draws
// what these say.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw48230 {

enum class LineDash { Solid, Dash, Dot };

struct LineStyle {
  std::uint32_t rgb = 0;  // 0xRRGGBB
  LineDash dash = LineDash::Solid;

  bool operator==(const LineStyle&) const = default;
};

// The colours of the lines, chosen to stay apart from each other and from
// the plot's white ground.
inline constexpr std::size_t Line_Colour_Count = 16;

// The style of the line at `place` among the lines drawn: the colours in
// turn, then again dashed, then dotted, so that no two of the first
// 3 * Line_Colour_Count look alike.
LineStyle Line_Style(std::size_t place);

// How the values share the value axis: one axis fitted to every line, one
// axis the user gives the range of, or each line in its own band fitted to
// it (bits in bands of 0 and 1).
enum class PlotAxes { Shared, Manual, Stacked };
inline constexpr int Plot_Axes_Count = 3;

// "shared", "manual", "stacked"; as the view file names them.
std::string_view Plot_Axes_Name(PlotAxes axes);
std::optional<PlotAxes> Find_Plot_Axes(std::string_view name);

// The plot's own settings, which the screens keep among their texts in the
// view file ("axis", "axis_min", "axis_max").
struct PlotSettings {
  PlotAxes axes = PlotAxes::Shared;
  double axis_min = 0;
  double axis_max = 100;

  bool operator==(const PlotSettings&) const = default;
};
inline constexpr std::string_view Plot_Axes_Key = "axis";
inline constexpr std::string_view Plot_Axis_Min_Key = "axis_min";
inline constexpr std::string_view Plot_Axis_Max_Key = "axis_max";

std::map<std::string, std::string> Plot_Settings_Texts(const PlotSettings& settings);
// An end of the manual range as a user types it: blanks around it left out,
// a comma taken for the decimal point; nothing for what is not a finite
// number.
std::optional<double> Read_Axis_End(std::string_view text);
// The settings `texts` give; a key missing, unknown or not a finite number
// keeps the default, and a range whose ends are the wrong way round or equal
// is the default range.
PlotSettings Read_Plot_Settings(const std::map<std::string, std::string>& texts);

// A value axis's label for `value` among ticks `step` apart: as many
// decimals as the step needs and never an exponent, "4000000000", "0.25".
std::string Axis_Label(double value, double step);

// A line's band in a stacked plot: values from `lower` to `upper` are drawn
// from `base` up to `base + height` on a value axis from 0 to the number of
// bands, the first line's band at the top.
struct StackBand {
  double lower = 0;
  double upper = 1;
  double base = 0;
  double height = 1;

  double place(double value) const;  // on the axis
  double value(double place) const;  // of a place on the axis
};

// What a band is fitted to: the smallest and largest value of its line in
// the window shown (none: no value there); bits always span 0 and 1.
struct BandValues {
  std::optional<double> lowest, highest;
  bool bits = false;
};

// One band per line, in the order of `lines`; a flat line sits in the
// middle of its band.
std::vector<StackBand> Stack_Bands(const std::vector<BandValues>& lines);

struct AxisTick {
  double place = 0;
  std::string label;

  bool operator==(const AxisTick&) const = default;
};

// The value axis's ticks of a stacked plot, whose bands are `band_pixels`
// high on the screen and a label `label_pixels`: a band's lowest and
// highest value when two labels fit, its range in the middle when one does
// ("0 … 100"), and every so many bands' ranges when not even that.
std::vector<AxisTick> Stacked_Ticks(const std::vector<StackBand>& bands, double band_pixels, double label_pixels);

}  // namespace sw48230
