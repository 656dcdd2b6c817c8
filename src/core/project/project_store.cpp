/*
 * Checks whether a name can serve as a project folder on every supported system, creates such a
 * folder with its "bin" sub-folder, lists the existing projects and picks the one to preselect.
 * Project_Name_Fault walks the name byte by byte and then tests its ends and reserved_device_name.
 * Create_Project runs that check, then name_in_use against the existing entries ignoring case, and
 * only then touches the disk. List_Projects filters entries through is_hidden and sorts them
 * ignoring case; Preselect_Project gives an index into that sorted list.
 */
#include "core/project/project_store.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "core/common/paths.h"
#include "core/common/text.h"
#include "core/i18n/failure_messages.h"
#include "core/project/project.h"

#ifdef _WIN32
#include "core/common/windows_api.h"
#endif

namespace sw48230 {
namespace {

// The device Windows opens for `name`, with any extension: its stem.
std::optional<std::string_view> reserved_device_name(std::string_view name) {
  // The stem runs up to the first dot, or over the whole name when there is none, so "nul.txt" and
  // "NUL" both give a stem that matches "NUL". The stem is returned as written, e.g. "Nul" for
  // "Nul.txt".
  const std::string_view stem = name.substr(0, name.find('.'));
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : plain) {
    if (equals_ignoring_ascii_case(stem, device)) return stem;
  }
  // Only COM1 to COM9 and LPT1 to LPT9 are caught; "COM0" and "COM10" pass as ordinary names.
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
    const std::string_view prefix = stem.substr(0, 3);
    if (equals_ignoring_ascii_case(prefix, "COM") || equals_ignoring_ascii_case(prefix, "LPT")) return stem;
  }
  return std::nullopt;
}

// A refusal of the name: a Failure that holds the message index and its values, with its other
// fields fixed as shown.
Failure name_fault(int message, std::vector<std::string> values = {}) {
  return Failure{{}, 0, Failure::Item::File, {}, {}, message, std::move(values)};
}

// A control character has no face of its own: it is named by its code.
std::string character_shown(unsigned char code) {
  // Printable ASCII is shown quoted as itself; the rest is shown as a code from its two hex
  // digits, e.g. 0x09 gives "U+0009" and 0x7F gives "U+007F".
  if (code >= 0x20 && code != 0x7F) return std::string("\"") + static_cast<char>(code) + '"';
  static constexpr char digits[] = "0123456789ABCDEF";
  return std::string("U+00") + digits[code >> 4] + digits[code & 0xF];
}

bool is_hidden(const std::filesystem::directory_entry& entry, const std::string& name) {
  // Empty and dot-names count as hidden on every system; apart from that, only Windows has
  // attributes to consult.
  if (name.empty() || name.front() == '.') return true;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(entry.path().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
  (void)entry;
  return false;
#endif
}

bool name_in_use(const std::filesystem::path& Projects_Dir, const std::string& name) {
  std::error_code error;
  // The exact name is looked up first. The loop then finds an entry that differs only in case on
  // case-sensitive file systems. A folder that cannot be read stops the loop, and the name counts
  // as free.
  if (std::filesystem::exists(Projects_Dir / path_from_utf8(name), error)) return true;
  // Two names that differ only in case would be one folder on Windows.
  for (std::filesystem::directory_iterator it(Projects_Dir, error), end; !error && it != end; it.increment(error)) {
    if (equals_ignoring_ascii_case(path_to_utf8(it->path().filename()), name)) return true;
  }
  return false;
}

}  // namespace

std::optional<Failure> Project_Name_Fault(std::string_view name) {
  // The empty name is not a fault here: Create_Project refuses it with its own message, and
  // Is_Portable_Project_Name tests for it separately.
  if (name.empty()) return std::nullopt;
  // A dot-name would be hidden from the open dialog.
  if (name.front() == '.') return name_fault(Msg_Name_Leading_Dot);
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    // The first offending byte is the one reported. Bytes of 0x80 and above, as in UTF-8 letters,
    // pass.
    if (code < 0x20 || code == 0x7F || std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos) {
      return name_fault(Msg_Name_Character, {character_shown(code)});
    }
  }
  // The ends are tested only after every character has passed, so "a?." reports the "?" and not
  // the trailing dot.
  if (name.back() == '.') return name_fault(Msg_Name_Trailing_Dot);
  if (name.back() == ' ') return name_fault(Msg_Name_Trailing_Blank);
  // The device test comes last; "con.txt" is refused with Msg_Name_Device naming "con".
  if (const auto device = reserved_device_name(name)) return name_fault(Msg_Name_Device, {std::string(*device)});
  return std::nullopt;
}

bool Is_Portable_Project_Name(std::string_view name) { return !name.empty() && !Project_Name_Fault(name); }

Result<std::filesystem::path> Create_Project(const std::filesystem::path& Projects_Dir, const std::string& name) {
  const auto not_created = [](const std::filesystem::path& dir, const std::error_code& error) {
    return Headed_Failure(Msg_Folder_Not_Created, path_to_utf8(dir), System_Reason(error));
  };
  if (name.empty()) return name_fault(Msg_Name_Empty);
  if (auto fault = Project_Name_Fault(name)) return std::move(*fault);
  if (name_in_use(Projects_Dir, name)) return name_fault(Msg_Name_Exists);

  std::error_code error;
  // Only one level is created again; when the parent is also gone, create_directory fails and the
  // refusal is Msg_Folder_Not_Created.
  if (!std::filesystem::is_directory(Projects_Dir, error)) {
    std::filesystem::create_directory(Projects_Dir, error);
    if (error) return not_created(Projects_Dir, error);
  }
  std::filesystem::path project_dir = Projects_Dir / path_from_utf8(name);
  // create_directory gives false without an error when the folder already exists, which tells a
  // name taken meanwhile apart from a disk failure.
  if (!std::filesystem::create_directory(project_dir, error)) {
    // Without an error the folder appeared since the check above.
    if (!error) return name_fault(Msg_Name_Exists);
    return not_created(project_dir, error);
  }
  // Its error is not looked at; the project folder is returned either way.
  std::filesystem::create_directories(Bin_Path(project_dir), error);
  return project_dir;
}

std::vector<std::string> List_Projects(const std::filesystem::path& Projects_Dir) {
  std::vector<std::string> projects;
  std::error_code error;
  for (std::filesystem::directory_iterator it(Projects_Dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code type_error;
    // An entry whose type cannot be read is skipped, like a file.
    if (!it->is_directory(type_error)) continue;
    std::string name = path_to_utf8(it->path().filename());
    if (!is_hidden(*it, name)) projects.push_back(std::move(name));
  }
  // Names are ordered ignoring case first, and ties fall back to byte order, so "alpha", "beta",
  // "Beta" sort as "alpha", "Beta", "beta".
  std::sort(projects.begin(), projects.end(), [](const std::string& a, const std::string& b) {
    if (less_ignoring_ascii_case(a, b)) return true;
    if (less_ignoring_ascii_case(b, a)) return false;
    return a < b;  // a stable order for names that differ only in case
  });
  return projects;
}

std::optional<std::size_t> Preselect_Project(const std::vector<std::string>& projects, std::string_view active) {
  if (projects.empty()) return std::nullopt;
  const auto match = std::find_if(projects.begin(), projects.end(),
                                  [&](const std::string& name) { return equals_ignoring_ascii_case(name, active); });
  // An active name that is missing or empty selects index 0.
  return match != projects.end() ? static_cast<std::size_t>(match - projects.begin()) : 0;
}

}  // namespace sw48230
