#pragma once

// Handing a reviewed image over to an updater, so that the record in the
// project's handed_over folder never claims more than is known. Before the
// updater starts, the record already names this hand-over with no known
// outcome: a configurator killed or closed while the updater runs leaves
// that. Everything its end needs is written beforehand too, so that ending
// it is a rename or a removal, which a full disk does not stop.

#include <filesystem>
#include <optional>
#include <string>

#include "core/common/failure.h"
#include "core/common/wall_time.h"
#include "core/update/handed_over.h"
#include "core/update/program_run.h"

namespace sw48230 {

// A hand-over whose updater may be running.
struct PendingHandover {
  std::filesystem::path project_dir;
  ImageKind kind = ImageKind::Bank;
  Bytes bytes;              // exactly what the updater is given
  std::string image_name;   // its kept copy in the handed_over folder
  bool had_record = false;  // a record was in place before this hand-over
};

// Starts the hand-over of `reviewed` to `updater` at `time`, right before the
// updater starts. Fails with nothing changed when the project's bin folder
// no longer holds the reviewed bytes (Msg_Image_Changed_After_Review), or
// when the image or the record cannot be written (Msg_Handover_Not_Recorded):
// the updater must not start then.
Result<PendingHandover> Begin_Handover(const std::filesystem::path& project_dir, const Handover& reviewed,
                                       WallTime time, const std::string& updater);

// Ends `pending` after `run`, reading the bin folder again. The record says
// handed over when the updater ended with exit code 0 and bin still holds
// its image; the record from before is put back (or none) when it failed
// or never started; anything else, an image changed during the run
// included, leaves the outcome unknown. Returns what the user is to be told
// besides the run's own report: that the image changed, or that the record
// could not be ended (it then still says the outcome is unknown).
std::optional<Failure> Finish_Handover(const PendingHandover& pending, const ProgramRun& run);

}  // namespace sw48230
