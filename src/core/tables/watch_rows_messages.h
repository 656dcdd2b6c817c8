#pragma once

// The texts of a request screen's watch that concern its rows: the switch
// that shows the plot, what a row edited during the watch says, and the bar
// that sets how the selected rows' values are shown.

namespace sw48230 {

// The switch of the plot, and its hint.
inline constexpr int Msg_Plot_Show = 787;
inline constexpr int Msg_Plot_Show_Hint = 788;
// A watched row whose request was changed during the watch: its result
// cell, and the record's detail of the line that ends it.
inline constexpr int Msg_Watch_Row_Edited = 789;
// A watched row deleted during the watch, for the record's detail.
inline constexpr int Msg_Watch_Row_Deleted = 790;
// The bar of the view: the format's label and hint, the formats in the
// order of ValueFormat (short, for a narrow list), the word order's label,
// choices (high word first, low word first) and hint, then scale, offset
// and unit with a hint each.
inline constexpr int Msg_View_Format = 791;
inline constexpr int Msg_View_Format_Hint = 792;
inline constexpr int Msg_View_First_Format = 793;
inline constexpr int Msg_View_Word_Order = 800;
inline constexpr int Msg_View_High_First = 801;
inline constexpr int Msg_View_Low_First = 802;
inline constexpr int Msg_View_Word_Order_Hint = 803;
inline constexpr int Msg_View_Scale = 804;
inline constexpr int Msg_View_Scale_Hint = 805;
inline constexpr int Msg_View_Offset = 806;
inline constexpr int Msg_View_Offset_Hint = 807;
inline constexpr int Msg_View_Unit = 808;
inline constexpr int Msg_View_Unit_Hint = 809;
// The bar when no watched row is selected: it then acts on every row.
inline constexpr int Msg_View_All_Rows = 810;
// The plot's note when older samples were dropped; %1 is the time it
// reaches back to.
inline constexpr int Msg_Plot_Reach = 811;

}  // namespace sw48230
