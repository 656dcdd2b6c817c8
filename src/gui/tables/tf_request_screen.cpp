#include "gui/tables/tf_request_screen.h"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QSplitter>
#include <QTableView>
#include <QToolTip>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/common/clock.h"
#include "core/common/failure.h"
#include "core/common/paths.h"
#include "core/commsettings/device_type.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/probe_plan.h"
#include "core/probe/watch_plot_messages.h"
#include "core/probe/watch_record.h"
#include "core/probe/watch_messages.h"
#include "core/probe/watch_series.h"
#include "core/probe/watch_view.h"
#include "core/probe/watch_window_csv.h"
#include "core/tables/project_network.h"
#include "core/tables/request_checks.h"
#include "core/tables/request_tools_messages.h"
#include "core/tables/table_screen_messages.h"
#include "core/tables/watch_output_messages.h"
#include "core/tables/watch_rows_messages.h"
#include "gui/tables/request_csv_actions.h"
#include "gui/tables/request_find_bar.h"
#include "gui/tables/request_table_model.h"
#include "gui/tables/request_test_panel.h"
#include "gui/tables/request_warnings_view.h"
#include "gui/tables/table_commands.h"
#include "gui/tables/watch_plot.h"
#include "gui/tables/watch_plot_export.h"
#include "gui/tables/watch_view_bar.h"
#include "gui/ui/chosen_output.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/table_delegates.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {

// The grid. Enter, with an editor or a drop-down list open or not, commits
// the edit and then asks `jump` to move the cursor; it moves only while the
// option is on. Tab leaves the grid for the next control, except while the
// user types a row: Tab or Shift+Tab in a cell's editor, and after a choice
// in a drop-down list (which ends its edit at once), go on to the cell
// `step` gives, opening its editor; a check box reached so keeps the row
// going, so that a whole row is typed without the mouse.
class RequestTableView final : public QTableView {
 public:
  using Step = std::function<QModelIndex(const QModelIndex& from, bool forward)>;

  RequestTableView(QWidget* parent, std::function<bool()> jump, Step step)
      : QTableView(parent), jump_(std::move(jump)), step_(std::move(step)) {}

  // Hands an edit still open to the model, as leaving the cell would.
  void commit_open_edit() {
    if (state() != EditingState) return;
    if (QWidget* editor = focusWidget(); editor != nullptr && isAncestorOf(editor)) commitData(editor);
  }

  // What a column needs for its title and the values of every row, shown or
  // not.
  int fitting_width(int col) const {
    return std::max(values_width(col) + Rounding_Slack, horizontalHeader()->sectionSizeHint(col));
  }

  // What one cell's value needs.
  int fitting_width(const QModelIndex& index) const { return sizeHintForIndex(index).width() + Rounding_Slack; }

  // The hints round a text's width to whole pixels, while a cell cuts its
  // text short by the exact width: "65535" measured 38 px may draw 38.2 px.
  static constexpr int Rounding_Slack = 1;

  void Enter_In_Editor(QWidget* editor) {
    // A list whose choice already ended the edit leaves only the move.
    if (indexWidget(currentIndex()) == editor) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    setFocus();
    jump_();
  }

  // The edit `editor` is about to end by a choice in its list.
  void Chosen_In_List(QWidget* editor) { chosen_ = editor; }

  // The widest of a column's values as the grid draws them. Measured so for
  // every cell of a full table, laying the texts out would take most of an
  // opening; so each text is first summed up from its characters' widths,
  // and only the sums within a few pixels of the widest are measured whole,
  // one text for each sum (texts of the same characters in another order, or
  // of other digits, are as wide). A text beyond ASCII is measured whole.
  int values_width(int col) const {
    ensurePolished();
    const QFontMetricsF metrics(font());
    std::array<qreal, 128> ascii{};
    for (char16_t c = 32; c < 128; ++c) ascii[c] = metrics.horizontalAdvance(QChar(c));
    // The first row of each sum, in 64ths of a pixel; the rows to measure
    // whole whatever their sum.
    std::map<int, int> sums;
    std::vector<int> whole;
    QSet<QString> seen;
    const int rows = model()->rowCount();
    for (int row = 0; row < rows; ++row) {
      const QString text = model()->index(row, col).data(Qt::DisplayRole).toString();
      if (seen.contains(text)) continue;
      seen.insert(text);
      qreal sum = 0;
      bool plain = true;
      for (const QChar c : text) {
        plain = plain && c.unicode() >= 32 && c.unicode() < 128;
        if (plain) sum += ascii[c.unicode()];
      }
      if (plain) {
        sums.try_emplace(qRound(sum * 64), row);
      } else {
        whole.push_back(row);
      }
    }
    constexpr int Close_Sums = 3 * 64;  // kerning and rounding, a pixel or two
    if (!sums.empty()) {
      for (auto sum = sums.lower_bound(sums.rbegin()->first - Close_Sums); sum != sums.end(); ++sum) {
        whole.push_back(sum->second);
      }
    }
    int widest = -1;
    for (const int row : whole) widest = std::max(widest, sizeHintForIndex(model()->index(row, col)).width());
    return widest;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && jump_()) return;
    QTableView::keyPressEvent(event);
  }

  // Tab in an editor comes here, through the delegate.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    if (action == MoveNext || action == MovePrevious) return step_(currentIndex(), action == MoveNext);
    return QTableView::moveCursor(action, modifiers);
  }

  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    const bool chosen = editor != nullptr && editor == chosen_;
    chosen_ = nullptr;
    QTableView::closeEditor(editor, hint);
    const bool moved_on =
        hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // Where no editor opened (a check box), the grid has the keyboard.
    typing_at_ = (chosen || moved_on) && state() != EditingState && hasFocus() ? QPersistentModelIndex(currentIndex())
                                                                             : QPersistentModelIndex();
  }

  bool focusNextPrevChild(bool next) override {
    if (typing_at_.isValid() && typing_at_ == currentIndex() && state() != EditingState && hasFocus()) {
      const QModelIndex to = step_(currentIndex(), next);
      if (to.isValid()) {
        // As Tab in an editor moves, so that both select alike.
        selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
        typing_at_ = to;
        if ((to.flags() & Qt::ItemIsEditable) != 0) edit(to);
        return true;
      }
    }
    typing_at_ = QPersistentModelIndex();
    return QTableView::focusNextPrevChild(next);
  }

  // Coming back to the grid from another control, Tab leaves it again.
  void focusOutEvent(QFocusEvent* event) override {
    const QWidget* now = QApplication::focusWidget();
    if (now == nullptr || !isAncestorOf(now)) typing_at_ = QPersistentModelIndex();
    QTableView::focusOutEvent(event);
  }

 private:
  std::function<bool()> jump_;
  Step step_;
  QWidget* chosen_ = nullptr;
  QPersistentModelIndex typing_at_;
};

namespace {

// The widest a column grows for its values or titles; a longer text shows
// cut short, whole in the cell's editor.
constexpr int Widest_Column = 320;
constexpr int Grid_Minimum_Width = 600;
// A few rows still show above a plot on a laptop's screen; the window's
// other lines take the rest of 768 pixels less a title bar and a taskbar.
constexpr int Grid_Minimum_Height = 150;
// Enough for a line's course to be read; the user gives the plot more.
constexpr int Plot_Minimum_Height = 110;
// What the project's view file keeps of the screen: whether the plot shows.
constexpr const char* Plot_Shown_Key = "plot_shown";
// The grid's width at an opening, unless the columns need more.
constexpr int Grid_Opening_Width = 900;

// How long a watched value that changed stays marked.
constexpr std::chrono::milliseconds Changed_Mark_Time{1000};

QStringList to_qstrings(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list.append(to_qstring(text));
  return list;
}

}  // namespace

