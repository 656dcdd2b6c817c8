#pragma once

// The texts of a watch's plot beyond its first ones (those are in
// core/tables/table_screen_messages.h): following the latest values, the
// value axis's modes and manual range, the cursors and their readout, the
// list of lines.

namespace sw48230 {

// The switch that keeps the plot on the latest minutes, and its hint.
inline constexpr int Msg_Plot_Follow = 744;
inline constexpr int Msg_Plot_Follow_Hint = 745;
// The value axis's mode: its label, hint and the modes in the order of
// PlotAxes.
inline constexpr int Msg_Plot_Axes = 746;
inline constexpr int Msg_Plot_Axes_Hint = 747;
inline constexpr int Msg_Plot_First_Axes = 748;
inline constexpr int Msg_Plot_Axes_Count = 3;
// The manual range's ends and their hint.
inline constexpr int Msg_Plot_Axis_Min = 751;
inline constexpr int Msg_Plot_Axis_Max = 752;
inline constexpr int Msg_Plot_Axis_Range_Hint = 753;
// The cursors' switch and hint.
inline constexpr int Msg_Plot_Cursors = 754;
inline constexpr int Msg_Plot_Cursors_Hint = 755;
// The list of lines: its name and hint.
inline constexpr int Msg_Plot_Legend = 756;
inline constexpr int Msg_Plot_Legend_Hint = 757;
// The readout's columns: the value at A, at B, and B - A.
inline constexpr int Msg_Plot_Cursor_A = 758;
inline constexpr int Msg_Plot_Cursor_B = 759;
inline constexpr int Msg_Plot_Cursor_Difference = 760;
// The cursors' times: %1 A's, %2 B's, %3 the seconds between them.
inline constexpr int Msg_Plot_Cursor_Times = 761;
// A line's name with its unit: %1 the name, %2 the unit.
inline constexpr int Msg_Plot_Line_Unit = 762;

}  // namespace sw48230
