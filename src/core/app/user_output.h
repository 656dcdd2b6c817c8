#pragma once

// The one way to open a file that the user names for the program to write:
// a watch's record and a CSV export, on the screens and in sw48230-cli. It
// never replaces a file the program manages nor writes into one of its
// folders, never writes through a symbolic link, never opens a FIFO, a
// device, a socket or a folder (so nothing can block), and replaces an
// existing file only when the user said so; even then the old file is not
// written into, a new one takes its name (OutputFile).

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/failure.h"

namespace sw48230 {

// A file or folder of the program's own, which no output the user names may
// replace or go into.
struct ManagedName {
  enum class Kind {
    Project_File,    // refused under its name in any folder
    Program_File,    // refused under its name in any folder
    Project_Folder,  // refused inside it where its parent holds a project file
    Program_Folder,  // refused inside it where its parent holds PROJECTS or the settings file
  };
  const char* name;
  Kind kind;
  int text;  // what it holds, after the refused path (%1: the name, or the folder's path)
};

// Every managed name, in one list: the project's files and folders, the
// program folder's.
const std::vector<ManagedName>& Managed_Names();

// Opens `file` for writing as an OutputFile (published at the caller's
// step), or says why not: its failure follows the path as the user gave it,
// in their language, and names
// - a managed file or folder and what it holds, whatever the spelling's
//   letter case (a project on a FAT stick or on Windows ignores it), and
//   its folder is judged by its real path, so a link to a folder does not
//   get round it;
// - a symbolic link, a folder, a FIFO, a device, a socket: looked at
//   without following or opening it;
// - an existing file without Existing::Replace (Is_Existing_Output);
// - or the system's reason (File_Not_Written): a missing folder, a file in
//   a folder's place, no permission, a read-only or full disk.
// No program directory is needed: a folder is the program's by its content.
Result<OutputFile> Open_User_Output(const std::filesystem::path& file, OutputFile::Existing existing);

// Whether `failure` refused only because the file exists, which the user
// may agree to replace.
bool Is_Existing_Output(const Failure& failure);

// `bytes` as the whole of `file`, opened by Open_User_Output and flushed to
// disk before it takes the name: a failed write leaves the old file as it was.
std::optional<Failure> Write_User_Output(const std::filesystem::path& file, std::string_view bytes,
                                         OutputFile::Existing existing);

}  // namespace sw48230