RequestScreen::RequestScreen(const TableKind& kind, const Context& context, RowCopyBuffer& copied, FileChoices& files,
                             QWidget* parent)
    : Screen(context, parent),
      kind_(kind),
      copied_(copied),
      files_(files),
      undo_(new QUndoStack(this)),
      model_(new RequestTableModel(
          table_, tested_,
          [this](int row, int col, std::string text) {
            undo_->push(new CellEdit(row_target(), row, col, std::move(text)));
          },
          this)),
      Btn_OK(make_named<QPushButton>(this, "Btn_OK")),
      Btn_Cancel(make_named<QPushButton>(this, "Btn_Cancel")),
      Btn_DelRow(make_named<QPushButton>(this, "Btn_DelRow")),
      Btn_InsRow(make_named<QPushButton>(this, "Btn_InsRow")),
      Btn_CopyRow(make_named<QPushButton>(this, "Btn_CopyRow")),
      Btn_PasteRow(make_named<QPushButton>(this, "Btn_PasteRow")),
      Btn_Undo(make_named<QPushButton>(this, "Btn_Undo")),
      Btn_Redo(make_named<QPushButton>(this, "Btn_Redo")),
      Btn_Plot_Show(make_named<QPushButton>(this, "Btn_Plot_Show")),
      test_panel_(new RequestTestPanel(
          this, context_.services.prober,
          {.result =
               [this](const ProbeResult& result) {
                 tested_.Arrived(result);
                 model_->Results_Changed();
                 Show_Result_Column();
               },
           .answers = [this](const std::vector<WatchAnswer>& answers) { Show_Watch_Answers(answers); },
           .ended = [this] { Watch_Ended(); },
           .record_failed =
               [this](const Failure& failure, const std::filesystem::path& file) {
                 QString said = text(Msg_Record_Failed) + QLatin1Char('\n') +
                                to_qstring(Reason_Text(context_.messages, Reason_Of(failure)));
                 if (test_panel_->Watching()) said += QLatin1Char('\n') + text(Msg_Record_Ended_Watch_Goes_On);
                 context_.services.boxes.error(this, path_and_reason(file, said));
               }})),
      plot_(new WatchPlot(this)),
      view_bar_(new WatchViewBar(this)),
      plot_pane_(new QWidget(this)) {
  setObjectName(QString::fromLatin1(kind.screen_name));
  setSizeGripEnabled(true);

  ACG_Modbus = new RequestTableView(
      this, [this] { return Jump_Next_Cell(); },
      [this](const QModelIndex& from, bool forward) { return Tab_Cell(from, forward); });
  ACG_Modbus->setObjectName("ACG_Modbus");
  ACG_Modbus->setModel(model_);
  ACG_Modbus->verticalHeader()->hide();
  ACG_Modbus->verticalHeader()->setDefaultSectionSize(ACG_Modbus->fontMetrics().height() + 8);
  ACG_Modbus->horizontalHeader()->setStretchLastSection(true);
  // The answers of a test stand beside the row numbers, where they are seen
  // whatever the width of the window; the column shows once a test ran.
  ACG_Modbus->horizontalHeader()->moveSection(RequestTableModel::Col_Result, Col_Number + 1);
  ACG_Modbus->setColumnHidden(RequestTableModel::Col_Result, true);
  // Several rows can be picked for a test.
  ACG_Modbus->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ACG_Modbus->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // Small enough for a window on a laptop's screen at 150 %; the opening
  // width is set apart, by what the columns need.
  ACG_Modbus->setMinimumSize(Grid_Minimum_Width, Grid_Minimum_Height);
  auto* cell_delegate = new CellDelegate(this);
  can_type_delegate_ = new ComboBoxDelegate({CAN_Type_11_Bits, CAN_Type_29_Bits}, this);
  type_delegate_ = new ComboBoxDelegate(to_qstrings(kind.type_texts), this);
  ACG_Modbus->setItemDelegate(cell_delegate);
  ACG_Modbus->setItemDelegateForColumn(Col_CAN_Type, can_type_delegate_);
  ACG_Modbus->setItemDelegateForColumn(Col_Type, type_delegate_);
  for (ComboBoxDelegate* list : {can_type_delegate_, type_delegate_}) {
    connect(list, &ComboBoxDelegate::Chosen, this, [this](QWidget* editor) { ACG_Modbus->Chosen_In_List(editor); });
  }
  for (CellDelegate* delegate :
       {cell_delegate, static_cast<CellDelegate*>(can_type_delegate_), static_cast<CellDelegate*>(type_delegate_)}) {
    connect(delegate, &CellDelegate::Enter_Pressed, this,
            [this](QWidget* editor) { ACG_Modbus->Enter_In_Editor(editor); });
  }
  connect(ACG_Modbus->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          &RequestScreen::ACG_ModbusDblClickCell);
  model_->Set_Result_Look({.hint = [this](int row) { return Watch_Row_Hint(row); },
                           .marked = [this](int row) { return Watch_Row_Marked(row); },
                           .note = [this](int row) { return Watch_Row_Note(row); },
                           .values = [this](int row) { return Watch_Row_Values(row); }});
  test_panel_->Show_Write_Interval(kind_.writes);
  plot_->plot()->setMinimumHeight(Plot_Minimum_Height);
  plot_pane_->setVisible(false);
  connect(view_bar_, &WatchViewBar::changed, this, &RequestScreen::View_Changed);
  Btn_Plot_Show->setCheckable(true);
  Btn_Plot_Show->setChecked(true);
  Btn_Plot_Show->setVisible(false);

  connect(Btn_OK, &QPushButton::clicked, this, &RequestScreen::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Btn_DelRow, &QPushButton::clicked, this, &RequestScreen::Btn_DelRowClick);
  connect(Btn_InsRow, &QPushButton::clicked, this, &RequestScreen::Btn_InsRowClick);
  connect(Btn_CopyRow, &QPushButton::clicked, this, &RequestScreen::Btn_CopyRowClick);
  connect(Btn_PasteRow, &QPushButton::clicked, this, &RequestScreen::Btn_PasteRowClick);
  connect(Btn_Undo, &QPushButton::clicked, this, [this] {
    ACG_Modbus->commit_open_edit();
    undo_->undo();
  });
  connect(Btn_Redo, &QPushButton::clicked, undo_, &QUndoStack::redo);
  connect(Btn_Plot_Show, &QPushButton::clicked, this, &RequestScreen::Btn_Plot_ShowClick);
  connect(plot_, &WatchPlot::settings_changed, this, &RequestScreen::Plot_Settings_Changed);
  connect(test_panel_->test_button(), &QPushButton::clicked, this, &RequestScreen::Btn_TestClick);
  connect(test_panel_->watch_button(), &QPushButton::clicked, this, [this] { Btn_WatchClick(false); });
  connect(test_panel_->record_button(), &QPushButton::clicked, this, [this] { Btn_WatchClick(true); });
  connect(ACG_Modbus->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RequestScreen::Show_Test_Scope);
  connect(ACG_Modbus->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RequestScreen::Show_Plot_Rows);
  connect(ACG_Modbus->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RequestScreen::Show_View_Bar);
  connect(undo_, &QUndoStack::indexChanged, this, &RequestScreen::Show_Test_Scope);
  // A row operation moves other requests under a selection that stays put;
  // an edit may end a watched request.
  connect(undo_, &QUndoStack::indexChanged, this, [this] {
    End_Changed_Requests();
    Show_Plot_Rows();
    Show_View_Bar();
  });
  connect(undo_, &QUndoStack::canUndoChanged, Btn_Undo, &QPushButton::setEnabled);
  connect(undo_, &QUndoStack::canRedoChanged, Btn_Redo, &QPushButton::setEnabled);
  Btn_Undo->setEnabled(false);
  Btn_Redo->setEnabled(false);
  // The keys work wherever the focus is on the screen; an open cell editor
  // undoes its own typing first.
  auto* undo_keys = new QAction(this);
  undo_keys->setShortcuts(QKeySequence::Undo);
  connect(undo_keys, &QAction::triggered, Btn_Undo, &QPushButton::click);
  auto* redo_keys = new QAction(this);
  redo_keys->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  connect(redo_keys, &QAction::triggered, Btn_Redo, &QPushButton::click);
  addActions({undo_keys, redo_keys});
  for (QPushButton* button :
       {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_Undo, Btn_Redo, Btn_Plot_Show}) {
    button->setAutoDefault(false);  // Enter belongs to the grid
  }

  Build_Tools();
  auto* rows = new QHBoxLayout;
  for (QPushButton* button : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_Undo, Btn_Redo}) {
    rows->addWidget(button);
  }
  rows->addStretch();
  for (QPushButton* button : {Btn_Plot_Show, csv_->export_button(), csv_->import_button(), warnings_->button()}) {
    rows->addWidget(button);
  }
  body()->addLayout(rows);
  body()->addWidget(find_bar_);
  // The plot of a watch under the grid; the user shares the height out.
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("Split_Watch"));
  split->setChildrenCollapsible(false);
  split->addWidget(ACG_Modbus);
  // The bar of the rows' views over the plot and its Export…, all shown
  // with it.
  auto* pane = new QVBoxLayout(plot_pane_);
  pane->setContentsMargins(0, 0, 0, 0);
  pane->addWidget(view_bar_);
  pane->addWidget(Build_Plot_Export(plot_pane_), 1);
  split->addWidget(plot_pane_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  body()->addWidget(split, 1);
  body()->addWidget(warnings_->list());
  body()->addWidget(test_panel_);
  body()->addLayout(button_row({Btn_OK, Btn_Cancel}));
  // Tab leaves the grid for the next control, so every button is reachable
  // from the keyboard; the arrow keys move between cells.
  ACG_Modbus->setTabKeyNavigation(false);
  set_tab_chain({Btn_DelRow,
                 Btn_InsRow,
                 Btn_CopyRow,
                 Btn_PasteRow,
                 Btn_Undo,
                 Btn_Redo,
                 Btn_Plot_Show,
                 csv_->export_button(),
                 csv_->import_button(),
                 warnings_->button(),
                 find_bar_->query_field(),
                 find_bar_->previous_button(),
                 find_bar_->next_button(),
                 find_bar_->close_button(),
                 ACG_Modbus,
                 warnings_->list(),
                 test_panel_->test_button(),
                 test_panel_->watch_button(),
                 test_panel_->record_button(),
                 test_panel_->write_interval(),
                 test_panel_->stop_button(),
                 Btn_OK,
                 Btn_Cancel});
  // The plot's controls follow the grid they stand under, before the test
  // line and OK.
  QWidget* previous = ACG_Modbus;
  std::vector<QWidget*> under_grid = view_bar_->controls();
  for (QWidget* control : plot_->controls()) under_grid.push_back(control);
  for (QWidget* control : under_grid) {
    QWidget::setTabOrder(previous, control);
    previous = control;
  }
  QWidget::setTabOrder(previous, plot_export_->button());
  previous = plot_export_->button();
  QWidget::setTabOrder(previous, warnings_->list());

  Set_Lang();
}

