/*
 * Keeps and recalls, for each FileKind, the folder a file dialog was last used in, stored as UTF-8
 * text in FileChoices.folders at the kind's enum index.
 */
#include "core/settings/file_choices.h"

#include <system_error>

#include "core/common/paths.h"

namespace sw48230 {
namespace {

std::string& folder_of(FileChoices& choices, FileKind kind) { return choices.folders[static_cast<std::size_t>(kind)]; }

}  // namespace

std::optional<std::filesystem::path> Remembered_Folder(const FileChoices& choices, FileKind kind) {
  const std::string& remembered = choices.folders[static_cast<std::size_t>(kind)];
  if (remembered.empty()) return std::nullopt;
  const std::filesystem::path folder = path_from_utf8(remembered);
  std::error_code not_found;
  // The error_code overload makes a folder that is gone or unreachable yield nothing instead of
  // throwing.
  if (!std::filesystem::is_directory(folder, not_found)) return std::nullopt;
  return folder;
}

void Remember_Folder(FileChoices& choices, FileKind kind, const std::filesystem::path& chosen,
                     const std::filesystem::path& usual) {
  const std::filesystem::path folder = chosen.parent_path();
  // A bare file name, with no folder part, leaves the remembered folder as it was.
  if (folder.empty()) return;
  // A file picked in `usual` clears the entry, so Remembered_Folder gives nothing afterwards.
  folder_of(choices, kind) = Same_Folder(folder, usual) ? std::string() : path_to_utf8(folder);
}

}  // namespace sw48230
