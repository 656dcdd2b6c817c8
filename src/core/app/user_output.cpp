/*
 * Opens a file the user names for writing, but only after checking that it is not one of the
 * program's own files, does not lie inside one of its folders, and is either absent or a plain
 * file. Open_User_Output first resolves the real path of the parent folder. It then checks folder
 * names from the output's own name upward, then the file name, and then looks at the target itself
 * without following a link. Only then does it hand over to OutputFile::Create. Both name checks
 * read the one static list from Managed_Names.
 */
#include "core/app/user_output.h"

#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "core/common/windows_api.h"
#else
#include <sys/stat.h>
#endif

#include "core/app/output_messages.h"
#include "core/app/program_dir.h"
#include "core/common/paths.h"
#include "core/common/text.h"
#include "core/commsettings/comm_settings.h"
#include "core/probe/watch_messages.h"
#include "core/probe/watch_view.h"
#include "core/project/project.h"
#include "core/project/project_history.h"
#include "core/project/project_lock.h"
#include "core/settings/settings_format.h"
#include "core/tables/table_kind.h"
#include "core/update/ethernet_update_format.h"
#include "core/update/handed_over_format.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;

enum class TargetKind { Missing, Regular, Symlink, Folder, Fifo, Device, Socket, Other };

// What stands at `path`, looked at without following a link and without
// opening anything; the system's error when it cannot be looked at.
TargetKind target_kind(const fs::path& path, std::error_code& error) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    // Only a missing file counts as Missing. Any other failure, a missing folder among them, is
    // kept as the system's code.
    if (code == ERROR_FILE_NOT_FOUND) return TargetKind::Missing;
    error = {static_cast<int>(code), std::system_category()};
    return TargetKind::Other;
  }
  // A symbolic link or a junction.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return TargetKind::Symlink;
  // Tested after the reparse flag, so a junction, which is also a directory, is reported as
  // Symlink.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return TargetKind::Folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return TargetKind::Device;
  return TargetKind::Regular;
#else
  struct stat info {};
  // lstat reports the link itself, not its target, so S_ISLNK can be seen here.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return TargetKind::Missing;
    error = {errno, std::generic_category()};
    return TargetKind::Other;
  }
  if (S_ISREG(info.st_mode)) return TargetKind::Regular;
  if (S_ISLNK(info.st_mode)) return TargetKind::Symlink;
  if (S_ISDIR(info.st_mode)) return TargetKind::Folder;
  if (S_ISFIFO(info.st_mode)) return TargetKind::Fifo;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return TargetKind::Device;
  if (S_ISSOCK(info.st_mode)) return TargetKind::Socket;
  return TargetKind::Other;
#endif
}

bool is_there(const fs::path& path) {
  std::error_code ignored;
  // symlink_status does not follow a link, so a link to nothing counts as there. An entry that
  // cannot be looked at gives file_type::none, which also counts as there.
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

// A folder is a project's when any history file name is present in it, whatever else it holds.
bool is_project_folder(const fs::path& folder) {
  for (const std::string& name : History_File_Names()) {
    if (is_there(folder / name)) return true;
  }
  return false;
}

bool is_program_folder(const fs::path& folder) {
  return is_there(folder / Projects_Folder_Name) || is_there(folder / settings_file::File_Name);
}

// Compares the UTF-8 form of the name with ASCII letter case ignored.
bool has_name(const fs::path& path, const char* name) { return equals_ignoring_ascii_case(path_to_utf8(path), name); }

// A refusal said after the path the user gave.
Failure refused(const fs::path& file, int text, std::vector<std::string> values = {}) {
  Failure failure;
  failure.file = path_to_utf8(file);
  failure.text = text;
  failure.values = std::move(values);
  failure.place = Failure::Place::After_File;
  return failure;
}

// The managed folder that holds the output, `file` in `folder` (a real
// path), or that would have the output's name: a file named "bin" in a
// project would keep its images from being built.
std::optional<Failure> managed_folder(const fs::path& file, const fs::path& folder) {
  // Walks from the output's own path up to the root; has_relative_path turns false once only a
  // root like "/" is left. For folder /p/x and file out.csv it checks "out.csv" against /p/x, then
  // "x" against /p, then "p" against /.
  for (fs::path dir = folder / file.filename(); dir.has_relative_path(); dir = dir.parent_path()) {
    for (const ManagedName& managed : Managed_Names()) {
      const bool project = managed.kind == ManagedName::Kind::Project_Folder;
      if (!project && managed.kind != ManagedName::Kind::Program_Folder) continue;
      if (!has_name(dir.filename(), managed.name)) continue;
      // A name alone is not enough: the parent must show a project's or the program's content, so
      // a user's own folder of that name elsewhere is accepted.
      if (project ? is_project_folder(dir.parent_path()) : is_program_folder(dir.parent_path())) {
        return refused(file, managed.text, {path_to_utf8(dir)});
      }
    }
  }
  return std::nullopt;
}

// Matches the output's file name against every managed file name, whatever folder it is in.
std::optional<Failure> managed_file(const fs::path& file) {
  for (const ManagedName& managed : Managed_Names()) {
    const bool is_file =
        managed.kind == ManagedName::Kind::Project_File || managed.kind == ManagedName::Kind::Program_File;
    if (is_file && has_name(file.filename(), managed.name)) {
      return refused(file, managed.text, {path_to_utf8(file.filename())});
    }
  }
  return std::nullopt;
}

}  // namespace