// The history tells of its end when it goes: the screen must still be whole
// to hear it. The grid's selection may change while the grid goes, after
// the table it describes is gone.
RequestScreen::~RequestScreen() {
  test_panel_->Stop();
  delete undo_;
  disconnect(ACG_Modbus->selectionModel(), nullptr, this, nullptr);
}

// The buttons leave Enter to the grid by default, so that it never presses
// one the user does not see; a button that has the keyboard takes Return
// and Enter as Space, as the user expects.
void RequestScreen::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  auto* button = qobject_cast<QAbstractButton*>(focusWidget());
  if (enter && plain && button != nullptr && button->isEnabled() && button->isVisible()) {
    button->click();
    return;
  }
  Screen::keyPressEvent(event);
}

void RequestScreen::Set_Lang() {
  setWindowTitle(text(kind_.msg_title));
  set_caption(L_SW_Desc, text(kind_.msg_description));
  QPushButton* const buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
  for (int i = 0; i < 6; ++i) {
    set_caption(buttons[i], text(kind_.msg_first_button + i), text(kind_.msg_first_button_hint + i));
  }
  set_caption(Btn_Undo, text(Msg_Undo), text(Msg_Undo_Hint));
  set_caption(Btn_Redo, text(Msg_Redo), text(Msg_Redo_Hint));
  set_caption(Btn_Plot_Show, text(Msg_Plot_Show), text(Msg_Plot_Show_Hint));
  QStringList titles;
  QStringList hints;
  for (int col = 0; col < RequestTable::ColCount; ++col) {
    titles.append(text(kind_.msg_first_column_title + col));
    const std::optional<int> hint = Column_Hint_Message(kind_, col);
    hints.append(hint ? text(*hint) : QString());
  }
  titles.append(text(Msg_Test_Result));
  hints.append(text(Msg_Test_Result_Hint));
  model_->setTitles(titles, hints);
  QStringList words;
  for (int i = 0; i < Msg_Test_Status_Count; ++i) words.append(text(Msg_Test_First_Status + i));
  model_->Set_Status_Words(words, context_.messages);
  model_->Results_Changed();
  test_panel_->Set_Texts({.test = text(Msg_Test),
                          .test_hint = text(Msg_Test_Hint),
                          .watch = text(Msg_Watch),
                          .watch_hint = text(Msg_Watch_Hint),
                          .record = text(Msg_Record),
                          .record_hint = text(Msg_Record_Hint),
                          .stop = text(Msg_Test_Stop),
                          .stop_hint = text(Msg_Test_Stop_Hint),
                          .record_now_hint = text(Msg_Record_Now_Hint),
                          .record_stop = text(Msg_Record_Stop),
                          .record_stop_hint = text(Msg_Record_Stop_Hint),
                          .recording = text(Msg_Recording_To),
                          .progress = text(Msg_Test_Progress),
                          .write_interval = text(Msg_Write_Interval),
                          .write_interval_hint = text(Msg_Write_Interval_Hint)});
  QStringList axes_modes;
  for (int i = 0; i < Msg_Plot_Axes_Count; ++i) axes_modes.append(text(Msg_Plot_First_Axes + i));
  QStringList formats;
  for (int i = 0; i < Value_Format_Count; ++i) formats.append(text(Msg_View_First_Format + i));
  view_bar_->Set_Texts({.format = text(Msg_View_Format),
                        .format_hint = text(Msg_View_Format_Hint),
                        .formats = formats,
                        .word_order = text(Msg_View_Word_Order),
                        .word_order_hint = text(Msg_View_Word_Order_Hint),
                        .word_orders = {text(Msg_View_High_First), text(Msg_View_Low_First)},
                        .scale = text(Msg_View_Scale),
                        .scale_hint = text(Msg_View_Scale_Hint),
                        .offset = text(Msg_View_Offset),
                        .offset_hint = text(Msg_View_Offset_Hint),
                        .unit = text(Msg_View_Unit),
                        .unit_hint = text(Msg_View_Unit_Hint)});
  plot_->Set_Texts({.name = text(Msg_Plot),
                    .minutes = text(Msg_Plot_Minutes),
                    .minutes_hint = text(Msg_Plot_Minutes_Hint),
                    .pause = text(Msg_Plot_Pause),
                    .resume = text(Msg_Plot_Resume),
                    .pause_hint = text(Msg_Plot_Pause_Hint),
                    .point = text(Msg_Plot_Point),
                    .too_many = text(Msg_Plot_Too_Many),
                    .reach = text(Msg_Plot_Reach),
                    .time = text(Msg_Plot_Time),
                    .value = text(Msg_Plot_Value),
                    .follow = text(Msg_Plot_Follow),
                    .follow_hint = text(Msg_Plot_Follow_Hint),
                    .axes = text(Msg_Plot_Axes),
                    .axes_hint = text(Msg_Plot_Axes_Hint),
                    .axes_modes = axes_modes,
                    .axis_min = text(Msg_Plot_Axis_Min),
                    .axis_max = text(Msg_Plot_Axis_Max),
                    .axis_range_hint = text(Msg_Plot_Axis_Range_Hint),
                    .cursors = text(Msg_Plot_Cursors),
                    .cursors_hint = text(Msg_Plot_Cursors_Hint),
                    .legend = text(Msg_Plot_Legend),
                    .legend_hint = text(Msg_Plot_Legend_Hint),
                    .cursor_a = text(Msg_Plot_Cursor_A),
                    .cursor_b = text(Msg_Plot_Cursor_B),
                    .cursor_difference = text(Msg_Plot_Cursor_Difference),
                    .cursor_times = text(Msg_Plot_Cursor_Times),
                    .line_unit = text(Msg_Plot_Line_Unit)});
  plot_export_->Set_Texts({.caption = text(Msg_Plot_Export),
                           .hint = text(Msg_Plot_Export_Hint),
                           .title = text(Msg_Plot_Export_Title),
                           .png_files = text(Msg_Png_Files),
                           .pdf_files = text(Msg_Pdf_Files),
                           .csv_files = text(Msg_Csv_Files),
                           .not_drawn = text(Msg_Plot_Not_Drawn)});
  Show_Test_Scope();
  if (!test_panel_->Running()) Show_Test_Summary();
  // Only the column titles have hints; a hint of the whole grid would show
  // over every cell.
  ACG_Modbus->setAccessibleName(text(kind_.msg_description));
  // The grid's corner button would select all cells, which a table of
  // single-cell edits has no use for; it is only named for screen readers.
  for (auto* corner : ACG_Modbus->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    corner->setEnabled(false);
    corner->setAccessibleName(text(kind_.msg_description));
  }
  Set_Tools_Lang();
  // Every opening fits the columns to the texts then in force.
  if (isVisible()) Fit_Columns();
}

