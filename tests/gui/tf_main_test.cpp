/*
 * Exercises the main configurator window against fake services and a temporary program directory.
 * Each test builds a TFMain from fakes.services() and the directory's path, then drives it through
 * widgets found by object name. It checks labels, the update timer, the settings file, and the
 * error boxes and browser calls the fakes record. Settings are read during construction and
 * written when the window closes or Terminate runs, so most tests close the window inside a scope
 * before reading the file. One helper points the process's standard error at a file to capture
 * what the window prints as it closes.
 */
#include "gui/app/tf_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <system_error>

#include "core/i18n/message_table.h"
#include "fakes.h"
#include "gui/app/window_icon.h"
#include "gui/ui/texts.h"
#include "screen_test.h"

using namespace sw48230;
using test::default_text;

namespace {

// Finds a QLabel by object name and returns its text. `where` defaults to the caller's location,
// so a failed lookup is reported at the test line rather than inside this helper.
QString label_text(const TFMain& window, const char* name,
                   const std::source_location& where = std::source_location::current()) {
  return test::find<QLabel>(&window, name, where)->text();
}

// Forwards the caller's location in the same way, so a missing widget is blamed on the test that
// named it.
void click(TFMain& window, const char* name, const std::source_location& where = std::source_location::current()) {
  test::click(&window, name, where);
}

// What `act` writes to standard error, which goes to `file` meanwhile.
QByteArray capture_standard_error(const QString& file, const std::function<void()>& act) {
  // Flushing first keeps bytes buffered earlier out of the capture file; they go to the real
  // standard error.
  std::fflush(stderr);
  // A duplicate of the original descriptor is kept so standard error can be put back once `act`
  // returns.
  const int saved = ::dup(STDERR_FILENO);
  // O_TRUNC empties any earlier capture, so only this call's output is read back.
  const int target = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(target, STDERR_FILENO);
  ::close(target);
  // Whatever `act` writes to descriptor 2 now lands in the file.
  act();
  // A second flush pushes stdio's buffer into the file before the descriptors are swapped back;
  // without it those bytes would reach the terminal instead.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  // The file is read after the restore. If it cannot be opened the result is empty, and a caller's
  // prefix check then fails.
  QFile written(file);
  return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as one test. A slot ending in _data supplies rows to the slot of
// the same name.
class TFMainTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // On an empty program directory, construction creates the three folders and sets the update
  // timer to 60000 ms without starting it. No settings file exists until the close writes one with
  // default values.
  void firstStartCreatesTheFoldersAndClosingWritesTheSettings() {
    test::ProgramDir program;
    test::FakeServices fakes;
    {
      // The window lives in its own scope, so it is closed and destroyed before the settings file
      // is checked below.
      TFMain window(fakes.services(), program.fs_path());
      for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        QVERIFY2(QFileInfo(program.path(folder)).isDir(), folder);
      }
      QCOMPARE(window.windowTitle(), QStringLiteral("Norvane - Configurator SW48230 - CAN / Modbus TCP Master "));
      QCOMPARE(label_text(window, "L_SW_Code"), QStringLiteral("SW48230"));
      QCOMPARE(label_text(window, "L_Name_Conf"), default_text(9));
      QCOMPARE(label_text(window, "L_Name_Conf_L2"), default_text(10));
      QVERIFY(!test::find<QTimer>(&window, "Timer_Update")->isActive());
      QCOMPARE(test::find<QTimer>(&window, "Timer_Update")->interval(), 60000);
      QVERIFY(!QFileInfo::exists(program.path("Velstrom.xml")));
      window.show();
      // close() returns true when the window accepted the close. The settings are written on this
      // path, and the comparison after the scope depends on that.
      QVERIFY(window.close());
    }
    // Exact bytes, with no whitespace between elements: an empty project name, the default address
    // and English, all four flags 0, and empty folder and separator entries.
    QCOMPARE(program.read("Velstrom.xml"),
             QByteArray("<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                        "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                        "<lastlang><language>English</language></lastlang>"
                        "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                        "<lastfolders><csv></csv><record></record></lastfolders>"
                        "<lastcsv><separator></separator></lastcsv></Conf_Settings>"));
    QVERIFY(fakes.boxes.errors.isEmpty());
  }

