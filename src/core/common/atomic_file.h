#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/common/failure.h"

namespace sw48230 {

// Replaces the file at `path` with `bytes` as a whole: the bytes go to a new
// temporary file in the same folder, which is flushed to disk and then renamed
// over the old file. Whatever fails, the old file is left as it was and no
// temporary file is left behind. Reports the file as not written, with the
// system's reason for the step that failed.
std::optional<Failure> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Puts the complete file `from` in the place of `to`, in the same folder,
// replacing it in one step: a rename, so it needs no free space. A file
// that another program holds open is waited for as a replace by
// write_file_atomically is. Reports `to` as not written, with the system's
// reason; both files are then as they were.
std::optional<Failure> move_file_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

// What write_new_file_atomically did when it did not fail.
enum class NewFile {
  Written,
  Name_Taken,  // an entry of that name was there already, and is as it was
};

// Writes `bytes` as a whole to a file of the new name `path`, as
// write_file_atomically does, but never in place of an entry that is there
// (a file, a folder, a symbolic link even to nothing): then nothing is
// written and no temporary file is left. Of two writers giving the same name
// at once, one gets Name_Taken. A failure reports the file as not written.
Result<NewFile> write_new_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Creates the file at `path` for writing bytes, and fails (errno EEXIST)
// rather than open a file that is already there.
std::FILE* create_new_file(const std::filesystem::path& path);

}  // namespace sw48230
