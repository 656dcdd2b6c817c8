#pragma once

#include <filesystem>
#include <optional>

#include "core/common/failure.h"
#include "core/update/update_choices.h"

namespace sw48230 {

// The first file an update needs that is not there as a file: the firmware
// `firmware`, when `choices` write it, then the updater program `updater`.
// The failure heads the missing file's path (Msg_Update_Firmware_Missing,
// Msg_Update_Updater_Missing) and gives the system's reason; nothing when
// both are there. Asked before anything is written for the updater or
// started, so that an updater never starts without its files.
std::optional<Failure> Missing_For_Update(const std::filesystem::path& updater, const std::filesystem::path& firmware,
                                          const UpdateChoices& choices);

}  // namespace sw48230
