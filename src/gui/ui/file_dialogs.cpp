/*
 * Implements FileDialogs with Qt's static file dialogs.
 */
#include "gui/ui/file_dialogs.h"

#include <QFileDialog>

namespace sw48230 {

QString QtFileDialogs::open_file(QWidget* parent, const QString& title, const QString& start, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QString QtFileDialogs::save_file(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                                 QString* selected) {
  // DontConfirmOverwrite leaves the question of replacing a file to Open_Chosen_Output.
  return QFileDialog::getSaveFileName(parent, title, start, filter, selected, QFileDialog::DontConfirmOverwrite);
}

}  // namespace sw48230
