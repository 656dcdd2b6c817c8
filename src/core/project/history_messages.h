#pragma once

// Message indexes of saving into a project that keeps a history: the lock
// around a save and what the history leaves out or refuses to restore. The
// history's first texts are in core/image/review_messages.h.

namespace sw48230 {

// Headings before the project folder or the lock file (Failure::Place::Before_File).
inline constexpr int Msg_Project_Busy = 694;
inline constexpr int Msg_Project_Not_Locked = 695;
// The note under the list of versions, then one line per entry left out,
// with one of the reasons after it.
inline constexpr int Msg_History_Left_Out = 696;
inline constexpr int Msg_History_Skip_Link = 697;
inline constexpr int Msg_History_Skip_Folder = 698;
inline constexpr int Msg_History_Skip_Special = 699;
inline constexpr int Msg_History_Skip_Name = 700;
// Heading before a version the project's reader refuses, %1 the file it
// would have become.
inline constexpr int Msg_History_Not_Loadable = 701;

}  // namespace sw48230