  // add_open_project stores a project whose folder exists. With internet and update both set to 1,
  // the timer is already running once construction ends.
  void theStoredProjectIsReopenedWhenItsFolderExists() {
    test::ProgramDir program;
    program.add_open_project(
        "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update></lastinternet>");
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    QCOMPARE(label_text(window, "L_Name_Conf"), default_text(11));
    QCOMPARE(label_text(window, "L_Name_Conf_L2"), QStringLiteral("Plant1"));
    QVERIFY(window.state().project_open());
    QVERIFY(test::find<QTimer>(&window, "Timer_Update")->isActive());
  }

  // The stored project has no folder under PROJECTS, so nothing opens and a step that needs a
  // project fails with message 18. The stored name is still written back at close.
  void aVanishedProjectIsNotOpenedButItsNameIsKept() {
    test::ProgramDir program;
    program.write("Velstrom.xml",
                  "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj></Conf_Settings>");
    test::FakeServices fakes;
    {
      TFMain window(fakes.services(), program.fs_path());
      QCOMPARE(label_text(window, "L_Name_Conf"), default_text(9));
      QCOMPARE(label_text(window, "L_Name_Conf_L2"), default_text(10));
      click(window, "Btn_Prm_Gen");
      QCOMPARE(fakes.boxes.errors, QStringList{default_text(18)});
      window.close();
    }
    QVERIFY(program.read("Velstrom.xml").contains("<projectname>Plant1</projectname>"));
  }

  // The program still ends; one line on standard error says what was lost.
  void aStoredNameThatCouldLeadOutsideProjectsOpensNothing_data() {
    // The placeholder is replaced in the test body, because the absolute path depends on the
    // temporary directory made for each row.
    QTest::addColumn<QString>("name");  // "<outside>" stands for an absolute folder outside PROJECTS
    QTest::newRow("absolute") << QStringLiteral("<outside>");
    QTest::newRow("parent") << QStringLiteral("..");
    QTest::newRow("current") << QStringLiteral(".");
    QTest::newRow("up and over") << QStringLiteral("../Outside");
    QTest::newRow("nested") << QStringLiteral("Plant1/inner");
    QTest::newRow("backslash") << QStringLiteral("Plant1\\inner");
    QTest::newRow("refused character") << QStringLiteral("a:b");
    QTest::newRow("trailing blank") << QStringLiteral("Plant1 ");
  }

