/*
 * Keeps at most one Qt translator installed in the application for the chosen language. Apply
 * first removes the one it holds, then tries the folders in their order and installs the first
 * file that exists and loads. The destructor removes the held translator before the owned object
 * is destroyed.
 */
#include "gui/i18n/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include "core/i18n/qt_language.h"

namespace sw48230 {

QtTranslation::QtTranslation(QStringList folders) : folders_(std::move(folders)) {}

QtTranslation::~QtTranslation() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

QStringList QtTranslation::Default_Folders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(Qt_Translations_Folder)),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString QtTranslation::Apply(const std::string& language_name) {
  // The old translator goes first, so a language without a usable file falls back to Qt's built-in
  // English texts.
  if (translator_) {
    QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
  }
  const auto code = Qt_Language_Code(language_name);
  if (!code) return {};
  const QString name = QString::fromStdString(Qt_Translation_File_Name(*code));
  for (const QString& folder : folders_) {
    const QString file = QDir(folder).filePath(name);
    if (!QFileInfo(file).isFile()) continue;
    auto translator = std::make_unique<QTranslator>();
    // A file that exists but fails to load is skipped, and the next folder is tried.
    if (!translator->load(file)) continue;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return file;
  }
  return {};
}

}  // namespace sw48230