int RequestScreen::Open(Project project, TableStore store, Editing editing) {
  project_ = std::move(project);
  store_ = std::move(store);
  editing_ = editing;
  return Screen::Open();
}

void RequestScreen::FormShow() {
  const std::filesystem::path file = Table_Path(project_.dir, kind_);
  table_context_ = project_.table_context();
  converter_ = Read_Converter_Network(project_.settings);
  model_->Set_Context(table_context_);
  Update_Columns();
  const Result<RequestLoad> loaded = Load_Table(project_, kind_, table_);
  tested_.Clear();
  view_failure_said_ = false;
  Forget_Watch();
  ACG_Modbus->setColumnHidden(RequestTableModel::Col_Result, true);
  test_panel_->Show_Summary(QString());
  model_->Table_Changed();
  // No row is selected at the opening, so Test probes every row until the
  // user picks some.
  ACG_Modbus->clearSelection();
  ACG_Modbus->selectionModel()->setCurrentIndex(model_->index(0, Col_COB), QItemSelectionModel::NoUpdate);
  // Typing starts in the first row's Cob-ID.
  ACG_Modbus->scrollToTop();
  ACG_Modbus->setFocus(Qt::OtherFocusReason);
  Do_Copy = false;
  undo_->clear();
  Update_Warnings();
  find_bar_->Close();
  warnings_->Close_List();
  Show_Test_Scope();
  Fit_Columns();
  Fit_Opening_Width();

  if (!loaded) Show_When_Up(&MessageBoxes::error, failure_text(context_.messages, loaded.failure(), file));
  if (loaded && loaded->rows_left_out > 0) {
    const std::string reason =
        Fill_Placeholders(context_.messages.text(Msg_Rows_Left_Out),
                          {std::to_string(loaded->rows_left_out), std::to_string(RequestTable::Data_Rows)});
    Show_When_Up(&MessageBoxes::warning, path_and_reason(file, reason));
  }
}

bool RequestScreen::Has_Unsaved_Changes() const { return !undo_->isClean(); }

void RequestScreen::reject() {
  ACG_Modbus->commit_open_edit();  // an edit still open counts as a change
  Screen::reject();
}

// OK and Cancel end the history; the next opening starts a new one.
void RequestScreen::done(int result) {
  test_panel_->Stop();
  Screen::done(result);
  undo_->clear();
}

// After a change or its undo: the cursor goes to the changed cell, or to the
// changed row, so the user sees what happened.
void RequestScreen::Show_Change(int row, int col, bool move_cursor) {
  if (col < 0) {
    model_->Table_Changed();
    for (int each = Col_Enable; each < RequestTable::ColCount; ++each) Fit_Value(row, each);
    const QModelIndex current = ACG_Modbus->currentIndex();
    col = current.isValid() ? current.column() : Col_COB;
  } else {
    model_->Cell_Changed(row, col);
    Fit_Value(row, col);
  }
  if (move_cursor) ACG_Modbus->setCurrentIndex(model_->index(row - 1, col));
}

bool RequestScreen::Jump_Next_Cell() {
  const QModelIndex current = ACG_Modbus->currentIndex();
  table_.current_row = current.isValid() ? RequestTableModel::table_row(current) : 1;
  table_.current_col = current.isValid() ? current.column() : Col_Enable;
  if (!sw48230::Jump_Next_Cell(table_, editing_.jump_fields, Hidden_Columns(kind_, table_context_.Hard_Type))) {
    return false;
  }
  ACG_Modbus->setCurrentIndex(model_->index(table_.current_row - 1, table_.current_col));
  return true;
}

QModelIndex RequestScreen::Tab_Cell(const QModelIndex& from, bool forward) const {
  const CellPlace place =
      from.isValid() ? CellPlace{RequestTableModel::table_row(from), from.column()} : CellPlace{1, Col_Number};
  const std::optional<CellPlace> to =
      sw48230::Tab_Cell(place, forward, Hidden_Columns(kind_, table_context_.Hard_Type));
  return to ? model_->index(to->row - 1, to->col) : QModelIndex();
}

// Hidden columns keep their values: they are loaded and saved like the others.
void RequestScreen::Update_Columns() {
  for (int col = 0; col < RequestTable::ColCount; ++col) ACG_Modbus->setColumnHidden(col, false);
  for (int col : Hidden_Columns(kind_, table_context_.Hard_Type)) ACG_Modbus->setColumnHidden(col, true);
}

TableTarget RequestScreen::row_target() {
  return TableTarget{table_, [this](int row, int col, bool move_cursor) { Show_Change(row, col, move_cursor); },
                     [this](int row, int delta) {
                       if (delta < 0) {
                         tested_.Row_Removed(row);
                       } else {
                         tested_.Row_Inserted(row);
                       }
                     }};
}

int RequestScreen::current_row() const {
  const QModelIndex current = ACG_Modbus->currentIndex();
  return current.isValid() ? RequestTableModel::table_row(current) : 1;
}

