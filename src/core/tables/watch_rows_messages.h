#pragma once

// The texts of a request screen's watch that concern its rows: the switch
// that shows the plot, what a row edited during the watch says, and the bar
// that sets how the selected rows' values are shown.

namespace sw48230 {

// The switch of the plot, and its hint.
inline constexpr int Msg_Plot_Show = 744;
inline constexpr int Msg_Plot_Show_Hint = 745;
// A watched row whose request was changed during the watch: its result
// cell, and the record's detail of the line that ends it.
inline constexpr int Msg_Watch_Row_Edited = 746;
// A watched row deleted during the watch, for the record's detail.
inline constexpr int Msg_Watch_Row_Deleted = 747;
// The bar of the view: the format's label and hint, the formats in the
// order of ValueFormat (short, for a narrow list), the word order's label,
// choices (high word first, low word first) and hint, then scale, offset
// and unit with a hint each.
inline constexpr int Msg_View_Format = 748;
inline constexpr int Msg_View_Format_Hint = 749;
inline constexpr int Msg_View_First_Format = 750;
inline constexpr int Msg_View_Word_Order = 757;
inline constexpr int Msg_View_High_First = 758;
inline constexpr int Msg_View_Low_First = 759;
inline constexpr int Msg_View_Word_Order_Hint = 760;
inline constexpr int Msg_View_Scale = 761;
inline constexpr int Msg_View_Scale_Hint = 762;
inline constexpr int Msg_View_Offset = 763;
inline constexpr int Msg_View_Offset_Hint = 764;
inline constexpr int Msg_View_Unit = 765;
inline constexpr int Msg_View_Unit_Hint = 766;
// The bar when no watched row is selected: it then acts on every row.
inline constexpr int Msg_View_All_Rows = 767;
// The plot's note when older samples were dropped; %1 is the time it
// reaches back to.
inline constexpr int Msg_Plot_Reach = 768;

}  // namespace sw48230
