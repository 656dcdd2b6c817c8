#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/settings/file_choices.h"
#include "core/tables/request_file.h"
#include "gui/ui/context.h"

class QPushButton;
class QWidget;

namespace sw48230 {

// The Export... and Import... buttons of a request screen. Export writes the
// rows as the screen shows them, unsaved changes included; an import is all
// or nothing: any failing line leaves the rows as they were and lists every
// failure, else the imported rows replace the screen's, which OK saves. Rows
// without a Cob-ID come back at their places; a file without requests
// empties the table only when the user says Yes.
class RequestCsvActions final : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    // The rows shown, an edit still open included.
    std::function<const RequestTable&()> shown;
    // The project's device type and frame format, which the row checks need.
    std::function<const TableContext&()> table_context;
    // The table's file, beside which the dialogs open.
    std::function<std::filesystem::path()> table_file;
    // What spreadsheets in the user's language expect.
    std::function<CsvSeparator()> language_separator;
    // Puts the imported rows in place of the screen's, as one change.
    std::function<void(const RequestTable&)> replace;
  };

  // The dialogs open in the folder `files` remembers for CSV files, and
  // Export offers the separator it remembers, else the language's; both
  // change with what the user picks.
  RequestCsvActions(QWidget* screen, const TableKind& kind, const Context& context, FileChoices& files, Hooks hooks);

  QPushButton* export_button() const { return Btn_Export; }
  QPushButton* import_button() const { return Btn_Import; }

  void Set_Lang();

 private:
  struct ExportTarget {
    std::filesystem::path file;
    CsvSeparator separator;
  };

  void Btn_ExportClick();
  // Nothing when the user cancelled.
  std::optional<ExportTarget> Ask_Export_Target();
  void Btn_ImportClick();
  QString text(int index) const;
  std::filesystem::path usual_folder() const;
  QString start_path() const;
  QString filter() const;
  // The file's name as chosen; remembers its folder.
  std::filesystem::path chosen_file(const QString& chosen);

  QWidget* screen_;
  const TableKind& kind_;
  Context context_;
  FileChoices& files_;
  Hooks hooks_;
  QPushButton* Btn_Export;
  QPushButton* Btn_Import;
};

}  // namespace sw48230