  // Velstrom.xml can be edited by hand: only a name a project could have
  // been created with is opened, so no folder outside PROJECTS is ever read
  // or written.
  void aStoredNameThatCouldLeadOutsideProjectsOpensNothing() {
    // Each row is a stored name that must be refused before any folder is opened.
    QFETCH(QString, name);
    test::ProgramDir program;
    program.mkpath("Outside");
    // Folders are created for the nested, backslash, colon and trailing-blank names. Each of those
    // rows is therefore refused by the name check, not by a missing folder.
    for (const char* folder : {"PROJECTS/Plant1/inner", "PROJECTS/Plant1\\inner", "PROJECTS/a:b", "PROJECTS/Plant1 "}) {
      program.mkpath(folder);
    }
    // Turns the placeholder into an absolute path to the Outside folder in this row's directory.
    if (name == "<outside>") name = program.path("Outside");
    program.write("Velstrom.xml", "<Conf_Settings><lastproj><projectname>" + name.toUtf8() +
                                      "</projectname></lastproj></Conf_Settings>");
    test::FakeServices fakes;
    {
      TFMain window(fakes.services(), program.fs_path());
      QVERIFY(!window.state().project_open());
      QCOMPARE(label_text(window, "L_Name_Conf"), default_text(9));
      // Both steps must refuse, so QStringList(2, text) expects two copies of message 18.
      for (const char* step : {"Btn_Prm_Gen", "Btn_CreateBin"}) click(window, step);
      QCOMPARE(fakes.boxes.errors, QStringList(2, default_text(18)));
      window.close();
    }
    // No external program was started.
    QVERIFY(fakes.programs.calls.empty());
    // Outside is still empty, so nothing was written through the stored name.
    QCOMPARE(QDir(program.path("Outside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // No bin folder appears at any of the three places a build could have put one.
    QVERIFY(!QFileInfo::exists(program.path("bin")));
    QVERIFY(!QFileInfo::exists(program.path("PROJECTS/bin")));
    QVERIFY(!QFileInfo::exists(program.path("PROJECTS/Plant1/inner/bin")));
  }

  // A folder stands where the settings file should be. Reading it at start falls back to English.
  // The failed write at close is reported as a single line on standard error, and no message box
  // is shown.
  void aSettingsFileThatCannotBeWrittenAtExitIsSaidOnStandardError() {
    test::ProgramDir program;
    // A folder in the file's place can be neither read as settings nor
    // replaced by a file.
    QVERIFY(QDir(program.path()).mkdir("Velstrom.xml"));
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    QCOMPARE(window.state().Language_Name, std::string("English"));
    window.show();
    // Only the close runs inside the capture, so the line checked below comes from writing the
    // settings.
    const QByteArray said = capture_standard_error(program.path("stderr.txt"), [&] { QVERIFY(window.close()); });
    QVERIFY(!window.isVisible());
    // One line: what was lost, in which file, and the system's reason.
    const QString line = QString::fromUtf8(said);
    // Expected prefix: message 495, a space, the file's native path, then ": ".
    const QString lost = default_text(495) + " " + program.native("Velstrom.xml") + ": ";
    QVERIFY2(line.startsWith(lost) && line.endsWith('\n') && line.count('\n') == 1, qPrintable(line));
    // test::folder_in_place_reasons holds the system reasons accepted for this setup. trimmed()
    // removes the line's newline before the lookup.
    QVERIFY2(test::folder_in_place_reasons().contains(line.mid(lost.size()).trimmed()), qPrintable(line));
    QVERIFY(fakes.boxes.warnings.isEmpty());
    QVERIFY(QFileInfo(program.path("Velstrom.xml")).isDir());
    // The capture file is the only file, hidden ones included, so the failed save left no
    // temporary file behind.
    QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stderr.txt"});
  }

  // Same blocked settings file, but here the save follows OK in the options. It produces exactly
  // one warning box, and the main window stays visible.
  void settingsThatCannotBeWrittenAfterTheOptionsAreShown() {
    test::ProgramDir program;
    QVERIFY(QDir(program.path()).mkdir("Velstrom.xml"));
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    bool shown = false;
    // when_dialog_shown registers a callback for the next dialog shown. Because `shown` is checked
    // after the click returns, the callback runs while that click is still in progress.
    test::when_dialog_shown([&](QDialog* options) {
      shown = true;
      QCOMPARE(options->objectName(), QStringLiteral("TFSoftOptions"));
      QTest::mouseClick(test::find<QPushButton>(options, "Btn_OK"), Qt::LeftButton);
    });
    click(window, "Btn_Opz");
    QVERIFY(shown);
    // What was lost, in which file, and why.
    QCOMPARE(fakes.boxes.warnings.size(), 1);
    const QString& warning = fakes.boxes.warnings[0];
    const QString lost = default_text(495) + " " + program.native("Velstrom.xml") + ": ";
    QVERIFY2(warning.startsWith(lost), qPrintable(warning));
    // Unlike the standard-error line, the box text carries no trailing newline, so the reason is
    // compared untrimmed.
    QVERIFY2(test::folder_in_place_reasons().contains(warning.mid(lost.size())), qPrintable(warning));
    QVERIFY(window.isVisible());
  }

  // With no project open, each of the four steps shows the same error box and starts no program.
  void everyStepNeedingAProjectAnswersWithMessage18() {
    test::ProgramDir program;
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    const char* steps[] = {"Btn_Prm_Gen", "Btn_COB_Request", "Btn_COB_Setting", "Btn_CreateBin"};
    for (const char* step : steps) click(window, step);
    // std::size(steps) is 4, so four identical English texts are expected.
    QCOMPARE(fakes.boxes.errors, QStringList(std::size(steps), QStringLiteral("Error! Project not Valid")));
    QVERIFY(fakes.programs.calls.empty());
  }

  // The settings name Deutsch, whose file supplies STR0, STR10, STR12, STR15 and STR253 in CRLF
  // lines. Texts the file lacks keep their defaults, as the check on L_Step_1 shows.
  void captionsAndHintsComeFromTheLanguageFile() {
    test::ProgramDir program;
    program.mkpath("LANGUAGE");
    program.write("LANGUAGE/Deutsch.lng",
                  "STR0 = Anfang\r\nSTR15 = Neue Konfiguration\r\nSTR253 = Neue Konfiguration anlegen\r\n"
                  "STR12 = Information (de)\r\nSTR10 = Schritt 1 benutzen\r\n");
    program.write("Velstrom.xml", "<C><lastlang><language>Deutsch</language></lastlang></C>");
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    QCOMPARE(label_text(window, "L_Begin"), QStringLiteral("Anfang"));
    QCOMPARE(label_text(window, "L_Name_Conf_L2"), QStringLiteral("Schritt 1 benutzen"));
    auto* create = test::find<QPushButton>(&window, "Btn_New");
    QCOMPARE(create->text(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(create->toolTip(), QStringLiteral("Neue Konfiguration anlegen"));
    auto* info = test::find<QPushButton>(&window, "Btn_Info");
    QCOMPARE(info->toolTip(), QStringLiteral("Information (de)"));
    QCOMPARE(info->accessibleName(), QStringLiteral("Information (de)"));
    QCOMPARE(label_text(window, "L_Step_1"), default_text(1));
    // isVisibleTo(&window) judges visibility relative to the window, which is never shown here.
    QVERIFY(!test::find<QLabel>(&window, "L_Step_6")->isVisibleTo(&window));
    QVERIFY(test::find<QLabel>(&window, "L_Step_5")->isVisibleTo(&window));
  }

  // Every screen is opened with a project open, so all dialogs exist as children. Any button, line
  // edit or list widget with an empty accessible name is listed as "window/object".
  void everyControlHasAnAccessibleName() {
    test::ProgramFixture f;
    f.program.add_open_project();
    f.start();
    test::open_every_screen(*f.window);
    QStringList unnamed;
    for (QWidget* widget : f.window->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                           qobject_cast<QListWidget*>(widget);
      if (control && widget->accessibleName().isEmpty()) {
        unnamed.append(widget->window()->objectName() + "/" + widget->objectName());
      }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
  }

  // Each size is built into the program as the installed icon's picture of
  // that size, not another size scaled.
  void theWindowIconHoldsTheInstalledPictureOfEachSize() {
    // The icon comes straight from window_icon(), with no window involved.
    const QIcon icon = window_icon();
    QList<QSize> sizes;
    for (const int size : Window_Icon_Sizes) sizes.append(QSize(size, size));
    // The available sizes must be square and appear in the same order as Window_Icon_Sizes.
    QCOMPARE(icon.availableSizes(), sizes);
    for (const int size : Window_Icon_Sizes) {
      // The macro gives the folder of installed icons, which holds one NxN subfolder per size.
      const QImage installed(QStringLiteral(SW48230_PACKAGING_ICONS "/%1x%1/com.norvane.sw48230.png").arg(size));
      QVERIFY(!installed.isNull());
      const QImage built_in = icon.pixmap(size).toImage();
      QCOMPARE(built_in.size(), installed.size());
      // A pixmap keeps its colours premultiplied by their opacity.
      constexpr QImage::Format drawn = QImage::Format_ARGB32_Premultiplied;
      // Both images are converted to one format, so the pixel comparison does not depend on how
      // each was stored.
      QCOMPARE(built_in.convertToFormat(drawn), installed.convertToFormat(drawn));
    }
  }

  // A size between two pictures is drawn from the larger one; none is
  // blown up beyond its largest picture.
  void theWindowIconFitsTheSizeAskedWithoutGrowing_data() {
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("given");
    // One row per case: 48 is a picture's own size, 20 is drawn from a larger picture, 40×30 gives
    // 30×30 because the icon stays square, and 300 stops at the 64×64 picture.
    QTest::newRow("a picture's size") << QSize(48, 48) << QSize(48, 48);
    QTest::newRow("between pictures") << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("not square") << QSize(40, 30) << QSize(30, 30);
    QTest::newRow("beyond the largest") << QSize(300, 300) << QSize(64, 64);
  }
  void theWindowIconFitsTheSizeAskedWithoutGrowing() {
    QFETCH(QSize, asked);
    QFETCH(QSize, given);
    const QIcon icon = window_icon();
    QCOMPARE(icon.actualSize(asked), given);
    const QPixmap drawn = icon.pixmap(asked);
    QCOMPARE(drawn.size(), given);
    // An image made only of gray shades, such as a fully transparent one, would pass the size
    // checks; this rejects it.
    QVERIFY(!drawn.toImage().allGray());  // the picture, not an empty one
  }

  // Clicking the maker label opens one browser address ending in the home page path with the
  // program code. The About box's two clickable items then add two more.
  void theMakersAddressOpensTheHomePage() {
    test::ProgramDir program;
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    QTest::mouseClick(test::find<QLabel>(&window, "L_Norvane"), Qt::LeftButton);
    QCOMPARE(fakes.browser.urls.size(), 1);
    QVERIFY(fakes.browser.urls[0].endsWith("/HOME/default.asp?frompg=SW48230"));

    test::when_dialog_shown([](QDialog* about) {
      QCOMPARE(about->objectName(), QStringLiteral("TFAbout"));
      // The About box shows the version and the manual code as label texts.
      QCOMPARE(test::find<QLabel>(about, "Label10")->text(), QStringLiteral("2.007"));
      QCOMPARE(test::find<QLabel>(about, "Label12")->text(), QStringLiteral("MN48230"));
      QTest::mouseClick(test::find<QLabel>(about, "Label4"), Qt::LeftButton);
      QTest::mouseClick(test::find<QLabel>(about, "Image2"), Qt::LeftButton);
      test::find<QPushButton>(about, "Btn_OK")->click();
    });
    click(window, "Btn_Info");
    // Three addresses: one from the main window's label and two from the About box.
    QCOMPARE(fakes.browser.urls.size(), 3);
    // The third address is the one from Image2 and must equal the one the main label opened.
    QCOMPARE(fakes.browser.urls[2], fakes.browser.urls[0]);
  }

  // A start shows the main window alone; a screen is made when first opened
  // and the same one serves every later opening.
  void screensAreMadeAtTheirFirstOpeningAndKept() {
    test::ProgramFixture f;
    f.program.add_open_project();
    f.start();
    // Right after start, no dialog exists as a child of the window.
    QCOMPARE(f.window->findChildren<QDialog*>(), QList<QDialog*>());

    QStringList made;
    test::open_every_screen(*f.window, [&](QDialog* screen) { made.append(screen->objectName()); });
    // Names are expected in the order open_every_screen first opens each screen.
    QCOMPARE(made, (QStringList{"TFNew_Project", "TFOpenConf", "TFAbout", "TFSoftOptions", "TFParGen", "TFCOBRequest",
                                "TFCOBSetting", "TFHistory", "TFBootTCP", "TFBootSer"}));
    // Only direct children are counted. Equal counts mean each first opening made exactly one
    // dialog parented to the main window.
    const QList<QDialog*> screens = f.window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(screens.size(), made.size());
    test::open_every_screen(*f.window);
    // A second round finds the same pointers in the same order, so screens are reused and never
    // rebuilt.
    QCOMPARE(f.window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly), screens);
  }

  // The rows cover whether the New Project screen exists and whether it is open when Terminate is
  // called.
  void terminationCancelsTheOpenDialogAndSavesTheSettings_data() {
    QTest::addColumn<int>("opened");  // times the screen was opened and closed before
    QTest::addColumn<bool>("open");   // whether it is open when the program is ended
    QTest::newRow("no screen made") << 0 << false;
    QTest::newRow("screen open") << 0 << true;
    QTest::newRow("screen made and closed") << 1 << false;
    QTest::newRow("screen reopened") << 1 << true;
  }
  void terminationCancelsTheOpenDialogAndSavesTheSettings() {
    QFETCH(int, opened);
    QFETCH(bool, open);
    test::ProgramDir program;
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    for (int i = 0; i < opened; ++i) {
      // Rejecting closes the screen at once, so each earlier opening leaves it made but hidden.
      test::when_dialog_shown([](QDialog* dialog) { dialog->reject(); });
      click(window, "Btn_New");
    }
    if (open) {
      bool dialog_seen = false;
      test::when_dialog_shown([&](QDialog*) {
        dialog_seen = true;
        // Terminate runs while the screen is open inside the click. It must still close the
        // screen, hide the window and write the settings.
        window.Terminate();
      });
      click(window, "Btn_New");
      QVERIFY(dialog_seen);
    } else {
      window.Terminate();
    }
    QVERIFY(!window.isVisible());
    // No dialog child is left visible.
    for (const QDialog* dialog : window.findChildren<QDialog*>()) QVERIFY(!dialog->isVisible());
    QVERIFY(QFileInfo::exists(program.path("Velstrom.xml")));
    // Terminate also leaves no project open.
    QVERIFY(!window.state().project_open());
  }
};

QTEST_MAIN(TFMainTest)
#include "tf_main_test.moc"
