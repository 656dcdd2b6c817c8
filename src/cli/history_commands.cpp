// diff, history and restore: what changes between two images, and the
// earlier versions of a project's files.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <system_error>

#include "cli/command.h"
#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/image/review_messages.h"
#include "core/project/history_messages.h"
#include "core/project/history_summary.h"
#include "core/project/project.h"
#include "core/project/project_history.h"

namespace sw48230::cli {
namespace {

// The image of a project folder (built in memory, nothing written) or of
// an image file, or what keeps it from being compared. A project's failure
// names a file within the project ("var.xml"), which either input may hold,
// so it is placed after the folder; an image file's names the file itself.
Result<ImageView, std::string> image_of(const std::string& argument) {
  const std::filesystem::path path = path_from_utf8(argument);
  std::error_code error;
  const bool project = std::filesystem::is_directory(path, error);
  Result<ImageView> view = project ? Project_Image_View(Load_Project(path), English_Messages())
                                   : Image_File_View(path, argument, English_Messages());
  if (view) return std::move(*view);
  const std::string text = Failure_Message(English_Messages(), view.failure());
  return project ? Located_Text(argument, text) : text;
}

}  // namespace

CommandExit run_diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Parsed<JsonAndInputs> parsed = json_and_inputs(args, 2, "two project folders or image files are needed");
  if (!parsed) return parsed.failure();

  std::vector<ImageView> views;
  for (const std::string& input : parsed->inputs) {
    Result<ImageView, std::string> view = image_of(input);
    if (!view) {
      err << "sw48230-cli: " << view.failure() << '\n';
      return Exit_Usage;
    }
    views.push_back(std::move(*view));
  }
  const ImageDiff diff = Compare_Images(views[0], views[1]);
  out << (parsed->json ? Image_Diff_Json(diff, views[0], views[1]) : Image_Diff_Text(diff, English_Messages()));
  const int code = finish_output(out, err, diff.same() ? Exit_Success : Exit_Failure);
  // A report cut off is unreadable output, not a difference.
  return code != Exit_Success && diff.same() ? Exit_Usage : code;
}

CommandExit run_history(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError{"a project folder is needed"};
  if (args.size() > 2) return UsageError{"unexpected argument \"" + args[2] + "\""};
  std::string file;
  if (args.size() == 2) {
    file = args[1];
    const auto& names = History_File_Names();
    if (std::find(names.begin(), names.end(), file) == names.end()) {
      return UsageError{"FILE is one of ParGen.xml, var.xml, var2.xml, not \"" + file + "\""};
    }
  }
  const Parsed<std::optional<std::filesystem::path>> dir = project_folder_argument({args[0]}, err);
  if (!dir) return dir.failure();
  if (!*dir) return Exit_Usage;

  const HistoryListing listing = Read_History(**dir, file);
  if (listing.versions.empty()) {
    out << English_Messages().text(Msg_History_Empty) << '\n';
  } else {
    // A save is summarised with the other files as they were then, which
    // their own versions tell.
    const std::vector<VersionSummary> summaries =
        Summarise_History(Load_Project(**dir), List_History(**dir), English_Messages());
    for (const VersionSummary& s : summaries) {
      if (!file.empty() && s.version.file != file) continue;
      out << s.version.id << "  " << Local_Time_Text(s.version.time) << "  " << s.version.file << "  " << s.brief
          << '\n';
    }
  }
  // After the versions, apart from them: a script reading the versions
  // reads only versions.
  if (!listing.skipped.empty()) {
    err << English_Messages().text(Msg_History_Left_Out) << '\n';
    for (const SkippedEntry& entry : listing.skipped) {
      err << "  " << Located_Text(entry.name, English_Messages().text(History_Skip_Message(entry.why))) << '\n';
    }
  }
  return finish_output(out, err, Exit_Success);
}

CommandExit run_restore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return UsageError{"a project folder and a version are needed"};
  if (args.size() > 2) return UsageError{"unexpected argument \"" + args[2] + "\""};
  const Parsed<std::optional<std::filesystem::path>> dir = project_folder_argument({args[0]}, err);
  if (!dir) return dir.failure();
  if (!*dir) return Exit_Usage;

  // An entry left out of the versions is refused by the restore itself,
  // which says why.
  const HistoryListing listing = Read_History(**dir);
  const auto version = std::find_if(listing.versions.begin(), listing.versions.end(),
                                    [&](const HistoryVersion& v) { return v.id == args[1]; });
  const bool left_out = std::any_of(listing.skipped.begin(), listing.skipped.end(),
                                    [&](const SkippedEntry& entry) { return entry.name == args[1]; });
  if (version == listing.versions.end() && !left_out) {
    err << "sw48230-cli: " << args[0] << " keeps no version \"" << args[1] << "\"; sw48230-cli history lists them\n";
    return Exit_Usage;
  }
  if (const auto failed = Restore_Version(**dir, args[1], std::chrono::system_clock::now())) {
    err << "sw48230-cli: " << Failure_Message(English_Messages(), *failed) << '\n';
    return Exit_Failure;
  }
  // An entry left out when listed had become a version by the restore.
  if (version != listing.versions.end()) out << version->file << ' ';
  out << "restored from " << args[1] << '\n';
  return finish_output(out, err, Exit_Success);
}

}  // namespace sw48230::cli
