#pragma once

// The texts of a watch's plot beyond its first ones (those are in
// core/tables/table_screen_messages.h): following the latest values, the
// value axis's modes and manual range, the cursors and their readout, the
// list of lines.

namespace sw48230 {

// The switch that keeps the plot on the latest minutes, and its hint.
inline constexpr int Msg_Plot_Follow = 755;
inline constexpr int Msg_Plot_Follow_Hint = 756;
// The value axis's mode: its label, hint and the modes in the order of
// PlotAxes.
inline constexpr int Msg_Plot_Axes = 757;
inline constexpr int Msg_Plot_Axes_Hint = 758;
inline constexpr int Msg_Plot_First_Axes = 759;
inline constexpr int Msg_Plot_Axes_Count = 3;
// The manual range's ends and their hint.
inline constexpr int Msg_Plot_Axis_Min = 762;
inline constexpr int Msg_Plot_Axis_Max = 763;
inline constexpr int Msg_Plot_Axis_Range_Hint = 764;
// The cursors' switch and hint.
inline constexpr int Msg_Plot_Cursors = 765;
inline constexpr int Msg_Plot_Cursors_Hint = 766;
// The list of lines: its name and hint.
inline constexpr int Msg_Plot_Legend = 767;
inline constexpr int Msg_Plot_Legend_Hint = 768;
// The readout's columns: the value at A, at B, and B - A.
inline constexpr int Msg_Plot_Cursor_A = 769;
inline constexpr int Msg_Plot_Cursor_B = 770;
inline constexpr int Msg_Plot_Cursor_Difference = 771;
// The cursors' times: %1 A's, %2 B's, %3 the seconds between them.
inline constexpr int Msg_Plot_Cursor_Times = 772;
// A line's name with its unit: %1 the name, %2 the unit.
inline constexpr int Msg_Plot_Line_Unit = 773;

}  // namespace sw48230
