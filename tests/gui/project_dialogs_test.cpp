/*
 * Qt Test cases that drive the main window's New and Open project dialogs against a throwaway
 * program folder and fake services. Each case builds its own ProgramDir with a PROJECTS tree,
 * constructs TFMain over it and shows it. It then calls run_dialog, which registers a handler for
 * the next dialog shown before clicking the step-1 button, so the checks run while the dialog is
 * up. Results are checked on disk, in the window's labels and project state, and in the error
 * texts the fakes collect instead of showing boxes.
 */
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <system_error>

#include "core/common/paths.h"
#include "core/project/project.h"
#include "fakes.h"
#include "gui/app/tf_main.h"
#include "screen_test.h"

using namespace sw48230;

namespace {

// Reads the current text of the QLabel with object name `name` among the window's children, for
// the checks of the opened-project labels.
QString label_text(const TFMain& window, const char* name) { return test::find<QLabel>(&window, name)->text(); }

// Opens a step-1 dialog of the main window and lets `act` drive it.
void run_dialog(TFMain& window, const char* button, std::function<void(QDialog*)> act) {
  // Set only by the handler, so a button that opens no dialog fails the test at the QVERIFY below
  // instead of passing silently.
  bool shown = false;
  // Registered before the click so it is already in place when the dialog appears during the
  // click; `act` clicks or keys the dialog closed itself.
  test::when_dialog_shown([&](QDialog* dialog) {
    shown = true;
    act(dialog);
  });
  test::click(&window, button);
  // QVERIFY in a helper returns from the helper only; the failure is still recorded against the
  // running test.
  QVERIFY(shown);
}

// Collects the text of every row of ListBox1 in display order; an empty list gives an empty
// QStringList, as the stale-folder case checks.
QStringList list_items(QDialog* dialog) {
  QStringList items;
  auto* list = test::find<QListWidget>(dialog, "ListBox1");
  for (int row = 0; row < list->count(); ++row) items.append(list->item(row)->text());
  return items;
}

using test::click;

}  // namespace

