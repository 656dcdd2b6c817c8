#include "core/project/history_summary.h"

#include <map>
#include <utility>

#include "core/i18n/failure_messages.h"
#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/image/review_messages.h"

namespace sw48230 {
namespace {

// The project with `file` as the history kept it; a version that cannot be
// read leaves its file unread, which no image is built from.
Project with_version(const Project& project, const HistoryVersion& version) {
  return With_File_Content(project, version.file, Read_Version(project.dir, version));
}

}  // namespace

std::vector<VersionSummary> Summarise_History(const Project& project, const std::vector<HistoryVersion>& versions,
                                              const MessageTable& messages) {
  // Each file's versions, oldest first, then the current file.
  std::map<std::string, std::vector<std::size_t>> by_file;
  for (std::size_t i = 0; i < versions.size(); ++i) by_file[versions[i].file].push_back(i);

  std::vector<VersionSummary> summaries(versions.size());
  const Result<ImageView> current = Project_Image_View(project, messages);
  for (const auto& [file, indexes] : by_file) {
    const Result<ImageView>* next = &current;
    Result<ImageView> later = current;
    for (auto at = indexes.rbegin(); at != indexes.rend(); ++at) {
      const HistoryVersion& version = versions[*at];
      Result<ImageView> view = Project_Image_View(with_version(project, version), messages);
      VersionSummary& summary = summaries[*at];
      summary.version = version;
      if (!view || !*next) {
        const Failure& failure = !view ? view.failure() : next->failure();
        summary.brief =
            Fill_Placeholders(messages.text(Msg_History_Not_Compared), {Failure_Message(messages, failure)});
        summary.detail = summary.brief;
      } else {
        const ImageDiff diff = Compare_Images(*view, **next);
        summary.brief = Image_Diff_Brief(diff, messages);
        summary.detail = Image_Diff_Text(diff, messages);
      }
      later = std::move(view);
      next = &later;
    }
  }
  return summaries;
}

}  // namespace sw48230
