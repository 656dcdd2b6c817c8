/*
 * Turns a watch plot's choices into what the screen draws. Line styles cycle through a fixed
 * colour table and three dashes. The axis mode and the manual range are converted to and from the
 * view file's texts. Stacked plots get their bands and ticks here. Read_Plot_Settings parses ends
 * with Read_Axis_End, so a range typed by a user and one read back from the file follow the same
 * rules. Plot_Settings_Texts writes ends with exact_text, so they read back unchanged. Stack_Bands
 * gives each line a slot one unit high on an axis from 0 to the number of bands, and Stacked_Ticks
 * labels those slots through end_label and Axis_Label.
 */
#include "core/probe/watch_plot_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sw48230 {
namespace {

// Indexed by place modulo Line_Colour_Count in Line_Style; the array type ties its length to that
// count.
constexpr std::array<std::uint32_t, Line_Colour_Count> Line_Colours = {
    0x1F77B4, 0xD62728, 0x2CA02C, 0xFF7F0E, 0x9467BD, 0x8C564B, 0xE377C2, 0x17BECF,
    0x7F7F7F, 0xBCBD22, 0x000080, 0x800000, 0x008080, 0x000000, 0xB8860B, 0x00E000};

// In the order of PlotAxes, since Plot_Axes_Name and Find_Plot_Axes convert between the two by
// index.
constexpr std::array<std::string_view, Plot_Axes_Count> Axes_Names = {"shared", "manual", "stacked"};

// A band leaves this share of its height free above and below its line, so
// that neighbouring lines never touch.
constexpr double Band_Margin = 0.1;
// A double has no more digits than these worth a label.
constexpr int Most_Label_Decimals = 9;

// A key that is present but not a finite number gives nothing, just like a missing key, so
// Read_Plot_Settings falls back to that end's default.
std::optional<double> number_of(const std::map<std::string, std::string>& texts, std::string_view key) {
  const auto it = texts.find(std::string(key));
  if (it == texts.end()) return std::nullopt;
  return Read_Axis_End(it->second);
}

// The shortest text that reads back as `value`, without an exponent.
std::string exact_text(double value) {
  // Fixed notation of a double near the largest values runs to over 300 digits, hence the buffer's
  // size. Without a precision, to_chars gives the shortest digits that read back as the same
  // double.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

// A band's end as it is, not rounded to the band's size: -2.5 in a band
// of 5 is "-2.5", up to the decimals a reader can take in.
std::string end_label(double value) {
  // Tries steps 1, 0.1, and so on down to 1e-5, and stops at the first one the value is a whole
  // multiple of within a relative tolerance. For -2.5 the step is 1, then 0.1, which holds, so
  // there is one decimal. If none holds, the step ends at 1e-6 and the value is rounded to six
  // decimals.
  constexpr int Most_End_Decimals = 6;
  double step = 1;
  for (int d = 0; d < Most_End_Decimals; ++d) {
    const double scaled = value / step;
    if (std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled))) break;
    step /= 10;
  }
  return Axis_Label(value, step);
}

// Used as a single tick when a band's slot is too short for two end labels.
std::string range_label(const StackBand& band) { return end_label(band.lower) + " \u2026 " + end_label(band.upper); }

}  // namespace

// Places 0 to 15 take the colours solid, 16 to 31 the same colours dashed, and 32 to 47 dotted.
// From 48 on the styles repeat, so place 48 looks like place 0.
LineStyle Line_Style(std::size_t place) {
  static constexpr LineDash Dashes[] = {LineDash::Solid, LineDash::Dash, LineDash::Dot};
  return {Line_Colours[place % Line_Colour_Count], Dashes[(place / Line_Colour_Count) % std::size(Dashes)]};
}

// at() throws for a value outside the table instead of indexing past it.
std::string_view Plot_Axes_Name(PlotAxes axes) { return Axes_Names.at(static_cast<std::size_t>(axes)); }

// Exact, case-sensitive match; an unknown name gives nothing and callers keep their default.
std::optional<PlotAxes> Find_Plot_Axes(std::string_view name) {
  for (std::size_t i = 0; i < Axes_Names.size(); ++i) {
    if (Axes_Names[i] == name) return static_cast<PlotAxes>(i);
  }
  return std::nullopt;
}

// The keys are the ones Read_Plot_Settings looks up, so for finite ends these texts read back as
// equal settings.
std::map<std::string, std::string> Plot_Settings_Texts(const PlotSettings& settings) {
  return {{std::string(Plot_Axes_Key), std::string(Plot_Axes_Name(settings.axes))},
          {std::string(Plot_Axis_Min_Key), exact_text(settings.axis_min)},
          {std::string(Plot_Axis_Max_Key), exact_text(settings.axis_max)}};
}