// The checks of OK, which Test passes through too: a failure is said, as OK
// says it.
bool RequestScreen::Checks_Pass() {
  ACG_Modbus->commit_open_edit();
  if (const auto failure = Controllo_Dati(kind_, table_, table_context_)) {
    if (failure->message == Msg_Row_Gap) ACG_Modbus->setCurrentIndex(model_->index(failure->row - 1, failure->column));
    context_.services.boxes.error(this, to_qstring(Failure_Message(context_.messages, kind_, *failure)));
    return false;
  }
  return true;
}

void RequestScreen::Btn_OKClick() {
  if (!Checks_Pass()) return;
  if (const auto failure = store_(table_)) {
    context_.services.boxes.error(this, failure_text(context_.messages, *failure, Table_Path(project_.dir, kind_)));
    return;
  }
  accept();
}

// The rows are probed as they stand on the screen: the table goes into the
// plan as OK would save it, with the project as it was opened.
std::optional<std::pair<ProbePlan, std::vector<std::size_t>>> RequestScreen::Plan_Run() {
  if (!Checks_Pass()) return std::nullopt;
  Result<ProbePlan> plan = Make_Probe_Plan(With_Table(project_, kind_, table_));
  if (!plan) {
    context_.services.boxes.error(this, failure_text(context_.messages, plan.failure()));
    return std::nullopt;
  }
  const std::vector<int> rows = Rows_To_Test(table_, table_context_, selected_rows());
  std::vector<std::size_t> picked;
  for (std::size_t i = 0; i < plan->requests.size(); ++i) {
    const ProbeRequest& request = plan->requests[i];
    if (request.table == &kind_ && std::binary_search(rows.begin(), rows.end(), request.row)) picked.push_back(i);
  }
  if (picked.empty()) {
    context_.services.boxes.warning(this, text(Msg_Test_No_Row));
    return std::nullopt;
  }
  return std::pair{std::move(*plan), std::move(picked)};
}

// The result column shows the rows sent, from the first on.
void RequestScreen::Start_Showing_Run(const ProbePlan& plan, const std::vector<std::size_t>& picked) {
  std::vector<int> rows;
  for (const std::size_t i : picked) rows.push_back(plan.requests[i].row);
  tested_.Start(table_, rows);
  changed_.clear();
  model_->Results_Changed();
  test_panel_->Show_Summary(QString());
  Show_Result_Column();
  ACG_Modbus->scrollTo(model_->index(rows.front() - 1, RequestTableModel::Col_Result));
}

void RequestScreen::Btn_TestClick() {
  auto run = Plan_Run();
  if (!run) return;
  const auto& [plan, picked] = *run;
  // The plot and the hints name the watch's requests by their place in the
  // result column, which the test's rows now take.
  Forget_Watch();
  Start_Showing_Run(plan, picked);
  std::vector<ProbeRequest> requests;
  for (const std::size_t i : picked) requests.push_back(plan.requests[i]);
  ProbeOptions options;
  if (plan.timeout_ms > 0) options.timeout_ms = plan.timeout_ms;
  test_panel_->Start(std::move(requests), options);
}

// Watch never writes to a server, as Test: a write row is read back. With
// `record` every answer also goes to a CSV file the user picks.
void RequestScreen::Btn_WatchClick(bool record) {
  if (record && test_panel_->Watching()) {
    Record_During_Watch();
    return;
  }
  auto run = Plan_Run();
  if (!run) return;
  const auto& [plan, picked] = *run;
  std::vector<RecordedRow> watched_rows;
  for (const std::size_t i : picked) watched_rows.push_back({plan.requests[i], plan.rows[i], {}});
  // The view the grid, the plot and the record show the values in.
  Load_View();
  std::unique_ptr<WatchRecord> recorder;
  if (record) {
    recorder = Choose_Record(watched_rows);
    if (!recorder) return;
  }
  watched_rows_ = std::move(watched_rows);
  std::vector<WatchedRequest> requests;
  std::vector<WatchPlot::Row> plotted;
  std::size_t series = 0;
  for (const std::size_t i : picked) {
    const ProbeRequest& request = plan.requests[i];
    requests.push_back({request, plan.rows[i].poll_ms});
    plotted.push_back({table_.cell(request.row, Col_Mnemonic), plan.rows[i].cob_id, plan.rows[i].swap, request,
                       Entry_View(plotted.size())});
    series += request.quantity;
  }
  watch_log_ = std::make_unique<WatchLog>(requests, Screen_Series_Samples(series));
  last_run_watched_ = true;
  Start_Showing_Run(plan, picked);
  plot_->Watch(watch_log_.get(), std::move(plotted));
  const TableWatchView& kept = view_.table(kind_);
  plot_->Set_Minutes(kept.plot_minutes);
  plot_->Apply_Settings(kept.screen);
  const auto shown = view_.table(kind_).screen.find(Plot_Shown_Key);
  Btn_Plot_Show->setChecked(shown == view_.table(kind_).screen.end() || shown->second != "false");
  Show_Plot();
  Show_Plot_Rows();
  Show_View_Bar();
  WatchOptions options;
  if (plan.timeout_ms > 0) options.timeout_ms = plan.timeout_ms;
  options.write_interval_ms = test_panel_->Write_Interval_Ms();
  watched_ = requests;
  watch_options_ = options;
  watch_ended_at_.reset();
  test_panel_->Start_Watch(std::move(requests), options, std::move(recorder));
  Show_Test_Summary();
}

void RequestScreen::Record_During_Watch() {
  if (test_panel_->Recording()) {
    if (const std::optional<Failure> failure = test_panel_->Stop_Record()) {
      context_.services.boxes.error(this, failure_text(context_.messages, *failure));
    }
    return;
  }
  if (std::unique_ptr<WatchRecord> recorder = Choose_Record(watched_rows_)) {
    test_panel_->Start_Record(std::move(recorder));
  }
}

std::unique_ptr<WatchRecord> RequestScreen::Choose_Record(std::vector<RecordedRow> rows) {
  const std::filesystem::path table_file = Table_Path(project_.dir, kind_);
  const WallTime now = context_.services.clock.wall_time();
  const std::filesystem::path usual = Propose_Record_File(project_.dir, table_file, now);
  const std::optional<std::filesystem::path> folder = Remembered_Folder(files_, FileKind::Record);
  const std::filesystem::path start = folder ? Propose_Record_File_In(*folder, table_file, now) : usual;
  const QString chosen =
      context_.services.files.save_file(this, text(Msg_Record_Title), to_qstring(path_to_utf8(start)),
                                        text(Msg_Csv_Files) + QStringLiteral(" (*.csv)"), nullptr);
  if (chosen.isEmpty()) return nullptr;
  const std::filesystem::path file = path_from_utf8(to_utf8(chosen));
  Remember_Folder(files_, FileKind::Record, file, usual.parent_path());
  std::optional<OutputFile> output = Open_Chosen_Output(context_, this, file);
  if (!output) return nullptr;
  // The record's values as the project's view settings show them now; the
  // separator the table's Export would offer.
  for (RecordedRow& row : rows) row.view = view_.table(*row.request.table).row(row.facts.key);
  auto recorder = std::make_unique<WatchRecord>(std::move(*output), std::move(rows),
                                                files_.csv_separator.value_or(editing_.language_separator));
  if (!recorder->good()) {
    context_.services.boxes.error(this, failure_text(context_.messages, *recorder->failure(), file));
    return nullptr;
  }
  return recorder;
}

