#include "core/project/project_history.h"

#include <algorithm>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/file_read.h"
#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/review_messages.h"
#include "core/project/project.h"

namespace sw48230 {
namespace {

constexpr std::size_t Stamp_Size = 20;  // "20261211T143015.123Z"

std::optional<HistoryVersion> parse_version(const std::string& id) {
  if (id.size() <= Stamp_Size + 1 || id[Stamp_Size] != '_') return std::nullopt;
  const auto time = Parse_Time_Stamp(std::string_view(id).substr(0, Stamp_Size));
  const std::string file = id.substr(Stamp_Size + 1);
  const auto& files = History_File_Names();
  if (!time || std::find(files.begin(), files.end(), file) == files.end()) return std::nullopt;
  return HistoryVersion{id, file, *time};
}

Failure history_failure(int heading, const std::filesystem::path& path, const Failure& failed) {
  return Headed_Failure(heading, path_to_utf8(path),
                        failed.reason.empty() ? Failure_Message(English_Messages(), failed) : failed.reason);
}

// The current content of a project file; nothing when there is no such
// file. Something else in its place (a folder, a FIFO) holds no version to
// keep, and the save goes on as it would have without a history.
Result<std::optional<std::string>> current_content(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::is_regular_file(status)) return std::optional<std::string>();
  Result<std::string> read = read_regular_file(file, Xml_File_Limit);
  if (!read) return read.failure();
  return std::optional<std::string>(std::move(*read));
}

void remove_beyond_limit(const std::filesystem::path& project_dir, const std::string& file) {
  const std::vector<HistoryVersion> versions = List_History(project_dir, file);
  if (versions.size() <= History_Limit) return;
  for (std::size_t i = 0; i < versions.size() - History_Limit; ++i) {
    std::error_code ignored;  // an old version left over costs room, never a save
    std::filesystem::remove(History_Path(project_dir) / path_from_utf8(versions[i].id), ignored);
  }
}

}  // namespace

std::filesystem::path History_Path(const std::filesystem::path& project_dir) {
  return project_dir / History_Folder_Name;
}

const std::vector<std::string>& History_File_Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list{ParGen_File_Name};
    for (const TableKind* kind : Table_Kinds()) list.emplace_back(kind->file_name);
    return list;
  }();
  return names;
}

std::vector<HistoryVersion> List_History(const std::filesystem::path& project_dir, std::string_view file) {
  std::vector<HistoryVersion> versions;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(History_Path(project_dir), error), end; !error && entry != end;
       entry.increment(error)) {
    std::optional<HistoryVersion> version = parse_version(path_to_utf8(entry->path().filename()));
    if (!version || (!file.empty() && version->file != file)) continue;
    if (!is_regular_file_quietly(entry->path())) continue;
    versions.push_back(std::move(*version));
  }
  std::sort(versions.begin(), versions.end(),
            [](const HistoryVersion& a, const HistoryVersion& b) { return a.id < b.id; });
  return versions;
}

Result<std::string> Read_Version(const std::filesystem::path& project_dir, const HistoryVersion& version) {
  return read_regular_file(History_Path(project_dir) / path_from_utf8(version.id), Xml_File_Limit);
}

namespace {

// Writes the current content of `file` as a version; gives the version's
// path, empty when there was nothing to keep.
Result<std::filesystem::path> keep_version(const std::filesystem::path& project_dir, const std::string& file,
                                           std::string_view next, WallTime now) {
  const std::filesystem::path current_file = project_dir / path_from_utf8(file);
  const auto current = current_content(current_file);
  if (!current) return history_failure(Msg_History_Not_Kept, current_file, current.failure());
  if (!*current || **current == next) return std::filesystem::path();

  const std::filesystem::path folder = History_Path(project_dir);
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (error) return Headed_Failure(Msg_History_Not_Kept, path_to_utf8(folder), error.message());
  // Two saves within one millisecond still get a version each, in order.
  std::filesystem::path kept;
  for (WallTime when = now;; when += std::chrono::milliseconds(1)) {
    kept = folder / path_from_utf8(Time_Stamp(when) + '_' + file);
    if (!std::filesystem::exists(std::filesystem::symlink_status(kept, error))) break;
  }
  if (const auto failed = write_file_atomically(kept, **current)) {
    return history_failure(Msg_History_Not_Kept, kept, *failed);
  }
  return kept;
}

}  // namespace

std::optional<Failure> Save_Keeping_History(const std::filesystem::path& project_dir, const std::string& file,
                                            std::string_view next, WallTime now,
                                            const std::function<std::optional<Failure>()>& save) {
  const Result<std::filesystem::path> kept = keep_version(project_dir, file, next, now);
  if (!kept) return kept.failure();
  if (auto failed = save()) {
    std::error_code ignored;  // the file is as it was, and so is its history, but for a copy left over
    if (!kept->empty()) std::filesystem::remove(*kept, ignored);
    return failed;
  }
  remove_beyond_limit(project_dir, file);
  return std::nullopt;
}

std::optional<Failure> Restore_Version(const std::filesystem::path& project_dir, std::string_view id, WallTime now) {
  const std::vector<HistoryVersion> versions = List_History(project_dir);
  const auto version =
      std::find_if(versions.begin(), versions.end(), [id](const HistoryVersion& v) { return v.id == id; });
  const std::filesystem::path version_path = History_Path(project_dir) / path_from_utf8(id);
  if (version == versions.end()) {
    return Headed_Failure(Msg_History_Not_Restored, path_to_utf8(version_path),
                          std::make_error_code(std::errc::no_such_file_or_directory).message());
  }
  const Result<std::string> content = Read_Version(project_dir, *version);
  if (!content) return history_failure(Msg_History_Not_Restored, version_path, content.failure());
  const std::filesystem::path file = project_dir / path_from_utf8(version->file);
  return Save_Keeping_History(project_dir, version->file, *content, now, [&]() -> std::optional<Failure> {
    if (const auto failed = write_file_atomically(file, *content)) {
      return history_failure(Msg_History_Not_Restored, file, *failed);
    }
    return std::nullopt;
  });
}

}  // namespace sw48230