std::optional<double> Read_Axis_End(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // A text of only spaces and tabs, or an empty one, is no number.
  if (first == std::string_view::npos) return std::nullopt;
  std::string number(text.substr(first, text.find_last_not_of(" \t") + 1 - first));
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  // from_chars takes no plus sign, which a user may well type.
  const std::size_t start = number.front() == '+' ? 1 : 0;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
  // Trailing text such as "12abc" is refused because the parse must reach the text's end.
  // Infinities and NaN, which from_chars accepts, are refused by isfinite.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

PlotSettings Read_Plot_Settings(const std::map<std::string, std::string>& texts) {
  PlotSettings settings;
  if (const auto it = texts.find(std::string(Plot_Axes_Key)); it != texts.end()) {
    settings.axes = Find_Plot_Axes(it->second).value_or(settings.axes);
  }
  const std::optional<double> lowest = number_of(texts, Plot_Axis_Min_Key);
  const std::optional<double> highest = number_of(texts, Plot_Axis_Max_Key);
  // Each end falls back on its own default before the check. A file with only axis_max 50 gives 0
  // to 50, but one with only axis_min 200 fails min < max and keeps 0 to 100.
  const PlotSettings defaults;
  const double min = lowest.value_or(defaults.axis_min);
  const double max = highest.value_or(defaults.axis_max);
  if (min < max) {
    settings.axis_min = min;
    settings.axis_max = max;
  }
  return settings;
}

std::string Axis_Label(double value, double step) {
  // NaN is not below zero, so it reaches the "NaN" branch.
  if (!std::isfinite(value)) return value < 0 ? "-Inf" : std::isnan(value) ? "NaN" : "Inf";
  int decimals = 0;
  // A step of 1 or more, or one that is zero, negative or not finite, keeps whole numbers.
  if (std::isfinite(step) && step > 0 && step < 1) {
    // The ceiling of -log10(step) is the decimal of the step's leading digit: 0.1 gives 1 and 0.05
    // gives 2. The small subtraction keeps 0.1, whose logarithm is a hair off -1, at one decimal.
    decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, Most_Label_Decimals);
    // A step of 0.25 needs two decimals, not one.
    const double scaled = step * std::pow(10, decimals);
    if (std::abs(scaled - std::round(scaled)) > 1e-6 * scaled && decimals < Most_Label_Decimals) ++decimals;
  }
  // No "-0" where a value rounds to nothing.
  const double shown = std::round(value * std::pow(10, decimals)) == 0 ? 0.0 : value;
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, shown);
  return text;
}

// A linear map from lower..upper onto base..base + height, which value() inverts. Stack_Bands
// widens a flat range, so upper - lower is not zero for finite values.
double StackBand::place(double v) const { return base + (v - lower) / (upper - lower) * height; }

double StackBand::value(double p) const { return lower + (p - base) / height * (upper - lower); }

std::vector<StackBand> Stack_Bands(const std::vector<BandValues>& lines) {
  std::vector<StackBand> bands;
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    const BandValues& line = lines[i];
    StackBand band;
    if (line.bits) {
      band.lower = 0;
      band.upper = 1;
    } else if (line.lowest && line.highest) {
      band.lower = *line.lowest;
      band.upper = *line.highest;
      // A flat line at 5 becomes 4 to 6, which puts 5 in the middle of its band.
      if (!(band.upper > band.lower)) {
        band.lower -= 1;
        band.upper += 1;
      }
    }
    band.base = static_cast<double>(count - 1 - i) + Band_Margin;
    band.height = 1 - 2 * Band_Margin;
    bands.push_back(band);
  }
  return bands;
}

std::vector<AxisTick> Stacked_Ticks(const std::vector<StackBand>& bands, double band_pixels, double label_pixels) {
  std::vector<AxisTick> ticks;
  // Without bands, or with a label height that is zero, negative or NaN, there are no ticks.
  if (bands.empty() || !(label_pixels > 0)) return ticks;
  // band_pixels is a band's whole slot, of which the margins leave 80% for the line. Two labels
  // need twice the label height in that part: with labels 12 px high, end labels start at slots of
  // 30 px.
  if (band_pixels * (1 - 2 * Band_Margin) >= 2 * label_pixels) {
    for (const StackBand& band : bands) {
      ticks.push_back({band.base, end_label(band.lower)});
      ticks.push_back({band.base + band.height, end_label(band.upper)});
    }
    return ticks;
  }
  // Every so many bands' ranges, so that the labels do not overlap.
  const auto every = static_cast<std::size_t>(std::max(1.0, std::ceil(label_pixels / std::max(band_pixels, 1e-9))));
  for (std::size_t i = 0; i < bands.size(); i += every) {
    ticks.push_back({bands[i].base + bands[i].height / 2, range_label(bands[i])});
  }
  return ticks;
}

}  // namespace sw48230