void RequestScreen::Show_Watch_Answers(const std::vector<WatchAnswer>& answers) {
  if (!watch_log_) return;
  const auto now = std::chrono::steady_clock::now();
  for (const WatchAnswer& answer : answers) {
    if (watch_log_->add(answer)) changed_[answer.index] = now;
    tested_.Latest(answer.index, answer.result);
  }
  std::erase_if(changed_, [&](const auto& changed) { return now - changed.second >= Changed_Mark_Time; });
  model_->Results_Changed();
  Refresh_Result_Hint();
  if (!answers.empty()) {
    Show_Test_Summary();
    plot_->Refresh();
  }
}

// A hint shows what its cell said when the mouse came to rest over it, and
// stays while the cell takes newer answers: it is brought up to date with
// the cell, so that it never tells an older answer than the cell shows.
void RequestScreen::Refresh_Result_Hint() {
  if (!QToolTip::isVisible()) return;
  const QPoint at = ACG_Modbus->viewport()->mapFromGlobal(QCursor::pos());
  const QModelIndex index = ACG_Modbus->indexAt(at);
  if (!index.isValid() || index.column() != RequestTableModel::Col_Result) return;
  const QString hint = index.data(Qt::ToolTipRole).toString();
  if (hint.isEmpty() || hint == QToolTip::text()) return;
  QToolTip::showText(QCursor::pos(), hint, ACG_Modbus->viewport(), ACG_Modbus->visualRect(index));
}

void RequestScreen::Forget_Watch() {
  plot_->Watch(nullptr, {});
  watch_log_.reset();
  changed_.clear();
  last_run_watched_ = false;
  Show_Plot();
}

// The switch shows while there is a watch to plot; the plot, while the
// switch is on.
void RequestScreen::Show_Plot() {
  Btn_Plot_Show->setVisible(watch_log_ != nullptr);
  plot_pane_->setVisible(watch_log_ != nullptr && Btn_Plot_Show->isChecked());
}

void RequestScreen::Btn_Plot_ShowClick() {
  Show_Plot();
  view_.table(kind_).screen[Plot_Shown_Key] = Btn_Plot_Show->isChecked() ? "true" : "false";
  Save_View();
}

// The plot's axes and minutes are kept with the project's view, as the
// user leaves them.
void RequestScreen::Plot_Settings_Changed() {
  TableWatchView& kept = view_.table(kind_);
  for (auto& [key, value] : plot_->Settings()) kept.screen[key] = std::move(value);
  kept.plot_minutes = plot_->Minutes();
  Save_View();
}

// What the project keeps of the watch's view, read at each start of a
// watch: a file changed beside the screen counts. A broken file is said
// once an opening, and read as far as it goes.
void RequestScreen::Load_View() {
  WatchViewLoad loaded = Load_Watch_View(project_.dir);
  view_ = std::move(loaded.view);
  if (loaded.failure && !view_failure_said_) {
    view_failure_said_ = true;
    context_.services.boxes.warning(this, failure_text(context_.messages, *loaded.failure));
  }
}

// Only a change of the user's is saved, so that a file the program could
// not read stays as it is until then.
void RequestScreen::Save_View() {
  if (const auto failure = Save_Watch_View(project_.dir, view_)) {
    context_.services.boxes.error(this, failure_text(context_.messages, *failure, Watch_View_Path(project_.dir)));
  }
}

QWidget* RequestScreen::Build_Plot_Export(QWidget* parent) {
  plot_export_ = new WatchPlotExport(this, context_, files_, plot_,
                                     {.proposed = [this] {
                                        return Propose_Record_File(project_.dir, Table_Path(project_.dir, kind_),
                                                                   context_.services.clock.wall_time());
                                      },
                                      .window_csv = [this] { return Plot_Window_Csv(); }});
  return plot_export_->Pane_With_Plot(parent);
}

std::string RequestScreen::Plot_Window_Csv() const {
  if (!watch_log_) return {};
  std::vector<PlottedRow> rows;
  for (std::size_t entry = 0; entry < watched_rows_.size(); ++entry) {
    const RecordedRow& row = watched_rows_[entry];
    rows.push_back({row.facts.mnemonic, row.facts.cob_id, row.facts.swap, Entry_View(entry)});
  }
  const auto [from_ms, to_ms] = plot_->Shown_Range_Ms();
  return Watch_Window_Csv(*watch_log_, plot_->Shown_Keys(), rows, from_ms, to_ms,
                          files_.csv_separator.value_or(editing_.language_separator));
}

void RequestScreen::Watch_Ended() {
  if (watch_log_) watch_ended_at_ = std::chrono::system_clock::now();
  changed_.clear();
  model_->Results_Changed();
  Show_Test_Summary();
  plot_->Refresh(true);
}

QString RequestScreen::Watch_Row_Hint(int row) const {
  if (!watch_log_ || !last_run_watched_) return {};
  const std::optional<std::size_t> entry = tested_.Shown_Entry(table_, row);
  if (!entry || *entry >= watch_log_->rows()) return {};
  const RowCounters& counters = watch_log_->counters(*entry);
  QString hint = to_qstring(Fill_Placeholders(
      to_utf8(text(Msg_Watch_Counters)),
      {std::to_string(counters.answers), std::to_string(counters.timeouts), std::to_string(counters.errors),
       std::to_string(counters.exceptions), std::to_string(counters.last_ms), std::to_string(counters.min_ms),
       std::to_string(counters.max_ms)}));
  hint += QLatin1Char('\n') + Rate_Text(Watch_Row_Rate(*entry));
  if (*entry < watched_rows_.size()) {
    const ProbeRequest& request = watched_rows_[*entry].request;
    if (Lone_Last_Register(Reads_Registers(request), request.quantity, Entry_View(*entry).format)) {
      hint += QLatin1Char('\n') + to_qstring(Fill_Placeholders(to_utf8(text(Msg_Watch_Lone_Register)),
                                                              {std::to_string(request.quantity)}));
    }
  }
  return hint;
}

// The answers' times are the system's, as the watch took them, whatever
// the clock the screen is handed.
WatchRate RequestScreen::Watch_Row_Rate(std::size_t entry) const {
  return Watch_Rates({watched_.at(entry)}, watch_options_, {watch_log_->counters(entry)},
                     watch_ended_at_.value_or(std::chrono::system_clock::now()))
      .front();
}

QString RequestScreen::Rate_Text(const WatchRate& rate) const {
  const auto [achieved, asked] = Rate_Texts(rate);
  return to_qstring(Fill_Placeholders(to_utf8(text(Msg_Watch_Rate)), {achieved, asked}));
}

QString RequestScreen::Watch_Row_Note(int row) const {
  if (!watch_log_ || !last_run_watched_ || !tested_.Ended_At(row)) return {};
  return text(Msg_Watch_Row_Edited);
}

// A request whose row now holds another (any cell but the Mnemonic changed)
// or left the table is watched no more: its line ends, its row says so, and
// a record says so too. Watching it as it now stands would mix two requests
// in one line and one record column.
void RequestScreen::End_Changed_Requests() {
  if (!watch_log_ || !test_panel_->Watching()) return;
  const std::vector<TestedRows::Ended> ended = tested_.End_Changed(table_);
  for (const TestedRows::Ended& each : ended) {
    test_panel_->End_Request(each.entry, each.deleted ? WatchRowEnd::Deleted : WatchRowEnd::Edited);
    changed_.erase(each.entry);
  }
  if (!ended.empty()) model_->Results_Changed();
}

bool RequestScreen::Watch_Row_Marked(int row) const {
  if (changed_.empty()) return false;
  const std::optional<std::size_t> entry = tested_.Shown_Entry(table_, row);
  return entry && changed_.contains(*entry);
}

