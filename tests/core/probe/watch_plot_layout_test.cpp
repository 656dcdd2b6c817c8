#include "core/probe/watch_plot_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace sw48230 {
namespace {

// CIE L*a*b* of an sRGB colour, where a distance reads as the eye sees it.
std::array<double, 3> lab(std::uint32_t rgb) {
  const auto linear = [](std::uint32_t channel) {
    const double x = static_cast<double>(channel & 0xFF) / 255.0;
    return x > 0.04045 ? std::pow((x + 0.055) / 1.055, 2.4) : x / 12.92;
  };
  const double r = linear(rgb >> 16), g = linear(rgb >> 8), b = linear(rgb);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double distance(std::uint32_t one, std::uint32_t other) {
  const auto a = lab(one), b = lab(other);
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A plot of 32 lines has no two alike, and the colours stand apart from
// each other and from the white ground clearly enough to be told apart
// in a legend's swatch.
TEST(WatchPlotLayoutTest, TheFirstLinesAreAllTellableApart) {
  std::set<std::pair<std::uint32_t, int>> seen;
  for (std::size_t i = 0; i < 32; ++i) {
    const LineStyle style = Line_Style(i);
    EXPECT_TRUE(seen.insert({style.rgb, static_cast<int>(style.dash)}).second) << "line " << i;
  }
  for (std::size_t i = 0; i < Line_Colour_Count; ++i) {
    EXPECT_GT(distance(Line_Style(i).rgb, 0xFFFFFF), 40) << "line " << i << " fades into the ground";
    for (std::size_t j = i + 1; j < Line_Colour_Count; ++j) {
      EXPECT_GT(distance(Line_Style(i).rgb, Line_Style(j).rgb), 20) << "lines " << i << " and " << j;
    }
  }
  // The first lines, which most plots have, are all solid.
  EXPECT_EQ(Line_Style(Line_Colour_Count - 1).dash, LineDash::Solid);
  EXPECT_EQ(Line_Style(Line_Colour_Count).dash, LineDash::Dash);
}

TEST(WatchPlotLayoutTest, SettingsReadBackAndBadTextsKeepTheDefaults) {
  for (const PlotSettings& settings : {PlotSettings{PlotAxes::Manual, -12.5, 4000000000},
                                       PlotSettings{PlotAxes::Stacked, 0, 0.001}, PlotSettings{}}) {
    EXPECT_EQ(Read_Plot_Settings(Plot_Settings_Texts(settings)), settings);
  }
  EXPECT_EQ(Plot_Settings_Texts({PlotAxes::Manual, -1, 4000000000}),
            (std::map<std::string, std::string>{{"axis", "manual"}, {"axis_min", "-1"}, {"axis_max", "4000000000"}}));

  struct Case {
    std::map<std::string, std::string> texts;
    PlotSettings read;
  };
  const PlotSettings defaults;
  const Case cases[] = {
      {{}, defaults},
      {{{"axis", "stacked"}}, {PlotAxes::Stacked, defaults.axis_min, defaults.axis_max}},
      {{{"axis", "Stacked"}, {"axis_min", "5"}}, {PlotAxes::Shared, 5, defaults.axis_max}},
      {{{"axis", "manual"}, {"axis_min", "5x"}, {"axis_max", "7"}}, {PlotAxes::Manual, defaults.axis_min, 7}},
      {{{"axis_min", "inf"}, {"axis_max", "nan"}}, defaults},
      // Ends the wrong way round or equal give no range at all.
      {{{"axis_min", "8"}, {"axis_max", "2"}}, defaults},
      {{{"axis_min", "3"}, {"axis_max", "3"}}, defaults},
      // As a user types them: blanks around, a decimal comma, a plus sign.
      {{{"axis_min", ""}, {"axis_max", " 3 "}}, {PlotAxes::Shared, defaults.axis_min, 3}},
      {{{"axis_min", "-2,5"}, {"axis_max", "+1e3"}}, {PlotAxes::Shared, -2.5, 1000}},
      {{{"axis_min", "1 2"}, {"axis_max", "++3"}}, defaults},
  };
  for (const Case& c : cases) {
    const PlotSettings read = Read_Plot_Settings(c.texts);
    EXPECT_EQ(read, c.read) << (c.texts.empty() ? "" : c.texts.begin()->second) << " " << read.axis_min << " "
                            << read.axis_max;
  }
}

TEST(WatchPlotLayoutTest, AxisLabelsHaveTheStepsDecimalsAndNoExponent) {
  struct Case {
    double value, step;
    const char* label;
  };
  const Case cases[] = {
      {4000000000, 500000000, "4000000000"}, {4294967295, 1, "4294967295"}, {-2147483648, 1e8, "-2147483648"},
      {0.25, 0.05, "0.25"},                  {0.75, 0.25, "0.75"},          {1.5, 0.5, "1.5"},
      {12, 2, "12"},                         {0.001, 0.001, "0.001"},       {-1e-12, 0.5, "0.0"},
      {1e15, 1e14, "1000000000000000"},      {3, 0, "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Axis_Label(c.value, c.step), c.label) << c.value << " step " << c.step;
}

// Each line keeps to its band and the bands follow each other from the top
// without overlapping; a band maps its values back where they came from.
TEST(WatchPlotLayoutTest, StackedBandsHoldTheirLinesApart) {
  const std::vector<StackBand> bands =
      Stack_Bands({{-50, 150, false}, {{}, {}, true}, {7, 7, false}, {std::nullopt, std::nullopt, false}});
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_EQ(std::pair(bands[0].lower, bands[0].upper), std::pair(-50.0, 150.0));
  EXPECT_EQ(std::pair(bands[1].lower, bands[1].upper), std::pair(0.0, 1.0));
  EXPECT_DOUBLE_EQ(bands[2].place(7), bands[2].base + bands[2].height / 2);  // flat, in the middle
  EXPECT_EQ(std::pair(bands[3].lower, bands[3].upper), std::pair(0.0, 1.0));  // nothing to fit
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const StackBand& band = bands[i];
    EXPECT_GE(band.place(band.lower), 0.0);
    EXPECT_LE(band.place(band.upper), 4.0);
    EXPECT_DOUBLE_EQ(band.value(band.place(42.5)), 42.5);
    if (i > 0) {
      EXPECT_LT(band.place(band.upper), bands[i - 1].place(bands[i - 1].lower)) << "band " << i;
    }
  }
}

TEST(WatchPlotLayoutTest, StackedTicksLabelEachBandAsFarAsTheyFit) {
  const std::vector<StackBand> bands = Stack_Bands({{0, 4000000000, false}, {{}, {}, true}, {-2.5, 2.5, false}});
  const std::vector<AxisTick> roomy = Stacked_Ticks(bands, 100, 14);
  ASSERT_EQ(roomy.size(), 6u);
  EXPECT_EQ(roomy[0], (AxisTick{bands[0].place(0), "0"}));
  EXPECT_EQ(roomy[1], (AxisTick{bands[0].place(4000000000), "4000000000"}));
  // A band's ends as they are, not rounded to the band's size.
  EXPECT_EQ(roomy[4].label, "-2.5");
  EXPECT_EQ(roomy[5].label, "2.5");
  EXPECT_EQ(Stacked_Ticks(Stack_Bands({{0.125, 1e-6 + 0.125, false}}), 20, 14)[0].label, "0.125 \u2026 0.125001");

  const std::vector<AxisTick> one = Stacked_Ticks(bands, 20, 14);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[1], (AxisTick{bands[1].base + bands[1].height / 2, "0 \u2026 1"}));

  // 32 bands in 200 pixels: every third band.
  const std::vector<StackBand> many = Stack_Bands(std::vector<BandValues>(32, BandValues{0, 10, false}));
  const std::vector<AxisTick> sparse = Stacked_Ticks(many, 200.0 / 32, 14);
  ASSERT_EQ(sparse.size(), 11u);
  for (std::size_t i = 1; i < sparse.size(); ++i) {
    EXPECT_GE((sparse[i - 1].place - sparse[i].place) * 200 / 32, 14);
  }
  EXPECT_TRUE(Stacked_Ticks({}, 100, 14).empty());
}

}  // namespace
}  // namespace sw48230
