/*
 * Adds Export and Import buttons for a request table to a screen, reaching the table only through
 * the hooks. Export asks for a file and a separator, converts the table as shown and writes the
 * whole text through Open_Chosen_Output. Import reads the chosen file and, when it parses,
 * replaces the table through the hooks; otherwise it lists the first failures. Both dialogs start
 * at the table file's name with a .csv extension, in the folder last remembered for CSV files.
 */
#include "gui/tables/request_csv_actions.h"

#include <QPushButton>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/common/paths.h"
#include "core/common/user_messages.h"
#include "core/i18n/message_table.h"
#include "core/tables/request_csv.h"
#include "core/tables/request_tools_messages.h"
#include "core/tables/table_report_messages.h"
#include "gui/ui/chosen_output.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {
namespace {

// A box taller than the screen would hide its OK button: the first failures
// are enough to mend the file by, the rest are counted.
constexpr int Failures_Listed = 20;

bool has_requests(const RequestTable& table) {
  // Data rows are numbered from 1 to Data_Rows, both included.
  for (int row = 1; row <= RequestTable::Data_Rows; ++row) {
    if (table.Row_In_Use(row)) return true;
  }
  return false;
}

}  // namespace

RequestCsvActions::RequestCsvActions(QWidget* screen, const TableKind& kind, const Context& context, FileChoices& files,
                                     Hooks hooks)
    : QObject(screen),
      screen_(screen),
      kind_(kind),
      context_(context),
      files_(files),
      hooks_(std::move(hooks)),
      Btn_Export(make_named<QPushButton>(screen, "Btn_Export")),
      Btn_Import(make_named<QPushButton>(screen, "Btn_Import")) {
  for (QPushButton* button : {Btn_Export, Btn_Import}) button->setAutoDefault(false);  // Enter belongs to the grid
  connect(Btn_Export, &QPushButton::clicked, this, &RequestCsvActions::Btn_ExportClick);
  connect(Btn_Import, &QPushButton::clicked, this, &RequestCsvActions::Btn_ImportClick);
  Set_Lang();
}

QString RequestCsvActions::text(int index) const { return message(context_.messages, index); }

void RequestCsvActions::Set_Lang() {
  set_caption(Btn_Export, text(Msg_Csv_Export), text(Msg_Csv_Export_Hint));
  set_caption(Btn_Import, text(Msg_Csv_Import), text(Msg_Csv_Import_Hint));
}

std::filesystem::path RequestCsvActions::usual_folder() const { return hooks_.table_file().parent_path(); }

// The dialogs open at the table file's name, in the folder last picked for
// a CSV file, else in the project's.
QString RequestCsvActions::start_path() const {
  // Only the name is kept and its extension replaced, so a table file "orders.tbl" is offered as
  // "orders.csv".
  const std::filesystem::path name = hooks_.table_file().filename().replace_extension(".csv");
  const std::optional<std::filesystem::path> folder = Remembered_Folder(files_, FileKind::Csv);
  return to_qstring(path_to_utf8(folder.value_or(usual_folder()) / name));
}

QString RequestCsvActions::filter() const { return text(Msg_Csv_Files) + QStringLiteral(" (*.csv)"); }

std::filesystem::path RequestCsvActions::chosen_file(const QString& chosen) {
  const std::filesystem::path file = path_from_utf8(to_utf8(chosen));
  Remember_Folder(files_, FileKind::Csv, file, usual_folder());
  return file;
}

// The separator is the type of file picked in the dialog, as spreadsheets
// offer it; one other than the offered is remembered.
std::optional<RequestCsvActions::ExportTarget> RequestCsvActions::Ask_Export_Target() {
  // The separator remembered from an earlier export, else the one that goes with the language.
  const CsvSeparator offered = files_.csv_separator.value_or(hooks_.language_separator());
  const std::array<std::pair<CsvSeparator, QString>, 2> types = {
      {{CsvSeparator::Comma, text(Msg_Csv_Comma_Files) + QStringLiteral(" (*.csv)")},
       {CsvSeparator::Semicolon, text(Msg_Csv_Semicolon_Files) + QStringLiteral(" (*.csv)")}}};
  // The dialog opens with the file type of the offered separator already selected.
  QString type = offered == CsvSeparator::Semicolon ? types[1].second : types[0].second;
  const QString chosen = context_.services.files.save_file(screen_, text(Msg_Csv_Export_Title), start_path(),
                                                           types[0].second + QStringLiteral(";;") + types[1].second,
                                                           &type);
  if (chosen.isEmpty()) return std::nullopt;
  const std::filesystem::path file = chosen_file(chosen);
  CsvSeparator separator = offered;
  // The selected file type is matched back to its separator; a type that matches neither leaves
  // the offered one.
  for (const auto& [each, name] : types) {
    if (name == type) {
      separator = each;
      break;
    }
  }
  // Offered Comma and chosen Semicolon stores Semicolon; choosing the offered separator again
  // stores nothing.
  if (separator != offered) files_.csv_separator = separator;
  return ExportTarget{file, separator};
}

void RequestCsvActions::Btn_ExportClick() {
  // The table is read as shown before the dialog opens.
  const RequestTable shown = hooks_.shown();
  const std::optional<ExportTarget> target = Ask_Export_Target();
  if (!target) return;
  const std::filesystem::path& file = target->file;
  const std::string csv = Export_Csv(kind_, shown, target->separator);
  std::optional<OutputFile> output = Open_Chosen_Output(context_, screen_, file);
  // Without an output file there is nothing to write, and no box is shown here.
  if (!output) return;
  if (const auto failure = write_whole(std::move(*output), csv)) {
    context_.services.boxes.error(screen_, failure_text(context_.messages, *failure, file));
    return;
  }
  context_.services.boxes.information(screen_,
                                      text(Msg_Export_Written) + QLatin1Char('\n') + to_qstring(path_to_utf8(file)));
}

void RequestCsvActions::Btn_ImportClick() {
  const QString chosen = context_.services.files.open_file(screen_, text(Msg_Csv_Import_Title), start_path(), filter());
  if (chosen.isEmpty()) return;
  const std::filesystem::path file = chosen_file(chosen);
  const CsvImport imported = Import_Csv_File(kind_, file, hooks_.table_context(), CsvImportFor::Screen);
  if (imported.ok()) {
    // An import with no requests empties the table, so this is asked first only when the table
    // holds requests.
    if (imported.requests == 0 && has_requests(hooks_.shown()) &&
        !context_.services.boxes.question(screen_, path_and_reason(file, text(Msg_Csv_Empties_Table)))) {
      return;
    }
    hooks_.replace(imported.table);
    return;
  }
  QString report = path_and_reason(file, text(Msg_Csv_Import_Failed));
  const int failures = static_cast<int>(imported.failures.size());
  // At most Failures_Listed lines are listed: 27 failures list 20 and then a line counting the
  // other 7, through %1.
  for (int i = 0; i < std::min(failures, Failures_Listed); ++i) {
    report += QLatin1Char('\n') + to_qstring(Failure_Message(context_.messages, imported.failures[i]));
  }
  if (failures > Failures_Listed) {
    report += QLatin1Char('\n') +
              text(Msg_Csv_More_Failures).replace(QLatin1String("%1"), QString::number(failures - Failures_Listed));
  }
  context_.services.boxes.error(screen_, report);
}

}  // namespace sw48230
