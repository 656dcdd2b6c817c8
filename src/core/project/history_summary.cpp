/*
 * Describes what each saved history version changed, both in its file's rows and in the image
 * built from the project. Summarise_History parses every version once, treating index order as
 * save order, oldest first. For each save it rebuilds the project just after it, from later
 * versions of each file or from the current project, and just before it, with the version's own
 * content swapped in. It then compares rows and images, and marks a save as a restore when it
 * reproduced an earlier version of the same file. Current_Files gives each history file's newest
 * version time.
 */
#include "core/project/history_summary.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/i18n/failure_messages.h"
#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/image/review_messages.h"
#include "core/project/history_messages.h"
#include "core/tables/table_file_diff.h"
#include "core/tables/var_format.h"

namespace sw48230 {
namespace {

std::string fill(const MessageTable& messages, int index, const std::vector<std::string>& values) {
  return Fill_Placeholders(messages.text(index), values);
}

// The part of `from` that holds `file`, put into `into`.
void take_file(Project& into, const Project& from, const std::string& file) {
  // An unknown file name changes nothing.
  if (file == ParGen_File_Name) into.settings = from.settings;
  for (const TableKind* kind : Table_Kinds()) {
    if (file == kind->file_name) into.table(*kind) = from.table(*kind);
  }
}

bool same_file(const Project& a, const Project& b, const std::string& file) {
  // A table that failed to read never counts as the same, not even as itself, and an unknown file
  // name never matches.
  if (file == ParGen_File_Name) return a.settings == b.settings;
  for (const TableKind* kind : Table_Kinds()) {
    if (file == kind->file_name) return a.table(*kind).rows == b.table(*kind).rows && !a.table(*kind).failure &&
                                        !b.table(*kind).failure;
  }
  return false;
}

// Returns null for ParGen.xml and any other file that is not a table.
const TableKind* table_kind_of(const std::string& file) {
  for (const TableKind* kind : Table_Kinds()) {
    if (file == kind->file_name) return kind;
  }
  return nullptr;
}

// A column's value in a file row as the grid shows it: the address's four
// parts joined, an attribute the row lacks as "none".
std::string column_text(const RequestsFileRow& row, int column, const MessageTable& messages) {
  std::string text;
  bool any = false;
  for (std::size_t attribute = 0; attribute < Row_Attribute_Count; ++attribute) {
    if (Attribute_Column(attribute) != column) continue;
    // IP parts after the first get a leading '.' even when absent, so parts a, b, c, d give
    // "a.b.c.d".
    if (attribute > var_file::IP_Add_B1 && attribute <= var_file::IP_Add_B4) text += '.';
    if (const auto value = row[attribute]) {
      text += *value;
      any = true;
    }
  }
  // A column whose attributes are all absent shows the "none" word.
  return any && !text.empty() ? text : messages.text(Msg_Word_None);
}

std::vector<int> changed_columns(const RowFileChange& change) {
  std::vector<int> columns;
  for (const std::size_t attribute : change.attributes) {
    const int column = Attribute_Column(attribute);
    // Attributes sharing a column, such as the IP parts, give it once, in first-seen order.
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
  }
  return columns;
}

std::string title(const TableKind& kind, int column, const MessageTable& messages) {
  // Column titles are consecutive messages starting at the kind's first title.
  return messages.text(kind.msg_first_column_title + column);
}

// A row added or removed, named as the grid names it: its Cob-ID and Mnemonic.
std::string row_name(const TableKind& kind, const RequestsFileRow& row, const MessageTable& messages) {
  std::string text = fill(messages, Msg_Review_Value,
                          {title(kind, Col_COB, messages), column_text(row, Col_COB, messages)});
  if (const auto mnemonic = row[var_file::Mnemonic]; mnemonic && !mnemonic->empty()) {
    text += ", " + fill(messages, Msg_Review_Value, {title(kind, Col_Mnemonic, messages), std::string(*mnemonic)});
  }
  return text;
}

struct FileSummary {
  std::string brief;
  std::string detail;  // empty for ParGen.xml, whose every value the image names
};

// Gives a brief of added, removed and changed counts followed by the titles of the changed
// columns, and a detail with one indented line per row change. Row numbers in the diff are
// 1-based, hence the -1 when indexing.
FileSummary table_summary(const TableKind& kind, const RequestsFile& before, const RequestsFile& after,
                          const MessageTable& messages) {
  const TableFileDiff diff = Compare_Table_Files(before, after);
  FileSummary summary;
  if (diff.same()) {
    summary.brief = messages.text(Msg_History_Rows_Same);
    return summary;
  }
  std::vector<int> columns;  // changed in any row, in the grid's order
  summary.detail = kind.file_name + std::string(":\n");
  for (const RowFileChange& change : diff.rows) {
    std::string line;
    switch (change.kind) {
      case RowFileChange::Kind::Added:
        line = fill(messages, Msg_History_Row_Added,
                    {std::to_string(change.after_row), row_name(kind, after.rows[change.after_row - 1], messages)});
        break;
      case RowFileChange::Kind::Removed:
        line = fill(messages, Msg_History_Row_Removed,
                    {std::to_string(change.before_row), row_name(kind, before.rows[change.before_row - 1], messages)});
        break;
      case RowFileChange::Kind::Changed: {
        std::string fields;
        for (const int column : changed_columns(change)) {
          if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
          if (!fields.empty()) fields += "; ";
          fields += fill(messages, Msg_Review_Change,
                         {title(kind, column, messages), column_text(before.rows[change.before_row - 1], column, messages),
                          column_text(after.rows[change.after_row - 1], column, messages)});
        }
        line = fill(messages, Msg_History_Row_Changed, {std::to_string(change.after_row), fields});
        break;
      }
    }
    summary.detail += "  " + line + '\n';
  }
  summary.brief = fill(messages, Msg_History_Rows_Brief,
                       {std::to_string(diff.count(RowFileChange::Kind::Added)),
                        std::to_string(diff.count(RowFileChange::Kind::Removed)),
                        std::to_string(diff.count(RowFileChange::Kind::Changed))});
  if (!columns.empty()) {
    // Sorting by column index puts the titles in the grid's order, whatever order the rows listed
    // them in.
    std::sort(columns.begin(), columns.end());
    std::string names;
    for (const int column : columns) names += (names.empty() ? "" : ", ") + title(kind, column, messages);
    summary.brief += " (" + names + ")";
  }
  return summary;
}

// The history read once: each version's file parsed, alone in a project.
struct ReadVersion {
  // Points into `versions`, which must outlive `read`.
  const HistoryVersion* version;
  Project parsed;
};

}  // namespace

std::vector<VersionSummary> Summarise_History(const Project& project, const std::vector<HistoryVersion>& versions,
                                              const MessageTable& messages) {
  std::vector<ReadVersion> read;
  read.reserve(versions.size());
  std::map<std::string, std::size_t> kept_of_file;
  std::map<std::string, std::size_t> first_of_file;  // where each file's oldest kept version is
  for (std::size_t i = 0; i < versions.size(); ++i) {
    const HistoryVersion& version = versions[i];
    // Each version is parsed alone into an empty project, so only its own file's part is filled.
    read.push_back({&version, With_File_Content(Project{}, version.file, Read_Version(project.dir, version))});
    if (kept_of_file[version.file]++ == 0) first_of_file[version.file] = i;
  }
  // The content of `file` right after the save at `at`: its first version
  // kept later, else the current file. Nothing when that is no longer
  // known: once a file's oldest versions have been pruned, one of them may
  // have been kept between `at` and the oldest left.
  auto content_after = [&](std::size_t at, const std::string& file) -> std::optional<const Project*> {
    const auto first = first_of_file.find(file);
    // Example: with the limit reached for a file whose first kept version is at index 5, its
    // content after save 2 is unknown.
    if (first != first_of_file.end() && first->second > at && kept_of_file[file] >= History_Limit) {
      return std::nullopt;
    }
    for (std::size_t later = at + 1; later < read.size(); ++later) {
      if (read[later].version->file == file) return &read[later].parsed;
    }
    return &project;
  };

  std::vector<VersionSummary> summaries(versions.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const HistoryVersion& version = *read[i].version;
    VersionSummary& summary = summaries[i];
    summary.version = version;

    // The project right after this save, then right before it.
    Project after = project;
    std::optional<std::string> unknown;
    // The first file whose content is unknown stops the rebuild, and the version is reported as
    // not compared.
    for (const std::string& file : History_File_Names()) {
      const auto content = content_after(i, file);
      if (!content) {
        unknown = file;
        break;
      }
      take_file(after, **content, file);
    }
    if (unknown) {
      summary.brief = fill(messages, Msg_History_Not_Compared, {fill(messages, Msg_History_Pruned, {*unknown})});
      summary.detail = summary.brief;
      continue;
    }
    // before differs from after only in this version's file, so the diffs below show only this
    // save.
    Project before = after;
    take_file(before, read[i].parsed, version.file);

    // A save that put back what an earlier version held is a restore.
    for (std::size_t earlier = i; earlier-- > 0;) {
      if (read[earlier].version->file == version.file && same_file(read[earlier].parsed, after, version.file)) {
        summary.restored = *read[earlier].version;
        break;
      }
    }
    std::string brief;
    if (summary.restored) {
      brief = fill(messages, Msg_History_Restored, {Local_Time_Text(summary.restored->time)}) + "; ";
    }
    FileSummary file;
    // Only table files get a row summary; for other files, file.brief stays empty.
    if (const TableKind* kind = table_kind_of(version.file)) {
      file = table_summary(*kind, before.table(*kind), after.table(*kind), messages);
    }

    const Result<ImageView> before_view = Project_Image_View(before, messages);
    const Result<ImageView> after_view = Project_Image_View(after, messages);
    if (!before_view || !after_view) {
      // When both images fail, the failure of the before image is the one reported.
      const Failure& failure = !before_view ? before_view.failure() : after_view.failure();
      summary.brief = brief + fill(messages, Msg_History_Not_Compared, {Failure_Message(messages, failure)});
      summary.detail = file.detail.empty() ? summary.brief : file.detail + '\n' + summary.brief;
      continue;
    }
    const ImageDiff diff = Compare_Images(*before_view, *after_view);
    const std::string image_brief = Image_Diff_Brief(diff, messages);
    if (file.brief.empty()) {
      // ParGen.xml: every value it holds goes into the image.
      summary.brief = brief + image_brief;
      summary.detail = Image_Diff_Text(diff, messages);
    } else {
      // A changed image brief is wrapped in its own message; an unchanged one is appended as it
      // is.
      summary.brief = brief + file.brief + "; " +
                      (diff.same() ? image_brief : fill(messages, Msg_History_Image_Brief, {image_brief}));
      summary.detail =
          (file.detail.empty() ? file.brief + '\n' : file.detail) + '\n' + messages.text(Msg_History_Image_Heading) +
          '\n' + Image_Diff_Text(diff, messages);
    }
  }
  return summaries;
}

// Gives each history file's newest version time, in History_File_Names order. The search runs from
// the end, and files with no version are left out.
std::vector<CurrentFile> Current_Files(const std::vector<HistoryVersion>& versions) {
  std::vector<CurrentFile> current;
  for (const std::string& file : History_File_Names()) {
    // The newest version was replaced by the current content.
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
      if (it->file == file) {
        current.push_back({file, it->time});
        break;
      }
    }
  }
  return current;
}

}  // namespace sw48230
