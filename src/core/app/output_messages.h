#pragma once

// The texts of an output the user names (a watch's record, a CSV export)
// that the program refuses, and the question before it replaces a file.

namespace sw48230 {

// What a file or folder the program manages holds; %1 is its name (a file)
// or its path (a folder). They follow the path of the refused output.
inline constexpr int Msg_Output_Project_Settings = 687;
inline constexpr int Msg_Output_Read_Requests = 688;
inline constexpr int Msg_Output_Write_Requests = 689;
inline constexpr int Msg_Output_Project_Lock = 690;
inline constexpr int Msg_Output_App_Settings = 691;
inline constexpr int Msg_Output_Ethernet_Parameters = 692;
inline constexpr int Msg_Output_Images_Folder = 693;
inline constexpr int Msg_Output_History_Folder = 694;
inline constexpr int Msg_Output_Handed_Over_Folder = 695;
inline constexpr int Msg_Output_Language_Folder = 696;
inline constexpr int Msg_Output_Master_Folder = 697;
// What stands at the output's name instead of a file it may write.
inline constexpr int Msg_Output_Symlink = 698;
inline constexpr int Msg_Output_Folder = 699;
inline constexpr int Msg_Output_Fifo = 700;
inline constexpr int Msg_Output_Device = 701;
inline constexpr int Msg_Output_Socket = 702;
inline constexpr int Msg_Output_Not_A_File = 703;
inline constexpr int Msg_Output_Exists = 704;
// Asked under the path of an existing file the user chose.
inline constexpr int Msg_Output_Replace_Question = 705;

}  // namespace sw48230
