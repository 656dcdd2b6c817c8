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
// What a save did, as the history lists it: the row of the current file, a
// save that brought an earlier version back (%1 the time of the save that
// version undoes), the rows of a table file (counts, and per row its number
// and what changed), then the image; the note when the other files' content
// at a save is no longer known (%1 the file).
inline constexpr int Msg_History_Current = 744;
inline constexpr int Msg_History_Restored = 745;
inline constexpr int Msg_History_Rows_Brief = 746;
inline constexpr int Msg_History_Rows_Same = 747;
inline constexpr int Msg_History_Image_Brief = 748;
inline constexpr int Msg_History_Row_Added = 749;
inline constexpr int Msg_History_Row_Removed = 750;
inline constexpr int Msg_History_Row_Changed = 751;
inline constexpr int Msg_History_Pruned = 752;
inline constexpr int Msg_History_Image_Heading = 753;

}  // namespace sw48230