const std::vector<ManagedName>& Managed_Names() {
  using Kind = ManagedName::Kind;
  // Built once, on the first call; a function-local static is initialised safely even when threads
  // race.
  static const std::vector<ManagedName> names = {
      {ParGen_File_Name, Kind::Project_File, Msg_Output_Project_Settings},
      {Read_Requests().file_name, Kind::Project_File, Msg_Output_Read_Requests},
      {Write_Requests().file_name, Kind::Project_File, Msg_Output_Write_Requests},
      {Project_Lock_File_Name, Kind::Project_File, Msg_Output_Project_Lock},
      {Watch_View_File_Name, Kind::Project_File, Msg_Output_Watch_View},
      {Bin_Folder_Name, Kind::Project_Folder, Msg_Output_Images_Folder},
      {History_Folder_Name, Kind::Project_Folder, Msg_Output_History_Folder},
      {handed_over_file::Folder_Name, Kind::Project_Folder, Msg_Output_Handed_Over_Folder},
      {settings_file::File_Name, Kind::Program_File, Msg_Output_App_Settings},
      {ethernet_update_file::File_Name, Kind::Program_File, Msg_Output_Ethernet_Parameters},
      {Language_Folder_Name, Kind::Program_Folder, Msg_Output_Language_Folder},
      {Master_Folder_Name, Kind::Program_Folder, Msg_Output_Master_Folder},
  };
  return names;
}

Result<OutputFile> Open_User_Output(const fs::path& file, OutputFile::Existing existing) {
  std::error_code error;
  // Fails when the folder does not exist, and that is reported as the system's reason. Resolving
  // links here means a link to a managed folder is judged by the folder it reaches.
  const fs::path folder = fs::canonical(file.has_parent_path() ? file.parent_path() : fs::path("."), error);
  if (error) return File_Not_Written(file, error);
  if (auto failure = managed_folder(file, folder)) return *failure;
  if (auto failure = managed_file(file)) return *failure;

  // `file` is used as given, not resolved, so a link standing as the last name is seen and refused
  // as Symlink.
  switch (target_kind(file, error)) {
    case TargetKind::Missing:
      break;
    case TargetKind::Regular:
      // The only refusal that Is_Existing_Output recognises, so a caller can ask the user and
      // retry with Replace.
      if (existing == OutputFile::Existing::Keep) return refused(file, Msg_Output_Exists);
      break;
    case TargetKind::Symlink:
      return refused(file, Msg_Output_Symlink);
    case TargetKind::Folder:
      return refused(file, Msg_Output_Folder);
    case TargetKind::Fifo:
      return refused(file, Msg_Output_Fifo);
    case TargetKind::Device:
      return refused(file, Msg_Output_Device);
    case TargetKind::Socket:
      return refused(file, Msg_Output_Socket);
    // With `error` set, the entry could not be looked at; without it, the entry is of a kind no
    // case above names.
    case TargetKind::Other:
      if (error) return File_Not_Written(file, error);
      return refused(file, Msg_Output_Not_A_File);
  }
  // Only Missing, and Regular with Replace, get here. Whether a file that appears meanwhile is
  // replaced is left to OutputFile at publish.
  return OutputFile::Create(file, existing);
}

// Judged by the message's text id alone.
bool Is_Existing_Output(const Failure& failure) { return failure.text == Msg_Output_Exists; }

std::optional<Failure> Write_User_Output(const fs::path& file, std::string_view bytes, OutputFile::Existing existing) {
  Result<OutputFile> output = Open_User_Output(file, existing);
  if (!output) return output.failure();
  // write_whole writes, publishes and closes, returning the first failure.
  return write_whole(std::move(*output), bytes);
}

}  // namespace sw48230
