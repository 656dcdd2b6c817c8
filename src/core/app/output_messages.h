#pragma once

// The texts of an output the user names (a watch's record, a CSV export)
// that the program refuses, and the question before it replaces a file.

namespace sw48230 {

// What a file or folder the program manages holds; %1 is its name (a file)
// or its path (a folder). They follow the path of the refused output.
inline constexpr int Msg_Output_Project_Settings = 702;
inline constexpr int Msg_Output_Read_Requests = 703;
inline constexpr int Msg_Output_Write_Requests = 704;
inline constexpr int Msg_Output_Project_Lock = 705;
inline constexpr int Msg_Output_App_Settings = 706;
inline constexpr int Msg_Output_Ethernet_Parameters = 707;
inline constexpr int Msg_Output_Images_Folder = 708;
inline constexpr int Msg_Output_History_Folder = 709;
inline constexpr int Msg_Output_Handed_Over_Folder = 710;
inline constexpr int Msg_Output_Language_Folder = 711;
inline constexpr int Msg_Output_Master_Folder = 712;
// What stands at the output's name instead of a file it may write.
inline constexpr int Msg_Output_Symlink = 713;
inline constexpr int Msg_Output_Folder = 714;
inline constexpr int Msg_Output_Fifo = 715;
inline constexpr int Msg_Output_Device = 716;
inline constexpr int Msg_Output_Socket = 717;
inline constexpr int Msg_Output_Not_A_File = 718;
inline constexpr int Msg_Output_Exists = 719;
// Asked under the path of an existing file the user chose.
inline constexpr int Msg_Output_Replace_Question = 720;

}  // namespace sw48230
