#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/tables/csv_separator.h"

namespace sw48230 {

// The kinds of file the program's file dialogs pick; each remembers its
// own folder.
enum class FileKind { Csv, Record };
inline constexpr std::size_t File_Kind_Count = 2;

// What the file dialogs remember between runs.
struct FileChoices {
  // The folder each kind was last picked in, as UTF-8 text; empty while the
  // dialog opens where it does by itself.
  std::array<std::string, File_Kind_Count> folders;
  // The separator last chosen for an export; until then the language's.
  std::optional<CsvSeparator> csv_separator;

  bool operator==(const FileChoices&) const = default;
};

// The folder last picked for `kind`, while it still is a folder; nothing
// when none is remembered or it is gone, and the dialog opens as it always did.
std::optional<std::filesystem::path> Remembered_Folder(const FileChoices& choices, FileKind kind);

// Remembers the folder of the file `chosen`. A file in `usual`, the folder
// the dialog opens in by itself, forgets it: the dialog then goes on to
// follow the project that is open, as before anything was remembered.
void Remember_Folder(FileChoices& choices, FileKind kind, const std::filesystem::path& chosen,
                     const std::filesystem::path& usual);

}  // namespace sw48230
