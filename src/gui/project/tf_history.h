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

// The saves of the open project's files, newest first, each with what it
// changed, under a row per file for its current version; Restore brings the
// file back as it was before the selected save. Entries of the history
// folder that are no versions are named, with why, in a note under the list.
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
  // As listed: the current files first, then the saves newest first.
  std::vector<CurrentFile> current_;
  std::vector<VersionSummary> versions_;
  // The save of the selected row; none for a current file's row.
  const VersionSummary* selected() const;
};

}  // namespace sw48230
