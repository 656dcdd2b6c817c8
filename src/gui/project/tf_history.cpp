/*
 * Shows the history of a project folder in a dialog. Open stores the folder, and FormShow fills
 * the list again from Read_History at every opening. The list holds one row per current file, all
 * with the same Current text, followed by the save summaries; selected() maps a row back to its
 * save by subtracting the number of current rows. Show_Detail follows the selection, and Restore
 * asks first, restores the save and refills the list.
 */
#include "gui/project/tf_history.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "core/common/clock.h"
#include "core/common/failure.h"
#include "core/i18n/failure_messages.h"
#include "core/image/review_messages.h"
#include "core/project/history_messages.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {

TFHistory::TFHistory(const Context& context, QWidget* parent)
    : Screen(context, parent),
      L_Empty(make_named<QLabel>(this, "L_Empty")),
      LV_History(make_named<QTreeWidget>(this, "LV_History")),
      L_Left_Out(make_named<QLabel>(this, "L_Left_Out")),
      M_Detail(make_named<QPlainTextEdit>(this, "M_Detail")),
      Btn_Restore(make_named<QPushButton>(this, "Btn_Restore")),
      Btn_Close(make_named<QPushButton>(this, "Btn_Close")) {
  setObjectName("TFHistory");
  // Three columns (time, file, change); the last one stretches with the window.
  LV_History->setColumnCount(3);
  LV_History->setRootIsDecorated(false);
  LV_History->setSelectionMode(QAbstractItemView::SingleSelection);
  LV_History->setAllColumnsShowFocus(true);
  LV_History->header()->setStretchLastSection(true);
  LV_History->setMinimumSize(640, 240);
  M_Detail->setReadOnly(true);
  M_Detail->setMinimumHeight(140);
  M_Detail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  L_Left_Out->setWordWrap(true);
  // Plain text, so entry names show as they are written, and they can be selected to copy.
  L_Left_Out->setTextFormat(Qt::PlainText);
  L_Left_Out->setTextInteractionFlags(Qt::TextSelectableByMouse);

  connect(LV_History, &QTreeWidget::currentItemChanged, this, &TFHistory::Show_Detail);
  connect(Btn_Restore, &QPushButton::clicked, this, &TFHistory::Btn_RestoreClick);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

  body()->addWidget(L_Empty);
  // Stretch 2 against 1: the list takes two thirds of the spare height and the detail one third.
  body()->addWidget(LV_History, 2);
  body()->addWidget(L_Left_Out);
  body()->addWidget(M_Detail, 1);
  body()->addLayout(button_row({Btn_Restore, Btn_Close}));
  Btn_Close->setDefault(true);

  Set_Lang();
}

void TFHistory::Set_Lang() {
  setWindowTitle(text(Msg_History_Title));
  set_caption(L_SW_Desc, text(Msg_History_Button_Hint));
  set_caption(L_Empty, text(Msg_History_Empty));
  LV_History->setHeaderLabels({text(Msg_History_Time), text(Msg_History_File), text(Msg_History_Change)});
  set_hint(LV_History, text(Msg_History_Title));
  set_hint(M_Detail, text(Msg_History_Change));
  set_caption(Btn_Restore, text(Msg_History_Restore), text(Msg_History_Restore_Hint));
  set_caption(Btn_Close, text(Msg_History_Close));
}

int TFHistory::Open(const std::filesystem::path& project_dir) {
  project_dir_ = project_dir;
  return Screen::Open();
}

void TFHistory::FormShow() { Fill_List(); }

// Read again at every opening and after a restore: saves since change it.
void TFHistory::Fill_List() {
  const HistoryListing listing = Read_History(project_dir_);
  versions_ = Summarise_History(Load_Project(project_dir_), listing.versions, context_.messages);
  // The reversal puts the saves newest first, the order current_ and selected() expect.
  std::reverse(versions_.begin(), versions_.end());
  current_ = Current_Files(listing.versions);
  Show_Left_Out(listing.skipped);

  LV_History->clear();
  for (const CurrentFile& file : current_) {
    const QString current = text(Msg_History_Current);
    auto* item = new QTreeWidgetItem(LV_History, {to_qstring(Local_Time_Text(file.saved)), to_qstring(file.file), current});
    item->setToolTip(2, current);
  }
  for (const VersionSummary& summary : versions_) {
    auto* item = new QTreeWidgetItem(LV_History, {to_qstring(Local_Time_Text(summary.version.time)),
                                                  to_qstring(summary.version.file), to_qstring(summary.brief)});
    item->setToolTip(2, to_qstring(summary.brief));
  }
  LV_History->resizeColumnToContents(0);
  LV_History->resizeColumnToContents(1);
  // Only saves count: with current files but no saves, the list is disabled and the empty note
  // shows.
  const bool any = !versions_.empty();
  L_Empty->setVisible(!any);
  LV_History->setEnabled(any);
  if (any) {
    // The newest save, the one a restore most often undoes.
    LV_History->setCurrentItem(LV_History->topLevelItem(static_cast<int>(current_.size())));
    LV_History->setFocus();
  } else {
    M_Detail->clear();
    Btn_Restore->setEnabled(false);
    Btn_Close->setFocus();
  }
}

const VersionSummary* TFHistory::selected() const {
  // With two current files, row 3 gives versions_[1] and row 1 gives -1. No selection gives -1
  // from indexOfTopLevelItem, which is negative too.
  const int row = LV_History->indexOfTopLevelItem(LV_History->currentItem()) - static_cast<int>(current_.size());
  if (row < 0 || static_cast<std::size_t>(row) >= versions_.size()) return nullptr;
  return &versions_[static_cast<std::size_t>(row)];
}

void TFHistory::Show_Left_Out(const std::vector<SkippedEntry>& skipped) {
  std::string note = context_.messages.text(Msg_History_Left_Out);
  for (const SkippedEntry& entry : skipped) {
    // Each skipped entry goes on a line of its own, with its name and its reason.
    note += '\n' + Located_Text(entry.name, context_.messages.text(History_Skip_Message(entry.why)));
  }
  L_Left_Out->setText(to_qstring(note));
  // The text is always rebuilt, but the note shows only when something was skipped.
  L_Left_Out->setVisible(!skipped.empty());
}

void TFHistory::Show_Detail() {
  const VersionSummary* summary = selected();
  // A current file has no save to undo.
  Btn_Restore->setEnabled(summary != nullptr);
  if (summary != nullptr) {
    M_Detail->setPlainText(to_qstring(summary->detail));
  } else if (LV_History->currentItem() != nullptr) {
    M_Detail->setPlainText(text(Msg_History_Current));
  } else {
    M_Detail->clear();
  }
}

void TFHistory::Btn_RestoreClick() {
  const VersionSummary* summary = selected();
  if (summary == nullptr) return;
  const HistoryVersion version = summary->version;
  const QString question = to_qstring(Fill_Placeholders(context_.messages.text(Msg_History_Restore_Question),
                                                        {version.file, Local_Time_Text(version.time)}));
  if (!context_.services.boxes.question(this, question)) return;
  // A failed restore is reported; the list is refilled either way.
  if (const auto failed = Restore_Version(project_dir_, version.id, context_.services.clock.wall_time())) {
    context_.services.boxes.error(this, failure_text(context_.messages, *failed));
  }
  // Refilling also rebuilds versions_, so the pointer in summary must not be used after this line.
  Fill_List();
}

}  // namespace sw48230