// Each slot is one test case and builds its own folder, fakes and window, so nothing carries over
// from case to case.
class ProjectDialogsTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  void creatingAProjectMakesItActiveAtOnce() {
    test::ProgramDir program;
    // An existing project beside the new one, so the checks show that the newly made project, and
    // not merely the only one, becomes active.
    program.mkpath("PROJECTS/Plant0");
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    run_dialog(window, "Btn_New", [](QDialog* dialog) {
      auto* name = test::find<QLineEdit>(dialog, "E_New_Proj");
      QVERIFY(name->text().isEmpty());
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Create New Configuration"));
      QTest::keyClicks(name, "Plant1");
      QTest::keyClick(name, Qt::Key_Return);  // Enter acts as OK
    });
    // Creation makes the project folder with its bin subfolder, and the next check shows that
    // nothing else is written yet.
    QVERIFY(QFileInfo(program.path("PROJECTS/Plant1/bin")).isDir());
    QCOMPARE(QDir(program.path("PROJECTS/Plant1")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"bin"});
    QCOMPARE(label_text(window, "L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(label_text(window, "L_Name_Conf_L2"), QStringLiteral("Plant1"));
    QCOMPARE(window.state().Project_Name, std::string("Plant1"));
    // The parameter file path is derived from the state's project folder and compared in native
    // separators, e.g. PROJECTS\Plant1\ParGen.xml on Windows.
    QCOMPARE(QString::fromStdString(path_to_utf8(ParGen_Path(window.state().Project_Dir))),
             program.native("PROJECTS/Plant1/ParGen.xml"));
    QVERIFY(fakes.boxes.errors.isEmpty());

    // The dialog keeps nothing between uses.
    run_dialog(window, "Btn_New", [](QDialog* dialog) {
      QVERIFY(test::find<QLineEdit>(dialog, "E_New_Proj")->text().isEmpty());
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(window.state().Project_Name, std::string("Plant1"));
  }

  // Each of the four names is refused in turn without closing the dialog; the error texts arrive
  // in the same order.
  void refusedNamesKeepTheDialogOpenForCorrection() {
    test::ProgramDir program;
    // Lower-case on disk: "Plant1" is refused as already existing, so the name clash is found
    // ignoring case.
    program.mkpath("PROJECTS/plant1");
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    run_dialog(window, "Btn_New", [&](QDialog* dialog) {
      auto* name = test::find<QLineEdit>(dialog, "E_New_Proj");
      for (const char* text : {"", "Plant1", "../escape", "a:b"}) {
        name->setText(QString::fromLatin1(text));
        click(dialog, "Btn_OK");
        QVERIFY(dialog->isVisible());
      }
      // The refused text stays in the field for the user to correct.
      QCOMPARE(name->text(), QStringLiteral("a:b"));
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(fakes.boxes.errors,
             (QStringList{"Error! Name Project is not valid",
                          "Error! Name project is not valid because directory already exists",
                          "Error! The project name is not valid: it begins with a dot, and a project so named would be "
                          "hidden",
                          "Error! The project name is not valid: a folder name cannot hold the character \":\""}));
    QVERIFY(!window.state().project_open());
    QCOMPARE(QDir(program.path("PROJECTS")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"plant1"});
    // "../escape" must not create anything outside PROJECTS.
    QVERIFY(!QFileInfo::exists(program.path("escape")));
  }

  // The name is not at fault when the folder cannot be made: the user sees
  // which folder and why, not "name not valid".
  void aProjectsFolderThatCannotBeCreatedIsNamedWithTheReason() {
    test::ProgramDir program;
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    // rmdir succeeds only on an empty folder; a plain file then takes the name PROJECTS, so making
    // PROJECTS/Plant1 fails with EEXIST.
    QVERIFY(QDir(program.path()).rmdir("PROJECTS"));
    QFile blocker(program.path("PROJECTS"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    run_dialog(window, "Btn_New", [](QDialog* dialog) {
      QTest::keyClicks(test::find<QLineEdit>(dialog, "E_New_Proj"), "Plant1");
      click(dialog, "Btn_OK");
      QVERIFY(dialog->isVisible());
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(fakes.boxes.errors.size(), 1);
    const QString& error = fakes.boxes.errors[0];
    // The single error must hold the default text of that message number, the native path of
    // PROJECTS and the system's EEXIST message.
    for (const QString& part : {test::default_text(496), program.native("PROJECTS"),
                                QString::fromStdString(std::generic_category().message(EEXIST))}) {
      QVERIFY2(error.contains(part), qPrintable(part + " not in: " + error));
    }
    QVERIFY(!window.state().project_open());
  }

  void openingPreselectsTheActiveProjectIgnoringCase() {
    test::ProgramDir program;
    // Only non-hidden folders are listed, sorted ignoring case: alpha, beta, PLANT1; file.txt and
    // .hidden are left out.
    for (const char* name : {"beta", "PLANT1", "alpha", ".hidden"}) program.mkpath(QString("PROJECTS/") + name);
    program.write("PROJECTS/file.txt", "");
    // The saved last project is Plant1, which resolves to the PLANT1 folder only where names
    // ignore case.
    program.write("Velstrom.xml", "<C><lastproj><projectname>Plant1</projectname></lastproj></C>");
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    // A file system that ignores case (Windows) opens PLANT1 for Plant1; a
    // case-sensitive one opens nothing.
    const bool names_ignore_case = QFileInfo::exists(program.path("PROJECTS/Plant1"));
    QCOMPARE(window.state().project_open(), names_ignore_case);

    // The open project is preselected, found ignoring case; with none open,
    // the first entry.
    run_dialog(window, "Btn_Open", [&](QDialog* dialog) {
      QCOMPARE(list_items(dialog), (QStringList{"alpha", "beta", "PLANT1"}));
      QCOMPARE(test::find<QListWidget>(dialog, "ListBox1")->currentRow(), names_ignore_case ? 2 : 0);
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(window.state().project_open(), names_ignore_case);

    run_dialog(window, "Btn_Open", [](QDialog* dialog) {
      auto* list = test::find<QListWidget>(dialog, "ListBox1");
      // Clicks the centre of the third row, PLANT1, so OK opens it under its on-disk spelling.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
      click(dialog, "Btn_OK");
    });
    QCOMPARE(window.state().Project_Name, std::string("PLANT1"));
    QCOMPARE(label_text(window, "L_Name_Conf_L2"), QStringLiteral("PLANT1"));

    // Now PLANT1 is active and is preselected again.
    run_dialog(window, "Btn_Open", [](QDialog* dialog) {
      QCOMPARE(test::find<QListWidget>(dialog, "ListBox1")->currentRow(), 2);
      click(dialog, "Btn_OK");
    });
    QCOMPARE(window.state().Project_Name, std::string("PLANT1"));
    QVERIFY(fakes.boxes.errors.isEmpty());
  }

  void okWithAnEmptyListActsAsCancel() {
    test::ProgramDir program;
    program.mkpath("PROJECTS/Plant1");
    test::FakeServices fakes;
    TFMain window(fakes.services(), program.fs_path());
    window.show();
    // With Plant1 the only entry and preselected, OK leaves Plant1 the active project.
    run_dialog(window, "Btn_Open", [](QDialog* dialog) { click(dialog, "Btn_OK"); });
    QCOMPARE(window.state().Project_Name, std::string("Plant1"));

    // The folder vanishes outside the program: the stale name is not handed on.
    QDir(program.path("PROJECTS/Plant1")).removeRecursively();
    // The list is now empty; OK must change neither the state nor the label.
    run_dialog(window, "Btn_Open", [](QDialog* dialog) {
      QVERIFY(list_items(dialog).isEmpty());
      click(dialog, "Btn_OK");
    });
    QCOMPARE(window.state().Project_Name, std::string("Plant1"));
    QCOMPARE(label_text(window, "L_Name_Conf_L2"), QStringLiteral("Plant1"));
  }
};

QTEST_MAIN(ProjectDialogsTest)
#include "project_dialogs_test.moc"
