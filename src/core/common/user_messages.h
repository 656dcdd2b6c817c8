#pragma once

// Texts that tell the user in plain words why something failed or what
// happened: the reasons of the system, a project name's fault, what an update
// lacks, and where an export went. They live in the ground floor so that the
// failures built there can name a reason of the system by its text.

namespace sw48230 {

// The reasons of the system a user meets most, in the language of the
// screens (System_Reason, core/common/system_reason.h). The English texts are
// the system's own words on Linux, so the command-line tool reads the same on
// every platform.
inline constexpr int Msg_Reason_Refused = 723;
inline constexpr int Msg_Reason_Timed_Out = 724;
inline constexpr int Msg_Reason_Network_Unreachable = 725;
inline constexpr int Msg_Reason_No_Route = 726;
inline constexpr int Msg_Reason_Not_Found = 727;
inline constexpr int Msg_Reason_Access_Denied = 728;
inline constexpr int Msg_Reason_Disk_Full = 729;
inline constexpr int Msg_Reason_Read_Only = 730;
inline constexpr int Msg_Reason_Path_Too_Long = 731;

// Why a project name is refused (Project_Name_Fault, core/project/project_store.h).
inline constexpr int Msg_Name_Leading_Dot = 732;
inline constexpr int Msg_Name_Character = 733;  // %1 the character
inline constexpr int Msg_Name_Trailing_Dot = 734;
inline constexpr int Msg_Name_Trailing_Blank = 735;
inline constexpr int Msg_Name_Device = 736;  // %1 the device's name

// What an update lacks before anything is written or started, each heading
// the missing file's path; and the word after an updater that ended well.
inline constexpr int Msg_Update_Firmware_Missing = 737;
inline constexpr int Msg_Update_Updater_Missing = 738;
inline constexpr int Msg_Update_Succeeded = 739;

// Heads the path of the file an export wrote.
inline constexpr int Msg_Export_Written = 740;

}  // namespace sw48230
