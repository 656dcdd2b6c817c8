#pragma once

#include <filesystem>
#include <vector>

#include "core/project/history_summary.h"
#include "gui/ui/screen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace sw48230 {

// The kept versions of the open project's files, newest first, each with
// what it changed against the version that replaced it; Restore makes the
// selected one the current file again. Entries of the history folder that
// are no versions are named, with why, in a note under the list.
class TFHistory final : public Screen {
  Q_OBJECT
 public:
  TFHistory(const Context& context, QWidget* parent);

  int Open(const std::filesystem::path& project_dir);

  void Set_Lang() override;

 protected:
  void FormShow() override;

 private:
  void Fill_List();
  void Show_Left_Out(const std::vector<SkippedEntry>& skipped);
  void Show_Detail();
  void Btn_RestoreClick();

  QLabel* L_Empty;
  QTreeWidget* LV_History;
  QLabel* L_Left_Out;
  QPlainTextEdit* M_Detail;
  QPushButton* Btn_Restore;
  QPushButton* Btn_Close;
  std::filesystem::path project_dir_;
  std::vector<VersionSummary> versions_;  // as listed: newest first
};

}  // namespace sw48230