void RequestScreen::Show_Plot_Rows() {
  if (!watch_log_) return;
  std::vector<std::size_t> shown;
  for (const int row : selected_rows()) {
    if (const auto entry = tested_.Shown_Entry(table_, row)) shown.push_back(*entry);
  }
  std::sort(shown.begin(), shown.end());
  plot_->Show_Rows(std::move(shown));
}

const ValueView& RequestScreen::Entry_View(std::size_t entry) const {
  return view_.table(kind_).row(watched_rows_.at(entry).facts.key);
}

std::vector<std::size_t> RequestScreen::View_Entries() const {
  std::vector<std::size_t> entries;
  for (const int row : selected_rows()) {
    const auto entry = tested_.Shown_Entry(table_, row);
    if (entry && *entry < watched_rows_.size()) entries.push_back(*entry);
  }
  if (entries.empty()) {
    for (std::size_t i = 0; i < watched_rows_.size(); ++i) entries.push_back(i);
  }
  return entries;
}

// The bar shows the view of the first row it acts on.
void RequestScreen::Show_View_Bar() {
  if (!watch_log_ || watched_rows_.empty()) return;
  const std::vector<std::size_t> entries = View_Entries();
  bool selected = false;
  for (const int row : selected_rows()) selected = selected || tested_.Shown_Entry(table_, row).has_value();
  view_bar_->Show_View(Entry_View(entries.front()), selected ? QString() : text(Msg_View_All_Rows));
}

// The field the user changed goes to every row the bar acts on, each
// keeping its other fields; the project keeps it at once.
void RequestScreen::View_Changed(WatchViewBar::Field field) {
  if (!watch_log_ || watched_rows_.empty()) return;
  const std::vector<std::size_t> entries = View_Entries();
  const ValueView typed = view_bar_->Shown_View(Entry_View(entries.front()));
  TableWatchView& table = view_.table(kind_);
  for (const std::size_t entry : entries) {
    ValueView view = Entry_View(entry);
    switch (field) {
      case WatchViewBar::Field::Format:
        view.format = typed.format;
        break;
      case WatchViewBar::Field::Word_Order:
        view.word_order = typed.word_order;
        break;
      case WatchViewBar::Field::Scale:
        view.scale = typed.scale;
        break;
      case WatchViewBar::Field::Offset:
        view.offset = typed.offset;
        break;
      case WatchViewBar::Field::Unit:
        view.unit = typed.unit;
        break;
    }
    table.rows[watched_rows_[entry].facts.key] = std::move(view);
  }
  Save_View();
  std::vector<ValueView> views;
  for (std::size_t i = 0; i < watched_rows_.size(); ++i) views.push_back(Entry_View(i));
  plot_->Set_Views(std::move(views));
  model_->Results_Changed();
  Show_View_Bar();
}

std::optional<QStringList> RequestScreen::Watch_Row_Values(int row) const {
  if (!watch_log_ || !last_run_watched_) return std::nullopt;
  const std::optional<std::size_t> entry = tested_.Shown_Entry(table_, row);
  const ProbeResult* result = tested_.Shown(table_, row);
  if (!entry || *entry >= watched_rows_.size() || result == nullptr || !result->ok()) return std::nullopt;
  const RecordedRow& watched = watched_rows_[*entry];
  return to_qstrings(Shown_Values(watched.request, watched.facts.swap, Entry_View(*entry), result->values));
}

std::set<int> RequestScreen::selected_rows() const {
  std::set<int> selected;
  for (const QModelIndex& index : ACG_Modbus->selectionModel()->selectedIndexes()) {
    selected.insert(RequestTableModel::table_row(index));
  }
  return selected;
}

// Said before Test runs, so that a single clicked cell, which narrows the
// test to its row, is seen.
void RequestScreen::Show_Test_Scope() {
  const std::set<int> selected = selected_rows();
  const std::size_t count = Rows_To_Test(table_, table_context_, selected).size();
  const int scope = !selected.empty()                                    ? Msg_Test_Scope_Selected
                    : table_context_.Hard_Type == Device_Type_Dip_Switch ? Msg_Test_Scope_Enabled
                                                                         : Msg_Test_Scope_All;
  test_panel_->Show_Scope(to_qstring(Fill_Placeholders(to_utf8(text(scope)), {std::to_string(count)})));
}

void RequestScreen::Show_Test_Summary() {
  if (last_run_watched_ && watch_log_) {
    const RowCounters total = Total(*watch_log_);
    const int said = test_panel_->Watching() ? Msg_Watch_Summary : Msg_Watch_Summary_Ended;
    const std::string counted = Fill_Placeholders(
        to_utf8(text(said)),
        {std::to_string(watch_log_->rows()), std::to_string(total.answers), std::to_string(total.timeouts),
         std::to_string(total.errors), std::to_string(total.exceptions)});
    const QString rate = Rate_Text(Total_Rate(Watch_Rates(
        watched_, watch_options_, *watch_log_, watch_ended_at_.value_or(std::chrono::system_clock::now()))));
    test_panel_->Show_Summary(
        to_qstring(Fill_Placeholders(to_utf8(text(Msg_Watch_Summary_Rate)), {counted, to_utf8(rate)})));
    return;
  }
  const TestSummary summary = tested_.Summary();
  if (summary.to_test == 0) return;
  std::vector<std::string> values = {std::to_string(summary.tested), std::to_string(summary.to_test)};
  for (const int count : summary.by_status) values.push_back(std::to_string(count));
  const int ended = summary.tested < summary.to_test ? Msg_Test_Summary_Stopped : Msg_Test_Summary;
  test_panel_->Show_Summary(to_qstring(Fill_Placeholders(to_utf8(text(ended)), values)));
}

// A test's answers so far fit the column. A watch's answers come for as
// long as it runs, a time-out's text longer than a value's: sized to them,
// every column would move at each batch, so a watch takes the widest at its
// start and keeps it. Never so wide that the requests leave the window; a
// longer answer is cut short, whole in the cell's hint.
void RequestScreen::Show_Result_Column() {
  constexpr int col = RequestTableModel::Col_Result;
  ACG_Modbus->setColumnHidden(col, false);
  const int widest = std::max(ACG_Modbus->viewport()->width() / 3, 120);
  const int wanted = last_run_watched_ ? widest : ACG_Modbus->fitting_width(col);
  ACG_Modbus->setColumnWidth(col, std::min(wanted, widest));
}

// Every title, every choice of a drop-down list and the values shown fit
// their columns, in any language; the last column takes the rest.
void RequestScreen::Fit_Columns() {
  constexpr int widest = Widest_Column;
  for (int col = 0; col < RequestTable::ColCount; ++col) {
    // Fitted when it shows: at an opening, or as the result column.
    if (ACG_Modbus->isColumnHidden(col)) continue;
    int width = ACG_Modbus->fitting_width(col);
    if (const auto* list = qobject_cast<const ComboBoxDelegate*>(ACG_Modbus->itemDelegateForColumn(col))) {
      QComboBox editor;
      editor.setFont(ACG_Modbus->font());
      editor.addItems(list->items());
      width = std::max(width, editor.sizeHint().width());
    }
    ACG_Modbus->setColumnWidth(col, std::min(width, widest));
  }
}

// A column grows to show a longer value than it shows; it never narrows
// under the user.
void RequestScreen::Fit_Value(int row, int col) {
  if (row < 1 || row > RequestTable::Data_Rows || ACG_Modbus->isColumnHidden(col)) return;
  if (RequestTable::kind(col) == ColumnKind::CheckBox) return;
  const int needed = std::min(ACG_Modbus->fitting_width(model_->index(row - 1, col)), Widest_Column);
  if (needed > ACG_Modbus->columnWidth(col)) ACG_Modbus->setColumnWidth(col, needed);
}

