#pragma once

#include <QStringList>
#include <QTranslator>
#include <memory>
#include <string>

namespace sw48230 {

// Qt's own texts (the buttons of its standard dialogs, the file dialogs and
// their overwrite question) in the program's language: one translator,
// installed in the application, swapped with the language.
class QtTranslation {
 public:
  // `folders` are searched in their order for qtbase_<code>.qm.
  explicit QtTranslation(QStringList folders = Default_Folders());
  ~QtTranslation();
  QtTranslation(const QtTranslation&) = delete;
  QtTranslation& operator=(const QtTranslation&) = delete;

  // The `translations` folder beside the program, then Qt's own.
  static QStringList Default_Folders();

  // Puts Qt's texts into the language of the program's `language_name`, or
  // back into English for a language Qt has no translation of, or whose
  // file none of the folders holds. The file loaded, or an empty text.
  QString Apply(const std::string& language_name);

 private:
  QStringList folders_;
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace sw48230
