#pragma once

#include <QString>

class QWidget;

namespace sw48230 {

// The dialogs that pick a file. Screens get them through this interface so
// that tests can answer them with a path, without a real dialog.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // The file the user chose to read, or an empty text when cancelled.
  // `filter` is in the dialog's form, "CSV files (*.csv)".
  virtual QString open_file(QWidget* parent, const QString& title, const QString& start, const QString& filter) = 0;

  // The file the user chose to write, or an empty text when cancelled. It
  // may exist: the dialog never asks about replacing it (its question would
  // be in the toolkit's language), the caller asks in the user's
  // (Open_Chosen_Output) after refusing what may never be written.
  // `filter` may offer several types of file, separated by ";;"; then
  // `selected` names the one offered first and gets the one the user left
  // chosen. It may be null for a single type.
  virtual QString save_file(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                            QString* selected) = 0;
};

class QtFileDialogs final : public FileDialogs {
 public:
  QString open_file(QWidget* parent, const QString& title, const QString& start, const QString& filter) override;
  QString save_file(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                    QString* selected) override;
};

}  // namespace sw48230
