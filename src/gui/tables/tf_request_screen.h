#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/probe/probe_plan.h"
#include "core/probe/tested_rows.h"
#include "core/probe/watch_record.h"
#include "core/probe/watch_log.h"
#include "core/probe/watch_rate.h"
#include "core/probe/watch_view.h"
#include "core/project/project.h"
#include "core/settings/file_choices.h"
#include "core/tables/network_warnings.h"
#include "core/tables/request_file.h"
#include "core/tables/request_find.h"
#include "core/tables/row_editing.h"
#include "gui/tables/watch_view_bar.h"
#include "gui/ui/screen.h"

class QPushButton;
class QSplitter;
class QTableView;
class QUndoStack;

namespace sw48230 {

class ComboBoxDelegate;
class RequestCsvActions;
class RequestFindBar;
class RequestTableModel;
class RequestTableView;
class RequestTestPanel;
class RequestWarningsView;
class WatchPlot;
class WatchPlotExport;
struct TableTarget;

// A table of Modbus TCP master requests tied to Cob-IDs. The read requests
// (TFCOBRequest, var.xml) and the write requests (TFCOBSetting, var2.xml)
// are this one screen with the differences of their TableKind. It shows the
// table of the project it is opened with, checks it on OK and hands it to
// `store`, staying open with the user's edits when that fails. Every change
// of the user can be undone back to the opened table.
class RequestScreen : public Screen {
  Q_OBJECT
 public:
  using TableStore = std::function<std::optional<Failure>(const RequestTable&)>;

  // The user's options for editing a table.
  struct Editing {
    bool jump_fields = false;             // Enter moves on to the next field
    bool double_click_auto_size = false;  // a title double-clicked fits its column
    // What spreadsheets in the user's language expect, which Export offers
    // until the user chose a separator.
    CsvSeparator language_separator = CsvSeparator::Comma;
  };

  // `copied` is the row Copy takes and `files` what the file dialogs
  // remember, both shared by both tables for the program's whole run.
  RequestScreen(const TableKind& kind, const Context& context, RowCopyBuffer& copied, FileChoices& files,
                QWidget* parent);
  ~RequestScreen() override;

  // Opens modally on the project's table; the project also gives what the
  // checks, the warnings and Test take from the settings and the other table.
  int Open(Project project, TableStore store, Editing editing);

  void Set_Lang() override;

  const RequestTable& table() const { return table_; }

  void reject() override;

 protected:
  void FormShow() override;
  bool Has_Unsaved_Changes() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Update_Columns();
  void Show_Change(int row, int col, bool move_cursor);
  bool Jump_Next_Cell();
  // The cell Tab or Shift+Tab goes to from `from`; none at the table's ends.
  QModelIndex Tab_Cell(const QModelIndex& from, bool forward) const;
  TableTarget row_target();
  int current_row() const;
  std::set<int> selected_rows() const;
  bool Checks_Pass();
  void Btn_OKClick();
  void Btn_TestClick();
  void Btn_WatchClick(bool record);
  // Record during a watch: starts a record of it from now on, or ends the
  // one it writes.
  void Record_During_Watch();
  // A record of the watched rows in the file the user picks; nothing after
  // a cancelled choice, or after telling why it cannot be written.
  std::unique_ptr<WatchRecord> Choose_Record(std::vector<RecordedRow> rows);
  // The plan of the project as the screen holds it, and which of its
  // requests Test or Watch sends now; nothing after telling the user why
  // nothing can be sent.
  std::optional<std::pair<ProbePlan, std::vector<std::size_t>>> Plan_Run();
  void Start_Showing_Run(const ProbePlan& plan, const std::vector<std::size_t>& picked);
  void Show_Watch_Answers(const std::vector<WatchAnswer>& answers);
  void Watch_Ended();
  // Export… beside the plot, shown with it: the pane of both.
  QWidget* Build_Plot_Export(QWidget* parent);
  std::string Plot_Window_Csv() const;
  // The rate of the watch's request at `entry` at the watch's end, or now
  // while it runs.
  WatchRate Watch_Row_Rate(std::size_t entry) const;
  QString Rate_Text(const WatchRate& rate) const;
  // No watch shown: at an opening, and when a test takes the result column.
  void Forget_Watch();
  void Refresh_Result_Hint();
  void Show_Plot();
  void Btn_Plot_ShowClick();
  void Plot_Settings_Changed();
  void Load_View();
  void Save_View();
  QString Watch_Row_Hint(int row) const;
  bool Watch_Row_Marked(int row) const;
  QString Watch_Row_Note(int row) const;
  std::optional<QStringList> Watch_Row_Values(int row) const;
  // The view of the watch's request at `entry`, as the project keeps it.
  const ValueView& Entry_View(std::size_t entry) const;
  // The watch's requests the view bar acts on: those selected, or all.
  std::vector<std::size_t> View_Entries() const;
  void Show_View_Bar();
  void View_Changed(WatchViewBar::Field field);
  void End_Changed_Requests();
  // The plot shows the selected rows that the watch watches, or all.
  void Show_Plot_Rows();
  void Show_Test_Scope();
  void Show_Test_Summary();
  void Show_Result_Column();
  void Fit_Columns();
  void Fit_Value(int row, int col);
  void Fit_Opening_Width();
  void Btn_DelRowClick();
  void Btn_InsRowClick();
  void Btn_CopyRowClick();
  void Btn_PasteRowClick();
  void ACG_ModbusDblClickCell(int column);
  // Export, import, the network warnings and find: wired in by the
  // constructor, each a control of its own.
  void Build_Tools();
  void Set_Tools_Lang();
  void Update_Warnings();
  void Select_Rows(const std::vector<int>& rows);
  std::optional<FindHit> Find_Cell(const QString& query, bool forward);

