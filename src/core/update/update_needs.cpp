#include "core/update/update_needs.h"

#include <cerrno>
#include <system_error>

#include "core/common/paths.h"
#include "core/common/user_messages.h"

namespace sw48230 {
namespace {

// Why `file` is no file the updater could use; nothing when it is one. A
// folder or a link to nowhere in its place is as good as missing.
std::optional<Failure> missing(int heading, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (std::filesystem::is_regular_file(status)) return std::nullopt;
  if (error) return Headed_Failure(heading, path_to_utf8(file), System_Reason(error));
  if (!std::filesystem::exists(status)) return Headed_Failure(heading, path_to_utf8(file), Errno_Reason(ENOENT));
  if (std::filesystem::is_directory(status)) return Headed_Failure(heading, path_to_utf8(file), Errno_Reason(EISDIR));
  return Headed_Failure(heading, path_to_utf8(file), std::string("not a regular file"));
}

}  // namespace

std::optional<Failure> Missing_For_Update(const std::filesystem::path& updater, const std::filesystem::path& firmware,
                                          const UpdateChoices& choices) {
  if (choices.Firmware) {
    if (auto failure = missing(Msg_Update_Firmware_Missing, firmware)) return failure;
  }
  return missing(Msg_Update_Updater_Missing, updater);
}

}  // namespace sw48230
