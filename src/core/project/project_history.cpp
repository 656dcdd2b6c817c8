#include "core/project/project_history.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <tuple>

#include "core/common/atomic_file.h"
#include "core/common/file_read.h"
#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/review_messages.h"
#include "core/project/history_messages.h"
#include "core/project/project.h"
#include "core/project/project_lock.h"

namespace sw48230 {
namespace {

constexpr std::size_t Stamp_Size = 20;  // "20261211T143015.123Z"
constexpr std::size_t Stamp_Date_Digits = 8;
// Numbers are written with at least this many digits, so that a listing of
// the folder by name shows them in order for a long while.
constexpr int Sequence_Min_Digits = 6;
// More digits than a 64-bit number always holds: such a name is no version.
constexpr std::size_t Sequence_Max_Digits = 18;
constexpr std::uint64_t Sequence_Max = 999'999'999'999'999'999u;
// Names taken by another writer between the look at the folder and the
// write; each attempt takes the next number.
constexpr int Name_Attempts = 1000;

std::optional<HistoryVersion> parse_version(const std::string& id) {
  std::string_view rest = id;
  const std::size_t digits = static_cast<std::size_t>(
      std::find_if(rest.begin(), rest.end(), [](char c) { return c < '0' || c > '9'; }) - rest.begin());
  std::uint64_t sequence = 0;
  if (digits < rest.size() && rest[digits] == '_') {
    if (digits < static_cast<std::size_t>(Sequence_Min_Digits) || digits > Sequence_Max_Digits) return std::nullopt;
    std::from_chars(rest.data(), rest.data() + digits, sequence);
    if (sequence == 0) return std::nullopt;
    rest.remove_prefix(digits + 1);
  } else if (digits != Stamp_Date_Digits) {
    return std::nullopt;
  }
  if (rest.size() <= Stamp_Size + 1 || rest[Stamp_Size] != '_') return std::nullopt;
  const auto time = Parse_Time_Stamp(rest.substr(0, Stamp_Size));
  const std::string file(rest.substr(Stamp_Size + 1));
  const auto& files = History_File_Names();
  if (!time || std::find(files.begin(), files.end(), file) == files.end()) return std::nullopt;
  return HistoryVersion{id, file, *time, sequence};
}

bool kept_before(const HistoryVersion& a, const HistoryVersion& b) {
  return std::tie(a.sequence, a.time, a.id) < std::tie(b.sequence, b.time, b.id);
}

Failure history_failure(int heading, const std::filesystem::path& path, const Failure& failed) {
  return Headed_Failure(
      heading, path_to_utf8(path),
      failed.reason.empty() ? SystemReason{0, Failure_Message(English_Messages(), failed)} : Reason_Of(failed));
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

// One above the highest number of the folder's versions, whatever they are
// versions of: the numbers order the whole history.
std::uint64_t next_sequence(const std::filesystem::path& folder) {
  std::uint64_t highest = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (const auto version = parse_version(path_to_utf8(entry->path().filename()))) {
      highest = std::max(highest, version->sequence);
    }
  }
  return highest + 1;
}

// Removes the oldest versions of `file` beyond the limit, but never `kept`:
// whatever the others' names say, it holds the content this save replaced.
void remove_beyond_limit(const std::filesystem::path& project_dir, const std::string& file,
                         const std::filesystem::path& kept) {
  const std::vector<HistoryVersion> versions = List_History(project_dir, file);
  if (versions.size() <= History_Limit) return;
  std::size_t excess = versions.size() - History_Limit;
  const std::string kept_id = path_to_utf8(kept.filename());
  for (const HistoryVersion& version : versions) {
    if (excess == 0) break;
    if (version.id == kept_id) continue;
    std::error_code ignored;  // an old version left over costs room, never a save
    std::filesystem::remove(History_Path(project_dir) / path_from_utf8(version.id), ignored);
    --excess;
  }
}

// Writes the current content of `file` as a version under a name nothing
// has; gives the version's path, empty when there was nothing to keep.
Result<std::filesystem::path> keep_version(const std::filesystem::path& project_dir, const std::string& file,
                                           std::string_view next, WallTime now) {
  const std::filesystem::path current_file = project_dir / path_from_utf8(file);
  const auto current = current_content(current_file);
  if (!current) return history_failure(Msg_History_Not_Kept, current_file, current.failure());
  if (!*current || **current == next) return std::filesystem::path();

  const std::filesystem::path folder = History_Path(project_dir);
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (error) return Headed_Failure(Msg_History_Not_Kept, path_to_utf8(folder), System_Reason(error));
  std::uint64_t sequence = next_sequence(folder);
  for (int attempt = 0; attempt < Name_Attempts && sequence <= Sequence_Max; ++attempt, ++sequence) {
    const std::filesystem::path kept = folder / path_from_utf8(Version_Name(sequence, now, file));
    const Result<NewFile> written = write_new_file_atomically(kept, **current);
    if (!written) return history_failure(Msg_History_Not_Kept, kept, written.failure());
    if (*written == NewFile::Written) return kept;
  }
  return Headed_Failure(Msg_History_Not_Kept, path_to_utf8(folder),
                        System_Reason(std::make_error_code(std::errc::file_exists)));
}

// Save_Keeping_History once the project is locked.
std::optional<Failure> keep_and_save(const std::filesystem::path& project_dir, const std::string& file,
                                     std::string_view next, WallTime now,
                                     const std::function<std::optional<Failure>()>& save) {
  const Result<std::filesystem::path> kept = keep_version(project_dir, file, next, now);
  if (!kept) return kept.failure();
  if (auto failed = save()) {
    std::error_code ignored;  // the file is as it was, and so is its history, but for a copy left over
    if (!kept->empty()) std::filesystem::remove(*kept, ignored);
    return failed;
  }
  if (!kept->empty()) remove_beyond_limit(project_dir, file, *kept);
  return std::nullopt;
}

std::optional<HistorySkip> skip_of(const std::filesystem::file_status& status, bool version_name) {
  if (std::filesystem::is_symlink(status)) return HistorySkip::Symbolic_Link;
  if (std::filesystem::is_directory(status)) return HistorySkip::Folder;
  if (!std::filesystem::is_regular_file(status)) return HistorySkip::Not_A_Regular_File;
  if (!version_name) return HistorySkip::Not_A_Version_Name;
  return std::nullopt;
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

std::string Version_Name(std::uint64_t sequence, WallTime time, std::string_view file) {
  char number[24];
  std::snprintf(number, sizeof number, "%0*llu", Sequence_Min_Digits, static_cast<unsigned long long>(sequence));
  return std::string(number) + '_' + Time_Stamp(time) + '_' + std::string(file);
}

int History_Skip_Message(HistorySkip why) {
  switch (why) {
    case HistorySkip::Symbolic_Link:
      return Msg_History_Skip_Link;
    case HistorySkip::Folder:
      return Msg_History_Skip_Folder;
    case HistorySkip::Not_A_Regular_File:
      return Msg_History_Skip_Special;
    case HistorySkip::Not_A_Version_Name:
      break;
  }
  return Msg_History_Skip_Name;
}

HistoryListing Read_History(const std::filesystem::path& project_dir, std::string_view file) {
  HistoryListing listing;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(History_Path(project_dir), error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = path_to_utf8(entry->path().filename());
    std::optional<HistoryVersion> version = parse_version(name);
    if (!file.empty() && (!version || version->file != file)) continue;
    // The entry itself, never what a link points to.
    std::error_code status_error;
    const auto status = entry->symlink_status(status_error);
    if (const auto skip = skip_of(status, version.has_value())) {
      listing.skipped.push_back({std::move(name), *skip});
    } else {
      listing.versions.push_back(std::move(*version));
    }
  }
  std::sort(listing.versions.begin(), listing.versions.end(), kept_before);
  std::sort(listing.skipped.begin(), listing.skipped.end(),
            [](const SkippedEntry& a, const SkippedEntry& b) { return a.name < b.name; });
  return listing;
}

std::vector<HistoryVersion> List_History(const std::filesystem::path& project_dir, std::string_view file) {
  return Read_History(project_dir, file).versions;
}

Result<std::string> Read_Version(const std::filesystem::path& project_dir, const HistoryVersion& version) {
  return read_regular_file_no_follow(History_Path(project_dir) / path_from_utf8(version.id), Xml_File_Limit);
}

std::optional<Failure> Save_Keeping_History(const std::filesystem::path& project_dir, const std::string& file,
                                            std::string_view next, WallTime now,
                                            const std::function<std::optional<Failure>()>& save) {
  const Result<ProjectLock> lock = Lock_Project(project_dir);
  if (!lock) return lock.failure();
  return keep_and_save(project_dir, file, next, now, save);
}

std::optional<Failure> Restore_Version(const std::filesystem::path& project_dir, std::string_view id, WallTime now) {
  const Result<ProjectLock> lock = Lock_Project(project_dir);
  if (!lock) return lock.failure();

  const HistoryListing listing = Read_History(project_dir);
  const std::filesystem::path version_path = History_Path(project_dir) / path_from_utf8(id);
  const auto version = std::find_if(listing.versions.begin(), listing.versions.end(),
                                    [id](const HistoryVersion& v) { return v.id == id; });
  if (version == listing.versions.end()) {
    const auto skipped = std::find_if(listing.skipped.begin(), listing.skipped.end(),
                                      [id](const SkippedEntry& entry) { return entry.name == id; });
    return Headed_Failure(Msg_History_Not_Restored, path_to_utf8(version_path),
                          skipped != listing.skipped.end()
                              ? SystemReason{0, English_Messages().text(History_Skip_Message(skipped->why))}
                              : Errno_Reason(ENOENT));
  }
  const Result<std::string> content = Read_Version(project_dir, *version);
  if (!content) return history_failure(Msg_History_Not_Restored, version_path, content.failure());
  // What check and the screens would refuse to read is no way back.
  if (const auto unreadable = File_Read_Failure(With_File_Content(Project{}, version->file, content), version->file)) {
    Failure refused = history_failure(Msg_History_Not_Loadable, version_path, *unreadable);
    refused.values = {version->file};
    return refused;
  }
  const std::filesystem::path file = project_dir / path_from_utf8(version->file);
  return keep_and_save(project_dir, version->file, *content, now, [&]() -> std::optional<Failure> {
    if (const auto failed = write_file_atomically(file, *content)) {
      return history_failure(Msg_History_Not_Restored, file, *failed);
    }
    return std::nullopt;
  });
}

}  // namespace sw48230
