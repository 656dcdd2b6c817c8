/*
 * Supplies the helpers the screen tests share: a base whose init makes every Qt warning fail the
 * test except the offscreen platform's notices, a program directory in a temporary folder with
 * files and a remembered open project written into it, and a fixture that builds the main window
 * over that directory and the fake services. Opening a screen registers a when_dialog_shown hook
 * before the click, so the hook runs while the modal dialog is up. The hook then cancels any
 * screen still visible, which lets the click return.
 */
#include "screen_test.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <system_error>

#include "core/common/paths.h"
#include "gui/app/tf_main.h"

namespace sw48230::test {

// The offscreen platform that the tests run on says so when it lacks a
// window function (size hints, raise, keyboard grab); that is the platform's
// gap, not a fault of the screen.
void ScreenTest::init() {
  // The negative lookahead matches every message that does not start with "This plugin does not
  // support ", so only those notices pass and any other warning fails the current test function.
  QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
}

QStringList folder_in_place_reasons() {
  QStringList reasons;
  // The texts come from the generic error category, so they match what the running standard
  // library reports for a folder in a file's place on either system.
  for (const std::errc reason : {std::errc::is_a_directory, std::errc::permission_denied}) {
    reasons.append(QString::fromStdString(std::make_error_code(reason).message()));
  }
  return reasons;
}

void write_fixture(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Short-circuiting stops at the first failure: a failed open skips the write, and a short write
  // skips the flush, so errorString names the step that failed.
  const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
  QVERIFY2(written, qPrintable(path + QStringLiteral(": ") + file.errorString()));
}

// root_ is declared before program_ and so is built first, which makes root_.path() valid here; an
// empty folder makes the temporary folder itself the program directory.
ProgramDir::ProgramDir(const QString& folder) : program_(folder.isEmpty() ? root_.path() : root_.filePath(folder)) {
  QVERIFY2(root_.isValid(), qPrintable(root_.errorString()));
  mkpath(QString());
}

QString ProgramDir::path(const QString& name) const {
  // An empty name gives the directory itself; "PROJECTS/Plant1/bin" is joined below it with '/'.
  return name.isEmpty() ? program_ : QDir(program_).filePath(name);
}

QString ProgramDir::native(const QString& name) const { return QDir::toNativeSeparators(path(name)); }

std::filesystem::path ProgramDir::fs_path() const { return path_from_utf8(program_.toStdString()); }

void ProgramDir::mkpath(const QString& name) const { QVERIFY2(QDir().mkpath(path(name)), qPrintable(path(name))); }

void ProgramDir::write(const QString& name, const QByteArray& bytes) const {
  const QString file = path(name);
  // QFileInfo(file).path() is the file's parent, so "PROJECTS/Plant1/a.xml" first makes
  // PROJECTS/Plant1.
  QVERIFY2(QDir().mkpath(QFileInfo(file).path()), qPrintable(file));
  write_fixture(file, bytes);
}

QByteArray ProgramDir::read(const QString& name) const {
  QFile file(path(name));
  // A missing file and an empty one both give empty bytes here.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProgramDir::add_open_project(const QByteArray& remembered, const QString& name) const {
  mkpath(QStringLiteral("PROJECTS/") + name + QStringLiteral("/bin"));
  // With the defaults the file holds
  // <Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj></Conf_Settings>, and
  // `remembered` goes just before the closing tag.
  write(QStringLiteral("Velstrom.xml"), "<Conf_Settings><lastproj><projectname>" + name.toUtf8() +
                                            "</projectname></lastproj>" + remembered + "</Conf_Settings>");
}

ProgramFixture::ProgramFixture(const QString& folder) : program(folder) {}

ProgramFixture::~ProgramFixture() = default;

void ProgramFixture::start() { start(fakes.services()); }

void ProgramFixture::start(const Services& services) {
  // Assigning a new window destroys any window an earlier start made.
  window = std::make_unique<TFMain>(services, program.fs_path());
  window->show();
}

void ProgramFixture::open(const char* button, const char* screen, const std::function<void(QDialog*)>& act) {
  bool shown = false;
  // The hook must be in place before the click, because the dialog's exec blocks inside the click
  // until the dialog is done.
  when_dialog_shown([&](QDialog* dialog) {
    shown = true;
    if (screen != nullptr) QCOMPARE(dialog->objectName(), QString::fromLatin1(screen));
    act(dialog);
    if (dialog->isVisible()) dialog->done(QDialog::Rejected);  // never leave a test hanging
  });
  click(window.get(), button);
  // Names the button when no dialog appeared during the click.
  QVERIFY2(shown, button);
}

void open_every_screen(TFMain& window, const std::function<void(QDialog*)>& act) {
  // This follows the same pattern as ProgramFixture::open, but `act` may be empty and no screen
  // name is checked.
  const auto open = [&](const QString& what, const std::function<void()>& opening) {
    bool shown = false;
    when_dialog_shown([&](QDialog* dialog) {
      shown = true;
      if (act) act(dialog);
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    opening();
    QVERIFY2(shown, qPrintable(what));
  };
  for (const char* button : {"Btn_New", "Btn_Open", "Btn_Info", "Btn_Opz", "Btn_Prm_Gen", "Btn_COB_Request",
                             "Btn_COB_Setting", "Btn_History"}) {
    open(QString::fromLatin1(button), [&] { click(&window, button); });
  }
  open(QStringLiteral("Ethernet update"), [&] { window.Show_Update_Screen(ImageKind::Bank2); });
  open(QStringLiteral("serial update"), [&] { window.Show_Update_Screen(ImageKind::Bank); });
}

void missing_control(const QObject* parent, const char* name, const std::source_location& where) {
  const QString text = QStringLiteral("no control %1 in %2").arg(QString::fromLatin1(name), parent->objectName());
  // qFail records the failure at the caller's file and line; qFatal then ends the process, so find
  // never hands back a null control.
  QTest::qFail(qPrintable(text), where.file_name(), static_cast<int>(where.line()));
  qFatal("%s", qPrintable(text));
}

void click(QWidget* widget) {
  const bool check_box = qobject_cast<QCheckBox*>(widget) != nullptr;
  // A check box is clicked 6 pixels in and halfway down, at (6, 10) for a 20-pixel-high box; an
  // empty QPoint makes QTest click the middle.
  QTest::mouseClick(widget, Qt::LeftButton, {}, check_box ? QPoint(6, widget->height() / 2) : QPoint());
}

void click(const QObject* parent, const char* name, const std::source_location& where) {
  // The caller's location is passed through, so a missing control is reported at the test's own
  // line.
  click(find<QWidget>(parent, name, where));
}

}  // namespace sw48230::test