// Wide enough to show every column up to the Mnemonic's title without
// scrolling, and no wider than the screen; a window the user made wider
// stays so.
void RequestScreen::Fit_Opening_Width() {
  int grid = 2 * ACG_Modbus->frameWidth() + ACG_Modbus->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                                 ACG_Modbus);
  for (int col = 0; col <= RequestTableModel::Col_Result; ++col) {
    if (ACG_Modbus->isColumnHidden(col)) continue;
    grid += col == Col_Mnemonic ? ACG_Modbus->horizontalHeader()->sectionSizeHint(col) : ACG_Modbus->columnWidth(col);
  }
  const QMargins margins = body()->contentsMargins();
  int wanted = std::max(grid, Grid_Opening_Width) + margins.left() + margins.right();
  if (const QScreen* shown_on = screen(); shown_on != nullptr) {
    // The frame the window manager adds, about as wide as a title bar is high.
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) / 2;
    wanted = std::min(wanted, shown_on->availableGeometry().width() - frame);
  }
  // Resized here once, the window no longer follows what its content would
  // like, such as a long summary after a test: only the user resizes it.
  resize(std::max(wanted, width()), height());
}

void RequestScreen::Btn_DelRowClick() {
  ACG_Modbus->commit_open_edit();
  const int row = current_row();
  if (!context_.services.boxes.question(this, text(kind_.msg_delete_question) + QString::number(row))) return;
  undo_->push(new RowOperation(row_target(), RowOperation::Kind::Delete, row));
}

void RequestScreen::Btn_InsRowClick() {
  ACG_Modbus->commit_open_edit();
  if (!Can_Insert_Row(table_)) {
    context_.services.boxes.error(this, text(Msg_Table_Full));
    return;
  }
  undo_->push(new RowOperation(row_target(), RowOperation::Kind::Insert, current_row()));
}

void RequestScreen::Btn_CopyRowClick() {
  ACG_Modbus->commit_open_edit();
  Copy_Row(table_, current_row(), copied_);
  Do_Copy = true;
}

void RequestScreen::Btn_PasteRowClick() {
  ACG_Modbus->commit_open_edit();
  const int row = current_row();
  const RowCopyBuffer& buffer = copied_;
  switch (Check_Paste(table_, row, Do_Copy, buffer)) {
    case PasteCheck::Nothing_Copied:
      context_.services.boxes.error(this, text(Msg_Paste_Nothing_Copied));
      return;
    case PasteCheck::Bad_Copy:
      context_.services.boxes.error(this, text(Msg_Paste_Bad_Copy));
      return;
    case PasteCheck::Row_In_Use:
      if (!context_.services.boxes.question(this, text(Msg_Paste_Overwrite))) return;
      break;
    case PasteCheck::Free:
      break;
  }
  undo_->push(new RowOperation(row_target(), RowOperation::Kind::Paste, row, buffer));
}

void RequestScreen::ACG_ModbusDblClickCell(int column) {
  // Only column titles reach here; the option is read at each click.
  if (AutoSize_Column(editing_.double_click_auto_size, 0)) ACG_Modbus->resizeColumnToContents(column);
}

void RequestScreen::Build_Tools() {
  csv_ = new RequestCsvActions(this, kind_, context_, files_,
                               {.shown = [this]() -> const RequestTable& {
                                  ACG_Modbus->commit_open_edit();
                                  return table_;
                                },
                                .table_context = [this]() -> const TableContext& { return table_context_; },
                                .table_file = [this] { return Table_Path(project_.dir, kind_); },
                                .language_separator = [this] { return editing_.language_separator; },
                                .replace =
                                    [this](const RequestTable& rows) {
                                      ACG_Modbus->commit_open_edit();
                                      undo_->push(new TableReplace(row_target(), rows));
                                    }});
  warnings_ = new RequestWarningsView(this, [this](const std::vector<int>& rows) { Select_Rows(rows); });
  // Every change of the rows goes through the history, so the warnings follow
  // each edit, undo and import.
  connect(undo_, &QUndoStack::indexChanged, this, &RequestScreen::Update_Warnings);
  find_bar_ =
      new RequestFindBar(this, [this](const QString& query, bool forward) { return Find_Cell(query, forward); });
  connect(find_bar_, &RequestFindBar::closed, ACG_Modbus, [this] { ACG_Modbus->setFocus(Qt::OtherFocusReason); });
  auto* find_keys = new QAction(this);
  find_keys->setShortcuts(QKeySequence::Find);
  connect(find_keys, &QAction::triggered, find_bar_, &RequestFindBar::Open);
  addAction(find_keys);
}

void RequestScreen::Set_Tools_Lang() {
  csv_->Set_Lang();
  warnings_->Set_Texts(text(Msg_Warnings), text(Msg_Warnings_Hint), text(Msg_Warnings_List));
  find_bar_->Set_Texts({text(Msg_Find), text(Msg_Find_Hint), text(Msg_Find_Next), text(Msg_Find_Next_Hint),
                        text(Msg_Find_Previous), text(Msg_Find_Previous_Hint), text(Msg_Find_Close),
                        text(Msg_Find_Close_Hint), text(Msg_Find_No_Match), text(Msg_Find_Wrapped_Top),
                        text(Msg_Find_Wrapped_End)});
  Update_Warnings();  // their texts are in the language too
}

void RequestScreen::Update_Warnings() {
  std::map<int, QString> hints;
  std::vector<RequestWarningsView::Entry> entries;
  for (const NetworkWarning& warning : Network_Warnings(kind_, table_, table_context_, converter_)) {
    const QString reason = to_qstring(Network_Warning_Text(context_.messages, warning));
    for (const int row : warning.rows) {
      QString& hint = hints[row];
      hint += (hint.isEmpty() ? QString() : QStringLiteral("\n")) + reason;
    }
    entries.push_back({reason, warning.rows});
  }
  model_->Set_Warnings(std::move(hints));
  warnings_->Show_Warnings(std::move(entries));
}

void RequestScreen::Select_Rows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  QItemSelectionModel* selection = ACG_Modbus->selectionModel();
  const QModelIndex first = model_->index(rows.front() - 1, Col_COB);
  selection->setCurrentIndex(first, QItemSelectionModel::Clear);
  for (const int row : rows) {
    selection->select(model_->index(row - 1, Col_COB), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  ACG_Modbus->scrollTo(first);
}

std::optional<FindHit> RequestScreen::Find_Cell(const QString& query, bool forward) {
  ACG_Modbus->commit_open_edit();
  const QModelIndex current = ACG_Modbus->currentIndex();
  const std::optional<FindHit> hit =
      Find_Request(table_, to_utf8(query), current.isValid() ? RequestTableModel::table_row(current) : 1,
                   current.isValid() ? current.column() : Col_Number, forward);
  if (hit) {
    const QModelIndex found = model_->index(hit->row - 1, hit->col);
    ACG_Modbus->setCurrentIndex(found);
    ACG_Modbus->scrollTo(found);
  }
  return hit;
}

TFCOBRequest::TFCOBRequest(const Context& context, RowCopyBuffer& copied, FileChoices& files, QWidget* parent)
    : RequestScreen(Read_Requests(), context, copied, files, parent) {}

TFCOBSetting::TFCOBSetting(const Context& context, RowCopyBuffer& copied, FileChoices& files, QWidget* parent)
    : RequestScreen(Write_Requests(), context, copied, files, parent) {}

}  // namespace sw48230