  const TableKind& kind_;
  RowCopyBuffer& copied_;
  FileChoices& files_;
  Project project_;
  TableStore store_;
  Editing editing_;
  RequestTable table_;
  // The last test of this opening; its results follow their rows.
  TestedRows tested_;
  // The watch of this opening, while it runs and after: what it answered
  // and the values that changed lately, marked for a moment.
  std::unique_ptr<WatchLog> watch_log_;
  std::map<std::size_t, std::chrono::steady_clock::time_point> changed_;
  bool last_run_watched_ = false;
  // What the watch of this opening watches, for its records and rates.
  std::vector<RecordedRow> watched_rows_;
  std::vector<WatchedRequest> watched_;
  WatchOptions watch_options_;
  // The rates of a watch that ended are those of its end.
  std::optional<WallTime> watch_ended_at_;
  // How the project shows a watch's values, read at each start of a watch.
  WatchView view_;
  bool view_failure_said_ = false;
  TableContext table_context_;
  bool Do_Copy = false;

  QUndoStack* undo_;
  RequestTableModel* model_;
  RequestTableView* ACG_Modbus;
  ComboBoxDelegate* can_type_delegate_;
  ComboBoxDelegate* type_delegate_;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_DelRow;
  QPushButton* Btn_InsRow;
  QPushButton* Btn_CopyRow;
  QPushButton* Btn_PasteRow;
  QPushButton* Btn_Undo;
  QPushButton* Btn_Redo;
  QPushButton* Btn_Plot_Show;
  RequestTestPanel* test_panel_;
  WatchPlot* plot_;
  WatchPlotExport* plot_export_ = nullptr;
  WatchViewBar* view_bar_;
  // The view bar and the plot, shown together.
  QWidget* plot_pane_;
  RequestCsvActions* csv_ = nullptr;
  RequestWarningsView* warnings_ = nullptr;
  RequestFindBar* find_bar_ = nullptr;
  // Where the converter sits, for the warnings; read at every opening.
  std::optional<ConverterNetwork> converter_;
};

// COB Request: the read requests.
class TFCOBRequest final : public RequestScreen {
  Q_OBJECT
 public:
  TFCOBRequest(const Context& context, RowCopyBuffer& copied, FileChoices& files, QWidget* parent);
};

// COB Setting: the write requests.
class TFCOBSetting final : public RequestScreen {
  Q_OBJECT
 public:
  TFCOBSetting(const Context& context, RowCopyBuffer& copied, FileChoices& files, QWidget* parent);
};

}  // namespace sw48230
