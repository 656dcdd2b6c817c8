#pragma once

// Message indexes of the comparison of two images, the review before an
// update and the project's history.

namespace sw48230 {

inline constexpr int Msg_Review_Settings = 597;
inline constexpr int Msg_Review_Read_Requests = 598;
inline constexpr int Msg_Review_Write_Requests = 599;
// The names of the values, in the order of ImageValue.
inline constexpr int Msg_Value_First = 600;
inline constexpr int Msg_Word_Yes = 620;
inline constexpr int Msg_Word_No = 621;
inline constexpr int Msg_Word_None = 622;
// Data types by bank.bin's type code 1..4.
inline constexpr int Msg_Data_Type_First = 623;
inline constexpr int Msg_Review_Value = 627;
inline constexpr int Msg_Review_Change = 628;
inline constexpr int Msg_Review_Added = 629;
inline constexpr int Msg_Review_Removed = 630;
inline constexpr int Msg_Review_Changed = 631;
inline constexpr int Msg_Review_Moved = 632;
inline constexpr int Msg_Review_Unchanged = 633;
inline constexpr int Msg_Review_No_Difference = 634;
inline constexpr int Msg_Review_Layouts_Differ = 635;
inline constexpr int Msg_Review_Bytes_Differ = 636;
inline constexpr int Msg_Review_Request_Counts = 637;
inline constexpr int Msg_Review_Brief = 638;
inline constexpr int Msg_Review_Brief_No_Change = 639;
inline constexpr int Msg_Review_Against = 640;
inline constexpr int Msg_Review_First = 641;
inline constexpr int Msg_Review_Title = 642;
inline constexpr int Msg_Review_Start = 643;
inline constexpr int Msg_Review_Cancel = 644;
inline constexpr int Msg_Review_Unreadable = 645;
inline constexpr int Msg_Handed_Over_Not_Kept = 646;
inline constexpr int Msg_History_Not_Kept = 647;
inline constexpr int Msg_History_Button = 648;
inline constexpr int Msg_History_Button_Hint = 649;
inline constexpr int Msg_History_Title = 650;
inline constexpr int Msg_History_Time = 651;
inline constexpr int Msg_History_File = 652;
inline constexpr int Msg_History_Change = 653;
inline constexpr int Msg_History_Restore = 654;
inline constexpr int Msg_History_Restore_Hint = 655;
inline constexpr int Msg_History_Close = 656;
inline constexpr int Msg_History_Restore_Question = 657;
inline constexpr int Msg_History_Empty = 658;
inline constexpr int Msg_History_Not_Compared = 659;
inline constexpr int Msg_History_Not_Restored = 660;
// An image compared that the decoder finds problems in: its name, how many.
inline constexpr int Msg_Review_Image_Problems = 693;
// A request that holds what it held under another Cob-ID: %1 before, %2 now.
inline constexpr int Msg_Review_Renumbered = 754;

}  // namespace sw48230
