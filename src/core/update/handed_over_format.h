#pragma once

// A project's handed_over folder: the image given to an updater last and
// handed_over.xml, the record of that hand-over. The record is replaced as
// a whole and is what counts: it names the one image file it describes, and
// that file is never rewritten (each hand-over keeps its image under a fresh
// name), so the record never names other bytes than those it speaks of.
//
// Kept images are named "<image file's stem>.<sequence>.bin" ("bank2.7.bin"),
// the sequence one above the highest in the folder. Records written before
// outcomes were kept name "bank.bin" or "bank2.bin" and have no Outcome;
// they read as handed over.

namespace sw48230::handed_over_file {

inline constexpr const char* Folder_Name = "handed_over";
inline constexpr const char* Record_Name = "handed_over.xml";
// Prepared before an updater starts and renamed into the record's place once
// it has ended, which needs no free space: the record as it will be when the
// updater ends well, and the record as it was before this hand-over.
inline constexpr const char* Ended_Record_Name = "handed_over.xml.ended";
inline constexpr const char* Before_Record_Name = "handed_over.xml.before";

inline constexpr const char* Root = "Handed_Over";
// The elements under the root, in the order they are written.
inline constexpr const char* File = "File";        // the image file in the folder
inline constexpr const char* Time = "Time";        // when the updater was started, as a Time_Stamp
inline constexpr const char* Updater = "Updater";  // the updater's file name
inline constexpr const char* Outcome = "Outcome";  // one of the two below; missing reads as handed over

// The updater ended with exit code 0, the image it was given unchanged.
inline constexpr const char* Outcome_Handed_Over = "Handed_Over";
// The updater was started with the image, and how it ended is not known: it
// is still running, was left running or the configurator was killed, its
// exit status was lost, or the image changed while it ran.
inline constexpr const char* Outcome_Unknown = "Unknown";

}  // namespace sw48230::handed_over_file
