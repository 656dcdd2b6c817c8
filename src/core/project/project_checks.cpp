/*
 * Checks a loaded project and gathers its failures as file-and-text pairs: the settings file
 * first, then each table kind in order. Failures collects them and, in first-only mode, reports
 * itself done after the first one, which every step checks before going on. A file that cannot be
 * read yields one failure and no further checks, since its contents would be empty. The table rows
 * are checked from the file as held, with a note when the file holds more rows than the table can
 * show.
 */
#include "core/project/project_checks.h"

#include "core/common/failure.h"
#include "core/commsettings/comm_settings.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/project/project.h"
#include "core/tables/request_checks.h"
#include "core/tables/request_file.h"
#include "core/tables/table_kind.h"

namespace sw48230 {
namespace {

class Failures {
 public:
  Failures(const MessageTable& messages, bool first_only) : messages_(messages), first_only_(first_only) {}

  // False once no more failures are wanted.
  bool add(const std::string& file, std::string text) {
    list_.push_back({file, std::move(text)});
    // In first-only mode the first add already returns false, so every caller stops at once;
    // otherwise it always returns true.
    return !done();
  }
  bool add(const Failure& failure) { return add(failure.file, Failure_Text(messages_, failure)); }
  bool done() const { return first_only_ && !list_.empty(); }
  bool first_only() const { return first_only_; }
  const MessageTable& messages() const { return messages_; }
  std::vector<ProjectCheckFailure> take() { return std::move(list_); }

 private:
  const MessageTable& messages_;
  bool first_only_;
  std::vector<ProjectCheckFailure> list_;
};

void check_settings(const ParGenFile& file, Failures& failures) {
  const Result<CommSettings> loaded = Load_Comm_Settings(file);
  if (!loaded) {
    // The screen would show the values of an empty file; checking those
    // would only hide what is wrong.
    failures.add(Cannot_Be_Read(ParGen_File_Name, Reason_Of(loaded.failure())));
    return;
  }
  for (const ListIndexFault& fault : List_Index_Faults(file)) {
    // Stopping here also skips Controllo_Dati, so no failure is added after done.
    if (!failures.add(List_Index_Failure(ParGen_File_Name, fault))) return;
  }
  // Only reached with settings that loaded; add's result can be ignored because nothing follows.
  if (const auto failed = Controllo_Dati(*loaded)) {
    failures.add(ParGen_File_Name, Failure_Message(failures.messages(), *failed));
  }
}

// The rows are checked where the file holds them, as the table's screen
// would load them.
void check_table(const TableKind& kind, const Project& project, Failures& failures) {
  const RequestsFile& file = project.table(kind);
  // A missing table file is no failure: the table is simply empty.
  if (file.missing()) return;  // an empty table
  if (file.failure) {
    // The table of a file that cannot be read is empty: nothing more to check.
    failures.add(Cannot_Be_Read(kind.file_name, Reason_Of(*file.failure)));
    return;
  }
  const auto table_rows = static_cast<std::size_t>(RequestTable::Data_Rows);
  // For example, if the file holds 3 rows more than Data_Rows, rows_left_out is 3 and the plural
  // message names 3 and the last checked row; with exactly 1 extra, the singular message names
  // only that row.
  const std::size_t rows_left_out = file.rows.size() > table_rows ? file.rows.size() - table_rows : 0;
  if (rows_left_out > 0) {
    const std::string last_row = std::to_string(RequestTable::Data_Rows);
    const std::string text = rows_left_out == 1
                                 ? Fill_Placeholders(failures.messages().text(Msg_Check_Row_Not_Checked), {last_row})
                                 : Fill_Placeholders(failures.messages().text(Msg_Check_Rows_Not_Checked),
                                                     {std::to_string(rows_left_out), last_row});
    if (!failures.add(kind.file_name, text)) return;
  }
  // first_only lets Check_Rows stop early itself; the loop also stops once add reports done.
  for (const RowFailure& failure : Check_Rows(kind, file, project.table_context(), failures.first_only())) {
    if (!failures.add(kind.file_name, Failure_Message(failures.messages(), kind, failure))) return;
  }
}

}  // namespace

std::vector<ProjectCheckFailure> Check_Project(const Project& project, const MessageTable& messages, bool first_only) {
  Failures failures(messages, first_only);
  check_settings(project.settings, failures);
  for (const TableKind* kind : Table_Kinds()) {
    // Checked before each table, so in first-only mode a settings failure skips every table.
    if (!failures.done()) check_table(*kind, project, failures);
  }
  return failures.take();
}

}  // namespace sw48230
