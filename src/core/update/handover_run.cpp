#include "core/update/handover_run.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/file_read.h"
#include "core/common/paths.h"
#include "core/common/xml_file.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/image_decode.h"
#include "core/image/review_messages.h"
#include "core/update/handed_over_format.h"
#include "core/update/update_messages.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
namespace format = handed_over_file;

SystemReason reason_of(const Failure& failure) {
  return failure.reason.empty() ? SystemReason{0, Failure_Message(English_Messages(), failure)} : Reason_Of(failure);
}

Failure not_recorded(const fs::path& path, SystemReason reason) {
  return Headed_Failure(Msg_Handover_Not_Recorded, path_to_utf8(path), std::move(reason));
}

// Why the project's bin folder no longer holds `bytes` as its image of
// `kind`: the read's failure, or nothing more to say than that it differs.
// Nothing while it holds them.
std::optional<SystemReason> image_differs(const fs::path& project_dir, ImageKind kind, const Bytes& bytes) {
  const Result<Bytes> now = Read_Image_File(Image_File_Path(project_dir, kind));
  if (!now) return reason_of(now.failure());
  if (*now != bytes) return SystemReason{};
  return std::nullopt;
}

std::vector<std::string> kept_image_names(const fs::path& folder, std::error_code& error) {
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = path_to_utf8(it->path().filename());
    if (Parse_Kept_Image_Name(name)) names.push_back(std::move(name));
  }
  return names;
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// Once the record names `kept`, no other image can be asked for: neither the
// images of hand-overs before nor those of records given up.
void remove_images_but(const fs::path& folder, const std::string& kept) {
  std::error_code ignored;
  for (const std::string& name : kept_image_names(folder, ignored)) {
    if (name != kept) remove_quietly(folder / name);
  }
}

void remove_prepared_records(const fs::path& folder) {
  remove_quietly(folder / format::Ended_Record_Name);
  remove_quietly(folder / format::Before_Record_Name);
}

enum class HandoverEnd {
  Handed_Over,  // the updater ended with exit code 0 and its image is still in bin
  Withdrawn,    // it failed or never started: the record before is back
  Unknown,      // anything else
};

HandoverEnd handover_end(const ProgramRun& run, bool image_unchanged) {
  switch (run.end) {
    case ProgramEnd::Ended:
      if (run.exit_code != 0) return HandoverEnd::Withdrawn;
      return image_unchanged ? HandoverEnd::Handed_Over : HandoverEnd::Unknown;
    case ProgramEnd::Not_Started:
      return HandoverEnd::Withdrawn;
    case ProgramEnd::Still_Running:
    case ProgramEnd::Abandoned:
    case ProgramEnd::Status_Lost:
      break;
  }
  return HandoverEnd::Unknown;
}

}  // namespace

Result<PendingHandover> Begin_Handover(const fs::path& project_dir, const Handover& reviewed, WallTime time,
                                       const std::string& updater) {
  // A build since the review (another window, the command-line tool) would
  // send the device bytes the user has not seen and this record would not
  // name.
  if (const std::optional<SystemReason> differs = image_differs(project_dir, reviewed.kind, reviewed.bytes)) {
    return Headed_Failure(Msg_Image_Changed_After_Review, path_to_utf8(Image_File_Path(project_dir, reviewed.kind)),
                          *differs);
  }

  const fs::path folder = Handed_Over_Path(project_dir);
  std::error_code error;
  fs::create_directory(folder, error);
  if (error) return not_recorded(folder, System_Reason(error));
  const std::vector<std::string> kept = kept_image_names(folder, error);
  if (error) return not_recorded(folder, System_Reason(error));
  unsigned long sequence = 0;
  for (const std::string& name : kept) sequence = std::max(sequence, Parse_Kept_Image_Name(name)->sequence);

  const fs::path record = folder / format::Record_Name;
  // Put back as it was should this updater fail. A record that cannot be
  // read named nothing a review could use: none is put back then.
  const Result<std::string> before = read_regular_file(record, Xml_File_Limit);

  PendingHandover pending{project_dir, reviewed.kind, reviewed.bytes, Kept_Image_Name(reviewed.kind, sequence + 1),
                          before.ok()};
  HandedOver handed{reviewed.kind, time, updater, {}, true, pending.image_name};
  const fs::path image = folder / pending.image_name;
  // Until the record is replaced, it names what it named before: a step
  // that fails takes back the files written so far.
  const auto give_up = [&](const fs::path& path, const Failure& failed) {
    remove_quietly(image);
    remove_prepared_records(folder);
    return not_recorded(path, reason_of(failed));
  };
  if (const auto failed = write_file_atomically(image, as_chars(reviewed.bytes))) return give_up(image, *failed);
  const fs::path ended = folder / format::Ended_Record_Name;
  if (const auto failed = write_xml_file(ended, Handed_Over_Record(handed))) return give_up(ended, *failed);
  const fs::path put_back = folder / format::Before_Record_Name;
  if (before) {
    if (const auto failed = write_file_atomically(put_back, *before)) return give_up(put_back, *failed);
  } else {
    remove_quietly(put_back);
  }
  handed.known = false;
  if (const auto failed = write_xml_file(record, Handed_Over_Record(handed))) return give_up(record, *failed);
  return pending;
}

std::optional<Failure> Finish_Handover(const PendingHandover& pending, const ProgramRun& run) {
  const fs::path folder = Handed_Over_Path(pending.project_dir);
  const fs::path record = folder / format::Record_Name;
  const std::optional<SystemReason> changed = image_differs(pending.project_dir, pending.kind, pending.bytes);
  switch (handover_end(run, !changed)) {
    case HandoverEnd::Handed_Over:
      if (const auto failed = move_file_into_place(folder / format::Ended_Record_Name, record)) {
        remove_prepared_records(folder);
        return Headed_Failure(Msg_Handed_Over_Not_Kept, path_to_utf8(record), reason_of(*failed));
      }
      break;
    case HandoverEnd::Withdrawn: {
      std::optional<Failure> failed;
      if (pending.had_record) {
        failed = move_file_into_place(folder / format::Before_Record_Name, record);
      } else if (std::error_code error; !fs::remove(record, error) && error) {
        failed = File_Not_Written(record, error);
      }
      remove_prepared_records(folder);
      // The record still names this image when it could not be put back.
      if (failed) return Headed_Failure(Msg_Handover_Not_Withdrawn, path_to_utf8(record), reason_of(*failed));
      remove_quietly(folder / pending.image_name);
      return std::nullopt;
    }
    case HandoverEnd::Unknown:
      break;
  }
  remove_prepared_records(folder);
  remove_images_but(folder, pending.image_name);
  if (changed && run.end == ProgramEnd::Ended && run.exit_code == 0) {
    return Headed_Failure(Msg_Image_Changed_During_Run,
                          path_to_utf8(Image_File_Path(pending.project_dir, pending.kind)), *changed);
  }
  return std::nullopt;
}

}  // namespace sw48230
