/*
 * Drives the project history screen through the real main window, with faked services and a test
 * clock, and checks what it lists, shows, restores and refuses. Fixture opens project Plant1 with
 * a ParGen.xml whose address ends in 10, and starts the window on its own clock, so the test sets
 * the time each save is stamped with. Saves go through the settings screen or straight through
 * Save_Table, Save_Settings and Save_Keeping_History. Rows are read back as "time|file|summary"
 * strings. The fake message boxes record questions, scripted answers and errors, so each test can
 * check what the user was asked and told.
 */
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <future>
#include <thread>

#include "core/common/atomic_file.h"
#include "core/project/history_messages.h"
#include "core/project/project.h"
#include "core/project/project_history.h"
#include "core/project/project_lock.h"
#include "core/tables/request_table.h"
#include "core/tables/table_kind.h"
#include "screen_test.h"
#include "support/temp_dir.h"
#include "update_fixture.h"

using namespace sw48230;
using test::click;
using test::default_text;
using test::find;

namespace {

// ParGen.xml as the settings screen writes it for a dip-switch device whose
// address ends in `ip4`.
QByteArray pargen_text(const char* ip4) {
  // Only the placeholder matches "IP4", because the tag names spell TCP_IP_4 with an underscore,
  // so replace leaves them alone; pargen_text("20") thus yields the address 192.168.0.20.
  return QByteArray(
             "<GeneralParameter><Device_Type>1</Device_Type><CAN_Baud>7</CAN_Baud><CAN_Type>0</CAN_Type>"
             "<TCP_IP_1>192</TCP_IP_1><TCP_IP_2>168</TCP_IP_2><TCP_IP_3>0</TCP_IP_3><TCP_IP_4>IP4</TCP_IP_4>"
             "<TCP_SUB_1>255</TCP_SUB_1><TCP_SUB_2>255</TCP_SUB_2><TCP_SUB_3>255</TCP_SUB_3>"
             "<TCP_SUB_4>0</TCP_SUB_4><TCP_GAT_1>192</TCP_GAT_1><TCP_GAT_2>168</TCP_GAT_2>"
             "<TCP_GAT_3>0</TCP_GAT_3><TCP_GAT_4>1</TCP_GAT_4><En_GAT>0</En_GAT><Port>502</Port>"
             "<Time_Out>1000</Time_Out><Dis_Sock>0</Dis_Sock></GeneralParameter>"
             "<!--SW_VERSION = 2.007-->")
      .replace("IP4", ip4);
}

// The project Plant1 open on a clock of the test's.
struct Fixture : test::ProgramFixture {
  Fixture() {
    program.add_open_project();
    // Written before start, so the window finds address 10 when it loads the project and the first
    // save has a previous file to keep.
    program.write(QStringLiteral("PROJECTS/Plant1/ParGen.xml"), pargen_text("10"));
    // Every service comes from the fakes except the clock, which is swapped for the fixture's own,
    // so tests move time between saves.
    const Services services = fakes.services();
    start(Services{services.boxes, services.programs, services.browser, services.http, services.serial_ports,
                   services.echo, clock, services.prober, services.files});
  }

  // Read from the window's state, so it is only valid after start has opened the project.
  std::filesystem::path project_dir() const { return window->state().Project_Dir; }
  QByteArray read(const char* file) const { return program.read(QStringLiteral("PROJECTS/Plant1/") + file); }

  // Saves the settings screen at `time` with the address ending in `ip4`.
  void save_settings(WallTime time, const char* ip4) {
    clock.time = time;
    save_settings(ip4);
  }
  // The same at the time the clock shows.
  void save_settings(const char* ip4) {
    // selectAll makes the typed digits replace the last octet rather than append to it. The final
    // check fails the test whenever OK leaves the dialog open, as it does when the save is refused
    // (see the lock test below).
    open("Btn_Prm_Gen", "TFParGen", [&](QDialog* dialog) {
      auto* field = find<QLineEdit>(dialog, "E_IP4_Modbus_TCP_Master");
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, ip4);
      click(dialog, "Btn_OK");
      QVERIFY(!dialog->isVisible());
    });
  }

  void open_history(const std::function<void(QDialog*)>& act) { open("Btn_History", "TFHistory", act); }

  // The time every save made through the window is stamped with; tests set it before each save or
  // restore.
  test::WallClock clock;
};

// The list as the user reads it: a row per version, its columns joined by "|".
QStringList rows(QDialog* dialog) {
  // Column 0 is the time, 1 the file and 2 the summary, as the header checks below confirm; an
  // empty list yields an empty QStringList.
  auto* list = find<QTreeWidget>(dialog, "LV_History");
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    texts.append(item->text(0) + "|" + item->text(1) + "|" + item->text(2));
  }
  return texts;
}

void click_row(QDialog* dialog, int row) {
  auto* list = find<QTreeWidget>(dialog, "LV_History");
  // Clicks the row's centre in the viewport, so selection goes through the widget's own mouse
  // handling; an invalid rectangle fails the check before any click.
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  QVERIFY(rect.isValid());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QString detail(QDialog* dialog) { return find<QPlainTextEdit>(dialog, "M_Detail")->toPlainText(); }

// Nine o'clock on the given day, in the same local text the time column uses, so expected rows can
// be built from day numbers.
QString time_text(int day) { return test::local_time_text(test::day_at_nine(day)); }

// A table of one read request that the image build takes, at `address`.
RequestTable read_requests(const char* address) {
  // Only row 1 is filled, and the address is the only cell callers vary. Two saves with "4" then
  // "5" therefore differ in just Address, which gives the "1 changed (Address)" summary expected
  // later.
  RequestTable table;
  table.cell(1, Col_Enable) = "Y";
  table.cell(1, Col_COB) = "0x181";
  table.cell(1, Col_CAN_Type) = CAN_Type_11_Bits;
  table.cell(1, Col_IP) = "10.0.0.5";
  table.cell(1, Col_Port) = "502";
  table.cell(1, Col_ID_Modbus) = "1";
  table.cell(1, Col_Type) = "Holding Register";
  table.cell(1, Col_Address) = address;
  table.cell(1, Col_NPoint) = "1";
  table.cell(1, Col_Poll_Time) = "100";
  table.cell(1, Col_Max_Error) = "3";
  table.cell(1, Col_Swap) = "N";
  return table;
}

// Opens the project `name` through step 1's dialog.
void open_project(test::ProgramFixture& f, const char* name) {
  // Selects the project by exact name, and requires exactly one match so a near name cannot be
  // picked by accident.
  f.open("Btn_Open", "TFOpenConf", [&](QDialog* dialog) {
    auto* list = find<QListWidget>(dialog, "ListBox1");
    const QList<QListWidgetItem*> items = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    click(dialog, "Btn_OK");
  });
  QCOMPARE(f.window->state().Project_Name, std::string(name));
}

}  // namespace

class TFHistoryTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  void theButtonNeedsAnOpenProject_data() {
    QTest::addColumn<QByteArray>("settings");  // Velstrom.xml; none when empty
    QTest::addColumn<bool>("folder");          // PROJECTS/Plant1 exists
    QTest::addColumn<bool>("enabled");
    const QByteArray plant1 = "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj></Conf_Settings>";
    // No settings file and no folder: nothing can be open, so the button is off.
    QTest::newRow("first start") << QByteArray() << false << false;
    QTest::newRow("no project named") << QByteArray("<Conf_Settings/>") << true << false;
    QTest::newRow("project open") << plant1 << true << true;
    // The settings name Plant1 but its folder is missing, so the button stays off even though a
    // project is named.
    QTest::newRow("project folder gone") << plant1 << false << false;
  }
  void theButtonNeedsAnOpenProject() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, folder);
    QFETCH(bool, enabled);
    test::ProgramFixture f;
    // An empty row value means the settings file is not written at all, not written empty.
    if (!settings.isEmpty()) f.program.write(QStringLiteral("Velstrom.xml"), settings);
    // Making the bin subfolder also creates PROJECTS/Plant1 itself, which is what the folder
    // column stands for.
    if (folder) f.program.mkpath(QStringLiteral("PROJECTS/Plant1/bin"));
    f.start();
    auto* button = find<QPushButton>(f.window.get(), "Btn_History");
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->text(), default_text(648));
    QCOMPARE(button->toolTip(), default_text(649));
    // Only an enabled button can open the screen; a project with no saves shows the empty label.
    if (enabled) {
      f.open("Btn_History", "TFHistory", [](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), default_text(650));
        QVERIFY(find<QLabel>(dialog, "L_Empty")->isVisible());
      });
    }
  }

  // The screen lists the versions of the project open when it is shown.
  void theHistoryShownIsThatOfTheProjectOpen() {
    test::ProgramFixture f;
    // Plant1 has a current file ending in 20 and one earlier version ending in 10, but no settings
    // name it, so nothing is open at start.
    f.program.write(QStringLiteral("PROJECTS/Plant1/ParGen.xml"), pargen_text("20"));
    f.program.write(QStringLiteral("PROJECTS/Plant1/history/20260314T090000.000Z_ParGen.xml"), pargen_text("10"));
    f.start();
    QVERIFY(!find<QPushButton>(f.window.get(), "Btn_History")->isEnabled());

    // Creating Plant2 opens it, which is what enables the history button.
    f.open("Btn_New", "TFNew_Project", [](QDialog* dialog) {
      auto* name = find<QLineEdit>(dialog, "E_New_Proj");
      QTest::keyClicks(name, "Plant2");
      QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(find<QPushButton>(f.window.get(), "Btn_History")->isEnabled());
    f.open("Btn_History", "TFHistory", [](QDialog* dialog) {
      QVERIFY(find<QLabel>(dialog, "L_Empty")->isVisible());
      QCOMPARE(rows(dialog), QStringList());
    });

    open_project(f, "Plant1");
    // Plant1's list holds its current file and its one version; the version's summary compares it
    // (10) with the file that followed it (20).
    f.open("Btn_History", "TFHistory", [](QDialog* dialog) {
      QVERIFY(!find<QLabel>(dialog, "L_Empty")->isVisible());
      QCOMPARE(rows(dialog), (QStringList{time_text(0) + "|ParGen.xml|" + default_text(Msg_History_Current),
                                          time_text(0) + "|ParGen.xml|IP address 192.168.0.10 \u2192 192.168.0.20"}));
    });
    // Nothing of Plant1's is left over.
    open_project(f, "Plant2");
    // Switching back to Plant2 must clear both the rows and the detail pane left from Plant1.
    f.open("Btn_History", "TFHistory", [](QDialog* dialog) {
      QVERIFY(find<QLabel>(dialog, "L_Empty")->isVisible());
      QCOMPARE(rows(dialog), QStringList());
      QVERIFY(detail(dialog).isEmpty());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // Each confirmed save that changes a file keeps the file as it was; each
  // version says what the save after it changed in the image.
  void savesAreListedNewestFirstWithWhatTheyChanged() {
    Fixture f;
    // Day 0 changes 10 to 20, so the file ending in 10 is kept as a version.
    f.save_settings(test::day_at_nine(0), "20");
    // Saved as it is: nothing to keep.
    f.clock.time = test::day_at_nine(1);
    // OK with nothing changed is expected to keep nothing, so no day-1 row appears below.
    f.open("Btn_Prm_Gen", "TFParGen", [](QDialog* dialog) { click(dialog, "Btn_OK"); });
    f.save_settings(test::day_at_nine(2), "30");
    // A falsy result means the save succeeded. Only the day-4 save of var.xml appears as a version
    // in the expected list; the day-3 save has no row.
    QVERIFY(!Save_Table(f.project_dir(), Read_Requests(), read_requests("4"), test::day_at_nine(3)));
    QVERIFY(!Save_Table(f.project_dir(), Read_Requests(), read_requests("5"), test::day_at_nine(4)));
    QCOMPARE(f.read("ParGen.xml"), pargen_text("30"));

    f.open_history([](QDialog* dialog) {
      auto* list = find<QTreeWidget>(dialog, "LV_History");
      QCOMPARE(list->headerItem()->text(0), default_text(651));
      QCOMPARE(list->headerItem()->text(1), default_text(652));
      QCOMPARE(list->headerItem()->text(2), default_text(653));
      const QString current = default_text(Msg_History_Current);
      // The current files head the list, each at the time of its file's latest save (ParGen at day
      // 2, var.xml at day 4), then the versions newest first. Each version's summary says what the
      // save at its time changed.
      QCOMPARE(rows(dialog),
               (QStringList{
                   time_text(2) + "|ParGen.xml|" + current,
                   time_text(4) + "|var.xml|" + current,
                   time_text(4) + "|var.xml|Rows: 0 added, 0 removed, 1 changed (Address); image: 0 added, 0 removed, "
                                  "1 changed, 0 moved",
                   time_text(2) + "|ParGen.xml|IP address 192.168.0.20 \u2192 192.168.0.30",
                   time_text(0) + "|ParGen.xml|IP address 192.168.0.10 \u2192 192.168.0.20",
               }));
      QVERIFY(!find<QLabel>(dialog, "L_Empty")->isVisible());
      QVERIFY(find<QPushButton>(dialog, "Btn_Restore")->isEnabled());
      // The newest save is selected and shown in full.
      QCOMPARE(list->currentItem(), list->topLevelItem(2));
      QCOMPARE(detail(dialog), QStringLiteral("var.xml:\n  Row 1 changed: Address 4 \u2192 5\n\nImage:\n"
                                              "Read requests:\n  Cob-ID 385 (0x181) changed: Address 4 \u2192 5\n"
                                              "Requests unchanged: 0\n"));
      // Row 4 is the oldest, the day-0 save; Up then moves to row 3, the day-2 save, and the
      // detail follows the selection.
      click_row(dialog, 4);
      QCOMPARE(list->currentItem(), list->topLevelItem(4));
      QCOMPARE(detail(dialog),
               QStringLiteral("Settings:\n  IP address 192.168.0.10 \u2192 192.168.0.20\nRequests unchanged: 1\n"));
      QTest::keyClick(list, Qt::Key_Up);
      QCOMPARE(detail(dialog),
               QStringLiteral("Settings:\n  IP address 192.168.0.20 \u2192 192.168.0.30\nRequests unchanged: 1\n"));
      // A current file has no save to undo.
      click_row(dialog, 1);
      // Row 1 is var.xml's current file; its detail is just the current-file text.
      QVERIFY(!find<QPushButton>(dialog, "Btn_Restore")->isEnabled());
      QCOMPARE(detail(dialog), current);
      // Down moves onto row 2, a real version, which enables Restore again.
      QTest::keyClick(list, Qt::Key_Down);
      QVERIFY(find<QPushButton>(dialog, "Btn_Restore")->isEnabled());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A restore can itself be undone: the file it replaces joins the list.
  void restoreAsksAndBringsTheVersionBack() {
    Fixture f;
    f.save_settings(test::day_at_nine(0), "20");
    f.save_settings(test::day_at_nine(1), "30");
    f.open_history([&](QDialog* dialog) {
      const QStringList before = rows(dialog);
      // One current row plus the two versions from the saves above.
      QCOMPARE(before.size(), 3);
      // Row 2 is the day-0 version, which holds the file ending in 10.
      click_row(dialog, 2);
      // The scripted answer declines the confirmation, so the restore must leave both the file and
      // the list as they were.
      f.fakes.boxes.answers = {false};
      click(dialog, "Btn_Restore");
      // The question names the file and the time of the save being undone.
      QCOMPARE(f.fakes.boxes.questions, QStringList{default_text(657).arg("ParGen.xml", time_text(0))});
      QCOMPARE(f.read("ParGen.xml"), pargen_text("30"));
      QCOMPARE(rows(dialog), before);

      // The restore is a save of its own, stamped with this time.
      f.clock.time = test::day_at_nine(5);
      f.fakes.boxes.answers = {true};
      click(dialog, "Btn_Restore");
      QCOMPARE(f.fakes.boxes.questions.size(), 2);
      QCOMPARE(f.read("ParGen.xml"), pargen_text("10"));
      // The restore is said as one, with the save it undid.
      const QString restored = QStringLiteral("Restored the version from before the save of %1; ");
      // The file the restore replaced (30) is now a day-5 version, whose summary cites the undone
      // day-0 save and then 30 → 10.
      QCOMPARE(rows(dialog),
               (QStringList{time_text(5) + "|ParGen.xml|" + default_text(Msg_History_Current),
                            time_text(5) + "|ParGen.xml|" + restored.arg(time_text(0)) +
                                "IP address 192.168.0.30 \u2192 192.168.0.10",
                            time_text(1) + "|ParGen.xml|IP address 192.168.0.20 \u2192 192.168.0.30",
                            time_text(0) + "|ParGen.xml|IP address 192.168.0.10 \u2192 192.168.0.20"}));

      // Back to the file the restore replaced.
      f.clock.time = test::day_at_nine(6);
      f.fakes.boxes.answers = {true};
      // Row 1 is now the day-5 version holding 30, so restoring it brings 30 back and adds a fifth
      // row, stamped day 6.
      click_row(dialog, 1);
      click(dialog, "Btn_Restore");
      QCOMPARE(f.fakes.boxes.questions.last(), default_text(657).arg("ParGen.xml", time_text(5)));
      QCOMPARE(f.read("ParGen.xml"), pargen_text("30"));
      QCOMPARE(rows(dialog).size(), 5);
      QCOMPARE(rows(dialog)[1], time_text(6) + "|ParGen.xml|" + restored.arg(time_text(5)) +
                                    "IP address 192.168.0.10 \u2192 192.168.0.30");
      // The screen stays open after a restore, so several can be made in turn.
      QVERIFY(dialog->isVisible());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    // The settings screen reads the restored file.
    f.open("Btn_Prm_Gen", "TFParGen", [](QDialog* dialog) {
      QCOMPARE(find<QLineEdit>(dialog, "E_IP4_Modbus_TCP_Master")->text(), QStringLiteral("30"));
    });
  }

  void aRestoreThatFailsIsShownAndChangesNothing_data() {
    QTest::addColumn<QString>("blocked");  // what the test takes away after the list is shown
    QTest::addColumn<QString>("named");    // the file the error names
    QTest::newRow("current file is a folder") << QStringLiteral("folder") << QStringLiteral("ParGen.xml");
    // The path where the single day-0 save's version is expected, relative to the project folder.
    QTest::newRow("version removed meanwhile")
        << QStringLiteral("version") << QStringLiteral("history/000001_20260314T090000.000Z_ParGen.xml");
  }
  void aRestoreThatFailsIsShownAndChangesNothing() {
    QFETCH(QString, blocked);
    QFETCH(QString, named);
    Fixture f;
    f.save_settings(test::day_at_nine(0), "20");
    const QString project = QStringLiteral("PROJECTS/Plant1/");
    f.open_history([&](QDialog* dialog) {
      QCOMPARE(rows(dialog).size(), 2);  // the current file, the save
      // The current file is swapped for a folder of the same name, so writing over it must fail.
      if (blocked == QStringLiteral("folder")) {
        QVERIFY(QFile::remove(f.program.path(project + "ParGen.xml")));
        f.program.mkpath(project + "ParGen.xml");
      } else {
        // The version is deleted after the list was read, so the screen still offers it.
        QVERIFY(QFile::remove(f.program.path(project + named)));
      }
      f.clock.time = test::day_at_nine(1);
      f.fakes.boxes.answers = {true};
      click(dialog, "Btn_Restore");
      // One error box, headed by the fixed text and the native path of the file that could not be
      // used.
      QCOMPARE(f.fakes.boxes.errors.size(), 1);
      const QString& error = f.fakes.boxes.errors[0];
      QVERIFY2(error.startsWith(default_text(660) + " " + f.program.native(project + named) + ": "), qPrintable(error));
      QVERIFY(dialog->isVisible());
      // The list is read again: a version that has gone is no longer offered.
      QCOMPARE(rows(dialog).size(), blocked == QStringLiteral("folder") ? 2 : 0);
    });
    // The folder is still a folder afterwards, and otherwise the file still ends in 20, so a
    // failed restore writes nothing.
    QCOMPARE(QFileInfo(f.program.path(project + "ParGen.xml")).isDir(), blocked == QStringLiteral("folder"));
    if (blocked != QStringLiteral("folder")) QCOMPARE(f.read("ParGen.xml"), pargen_text("20"));
  }

  void withoutVersionsTheListIsEmpty_data() {
    QTest::addColumn<QStringList>("files");    // in the history folder
    QTest::addColumn<QStringList>("folders");  // in the history folder
    QTest::addColumn<QStringList>("note");     // the lines under the list's heading
    QTest::newRow("no history folder") << QStringList() << QStringList() << QStringList();
    // One empty folder name makes mkpath create the history folder itself, with nothing in it.
    QTest::newRow("empty history folder") << QStringList() << QStringList{QString()} << QStringList();
    // The expected note lists the skipped entries in byte order of their names, so '-' sorts
    // before '_' and uppercase before lowercase.
    QTest::newRow("entries that are no versions")
        << QStringList{"notes.txt", "20260314T090000.000Z_bank.bin", "20261314T090000.000Z_ParGen.xml",
                       "20260314T090000.000Z-ParGen.xml", "ParGen.xml"}
        << QStringList{"20260314T090000.000Z_var.xml"}
        << QStringList{"20260314T090000.000Z-ParGen.xml: " + default_text(Msg_History_Skip_Name),
                       "20260314T090000.000Z_bank.bin: " + default_text(Msg_History_Skip_Name),
                       "20260314T090000.000Z_var.xml: " + default_text(Msg_History_Skip_Folder),
                       "20261314T090000.000Z_ParGen.xml: " + default_text(Msg_History_Skip_Name), "ParGen.xml: " + default_text(Msg_History_Skip_Name),
                       "notes.txt: " + default_text(Msg_History_Skip_Name)};
  }
  void withoutVersionsTheListIsEmpty() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, note);
    Fixture f;
    const QString history = QStringLiteral("PROJECTS/Plant1/history/");
    // Each file gets valid settings content, so any entry left out is refused for its name, not
    // for what it holds.
    for (const QString& file : files) f.program.write(history + file, pargen_text("99"));
    for (const QString& folder : folders) f.program.mkpath(history + folder);
    f.open_history([&](QDialog* dialog) {
      auto* empty = find<QLabel>(dialog, "L_Empty");
      QVERIFY(empty->isVisible());
      QCOMPARE(empty->text(), default_text(658));
      QCOMPARE(rows(dialog), QStringList());
      QVERIFY(detail(dialog).isEmpty());
      QVERIFY(!find<QPushButton>(dialog, "Btn_Restore")->isEnabled());
      auto* left_out = find<QLabel>(dialog, "L_Left_Out");
      // The left-out label shows only when something was skipped; its text is the heading line
      // followed by one line per entry.
      QCOMPARE(left_out->isVisible(), !note.isEmpty());
      if (!note.isEmpty()) QCOMPARE(left_out->text(), (QStringList{default_text(Msg_History_Left_Out)} + note).join(QLatin1Char('\n')));
      // With no version to select, focus rests on Close, so Return closes the screen.
      QCOMPARE(dialog->focusWidget(), find(dialog, "Btn_Close"));
      // Enter takes the default button.
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(f.fakes.boxes.questions.isEmpty());
    // Nothing was asked and the current file is untouched.
    QCOMPARE(f.read("ParGen.xml"), pargen_text("10"));
  }

  // A version that ParGen.xml's reader refuses is listed all the same, as
  // one that cannot be compared, but not restored: the box says what the
  // reader found.
  void aVersionThatCannotBeReadIsListedButNotRestored_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray("<GeneralParameter><Device_Type>1");
    QTest::newRow("empty") << QByteArray();
    // The explicit length of 16 keeps the embedded zero bytes, which a plain C string would cut
    // off.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  }
  void aVersionThatCannotBeReadIsListedButNotRestored() {
    QFETCH(QByteArray, content);
    Fixture f;
    const QString version = QStringLiteral("PROJECTS/Plant1/history/20260314T090000.000Z_ParGen.xml");
    f.program.write(version, content);
    f.open_history([&](QDialog* dialog) {
      const QStringList listed = rows(dialog);
      QCOMPARE(listed.size(), 2);
      QCOMPARE(listed[0], time_text(0) + "|ParGen.xml|" + default_text(Msg_History_Current));
      // Only the text before the placeholder is fixed; what follows is the reader's message, which
      // varies with the content.
      const QString prefix = time_text(0) + "|ParGen.xml|" + default_text(659).section(QStringLiteral("%1"), 0, 0);
      QVERIFY2(listed[1].startsWith(prefix), qPrintable(listed[1]));
      // For an unreadable version, the detail pane shows the same text as its summary column.
      QCOMPARE(detail(dialog), listed[1].section(QLatin1Char('|'), 2));
      f.fakes.boxes.answers = {true};
      click(dialog, "Btn_Restore");
      QCOMPARE(f.fakes.boxes.errors.size(), 1);
      const QString& error = f.fakes.boxes.errors[0];
      // The error names the file kind and the version's native path, followed by what the reader
      // reported.
      const QString heading = default_text(Msg_History_Not_Loadable).arg(QStringLiteral("ParGen.xml")) + " " + f.program.native(version);
      QVERIFY2(error.startsWith(heading + ": "), qPrintable(error));
      // A refused restore leaves the list unchanged, and the current file keeps its original
      // content.
      QCOMPARE(rows(dialog), listed);
    });
    QCOMPARE(f.read("ParGen.xml"), pargen_text("10"));
  }

  // A symbolic link, a folder or a file not named as a version are left
  // out of the list, and named under it with why.
  void entriesLeftOutAreNamedUnderTheList() {
    Fixture f;
    // One real save, so the list has a version while the other entries are skipped.
    f.save_settings(test::day_at_nine(0), "20");
    const QString history = QStringLiteral("PROJECTS/Plant1/history/");
    // The link target lies outside the project, so following the link would read foreign content.
    f.program.write(QStringLiteral("elsewhere.xml"), pargen_text("66"));
    QStringList note{default_text(Msg_History_Left_Out)};
#ifndef _WIN32
    std::filesystem::create_symlink(f.program.fs_path() / "elsewhere.xml",
                                    f.program.fs_path() / "PROJECTS/Plant1/history/000005_20260315T090000.000Z_ParGen.xml");
    note.append("000005_20260315T090000.000Z_ParGen.xml: " + default_text(Msg_History_Skip_Link));
#endif
    f.program.mkpath(history + "000006_20260315T090000.000Z_ParGen.xml");
    note.append("000006_20260315T090000.000Z_ParGen.xml: " + default_text(Msg_History_Skip_Folder));
    // A version name with a suffix after it does not count as a version.
    f.program.write(history + "000006_20260315T090000.000Z_ParGen.xml.tmp77", pargen_text("77"));
    note.append("000006_20260315T090000.000Z_ParGen.xml.tmp77: " + default_text(Msg_History_Skip_Name));
    f.open_history([&](QDialog* dialog) {
      QCOMPARE(rows(dialog), (QStringList{time_text(0) + "|ParGen.xml|" + default_text(Msg_History_Current),
                                          time_text(0) + "|ParGen.xml|IP address 192.168.0.10 \u2192 192.168.0.20"}));
      auto* left_out = find<QLabel>(dialog, "L_Left_Out");
      QVERIFY(left_out->isVisible());
      QCOMPARE(left_out->text(), note.join(QLatin1Char('\n')));
      // A real version exists, so the empty label is hidden even though entries were skipped.
      QVERIFY(find<QLabel>(dialog, "L_Empty")->isHidden());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // After the clock was set back, below the stamps of the versions before:
  // each save is still listed newest, at the time it was saved, and what it
  // replaced is kept.
  void aSaveAfterTheClockWasSetBackIsListedNewest() {
    Fixture f;
    // Fifty versions saved while the clock was a year ahead.
    f.clock.time = test::day_at_nine(365);
    const std::filesystem::path pargen = ParGen_Path(f.project_dir());
    // Each pass reloads the file and changes Time_Out, so every save differs from the one before
    // and keeps a version, one minute apart.
    for (int i = 1; i <= static_cast<int>(History_Limit); ++i) {
      Result<CommSettings> settings = Load_Comm_Settings(Read_ParGen_File(pargen));
      QVERIFY(settings);
      settings->Time_Out = std::to_string(1000 + i);
      QVERIFY(!Save_Settings(f.project_dir(), *settings, f.clock.time + std::chrono::minutes(i)));
    }
    // The last year-ahead file, which the first save after the clock goes back replaces.
    const QByteArray replaced = f.read("ParGen.xml");
    f.clock.set_back(std::chrono::days(365));
    f.save_settings("20");
    f.save_settings("30");
    f.open_history([&](QDialog* dialog) {
      const QStringList listed = rows(dialog);
      // History_Limit + 2 saves each kept a version, yet the list holds the current row plus
      // History_Limit versions, so the count stays capped.
      QCOMPARE(listed.size(), static_cast<int>(History_Limit) + 1);
      QCOMPARE(listed[0], time_text(0) + "|ParGen.xml|" + default_text(Msg_History_Current));
      QCOMPARE(listed[1], time_text(0) + "|ParGen.xml|IP address 192.168.0.20 \u2192 192.168.0.30");
      // The first save after the clock went back is shown at its own time, day 0, above the
      // year-ahead versions whose stamps are later.
      QVERIFY2(listed[2].startsWith(time_text(0) + "|ParGen.xml|"), qPrintable(listed[2]));
      QVERIFY2(listed[3].startsWith(test::local_time_text(test::day_at_nine(365) + std::chrono::minutes(50)) + "|"),
               qPrintable(listed[3]));
    });
    // The second-to-last entry of List_History holds the file that first day-0 save replaced, so
    // the two day-0 versions come last despite their smaller stamps.
    const std::vector<HistoryVersion> versions = List_History(f.project_dir());
    QCOMPARE(test::read_file(History_Path(f.project_dir()) / versions[versions.size() - 2].id),
             replaced.toStdString());
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // Another program saving the project (sw48230-cli import) holds its lock:
  // OK waits for it, then keeps what that program saved.
  void aSaveWaitsForAnotherProgramSaving() {
    Fixture f;
    const std::filesystem::path dir = f.project_dir();
    // Fulfilled from inside the other thread's save, once it holds the project lock.
    std::promise<void> locked;
    std::atomic<bool> clicking{false};
    // Stands in for a second program. It holds the lock until the window's save has started, then
    // writes 55.
    std::thread other([&] {
      const auto failure =
          Save_Keeping_History(dir, ParGen_File_Name, pargen_text("55").toStdString(), test::day_at_nine(1), [&] {
            locked.set_value();
            while (!clicking) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Long enough for a save that did not wait to be over.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return write_file_atomically(ParGen_Path(dir), pargen_text("55").toStdString());
          });
      // A failure here is only a warning; the content checks after join show whether it happened.
      if (failure) qWarning("the other program's save failed");
    });
    // The window's save must start only after the lock is held, or it would not have to wait.
    locked.get_future().wait();
    clicking = true;
    // This save blocks on the lock, then reads 55 as the file it replaces, as the middle row below
    // shows.
    f.save_settings(test::day_at_nine(2), "20");
    other.join();

    QCOMPARE(f.read("ParGen.xml"), pargen_text("20"));
    f.open_history([&](QDialog* dialog) {
      QCOMPARE(rows(dialog), (QStringList{time_text(2) + "|ParGen.xml|" + default_text(Msg_History_Current),
                                          time_text(2) + "|ParGen.xml|IP address 192.168.0.55 \u2192 192.168.0.20",
                                          time_text(1) + "|ParGen.xml|IP address 192.168.0.10 \u2192 192.168.0.55"}));
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A program that keeps the lock (it hangs while saving): OK gives up
  // after the wait and says so; the screen stays open with its values.
  void aSaveGivesUpOnAProgramThatKeepsTheLock() {
    Fixture f;
    // Held until the test ends, so every attempt to lock the project during it fails.
    const Result<ProjectLock> held = Lock_Project(f.project_dir());
    QVERIFY(held);
    f.clock.time = test::day_at_nine(1);
    f.open("Btn_Prm_Gen", "TFParGen", [&](QDialog* dialog) {
      auto* field = find<QLineEdit>(dialog, "E_IP4_Modbus_TCP_Master");
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, "20");
      click(dialog, "Btn_OK");
      // A refused save leaves the dialog open with the typed value, so the user can retry or
      // cancel.
      QVERIFY(dialog->isVisible());
      QCOMPARE(f.fakes.boxes.errors.size(), 1);
      QVERIFY2(f.fakes.boxes.errors[0].contains(default_text(Msg_Project_Busy) + " " + f.program.native("PROJECTS/Plant1")),
               qPrintable(f.fakes.boxes.errors[0]));
      QCOMPARE(field->text(), QStringLiteral("20"));
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(f.read("ParGen.xml"), pargen_text("10"));
    // The refused save kept no version.
    QVERIFY(List_History(f.project_dir()).empty());
  }

  // Tab goes from the list to the detail and the buttons; Down picks an
  // older version, Space on Restore asks for it.
  void aVersionIsRestoredFromTheKeyboard() {
    Fixture f;
    f.save_settings(test::day_at_nine(0), "20");
    f.save_settings(test::day_at_nine(1), "30");
    f.open_history([&](QDialog* dialog) {
      // Keys only reach widgets once the window is active.
      dialog->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      auto* list = find<QTreeWidget>(dialog, "LV_History");
      QCOMPARE(dialog->focusWidget(), list);
      // The newest save is row 1 here; Down selects row 2, the day-0 version.
      QTest::keyClick(list, Qt::Key_Down);
      QCOMPARE(list->currentItem(), list->topLevelItem(2));
      QStringList chain;
      // Four Tabs must go round every control and back to the list without changing the selection.
      for (int step = 0; step < 4; ++step) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        chain.append(dialog->focusWidget()->objectName());
      }
      QCOMPARE(chain, (QStringList{"M_Detail", "Btn_Restore", "Btn_Close", "LV_History"}));
      QCOMPARE(list->currentItem(), list->topLevelItem(2));
      // Two Tabs from the list reach Restore, and Space presses it.
      QTest::keyClick(list, Qt::Key_Tab);
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
      f.fakes.boxes.answers = {true};
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
      QCOMPARE(f.fakes.boxes.questions, QStringList{default_text(657).arg("ParGen.xml", time_text(0))});
    });
    // The restore from the keyboard took effect: the file ends in 10 again.
    QCOMPARE(f.read("ParGen.xml"), pargen_text("10"));
  }

  void escapeAndTheCloseBoxClose_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close box");
    QTest::newRow("Close") << QStringLiteral("button");
  }
  void escapeAndTheCloseBoxClose() {
    QFETCH(QString, how);
    Fixture f;
    f.save_settings(test::day_at_nine(0), "20");
    f.open_history([&](QDialog* dialog) {
      QCOMPARE(rows(dialog).size(), 2);
      if (how == QStringLiteral("escape")) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
      } else if (how == QStringLiteral("close box")) {
        // close() returns true only when the dialog accepted the close event.
        QVERIFY(dialog->close());
      } else {
        click(dialog, "Btn_Close");
      }
      QVERIFY(!dialog->isVisible());
    });
    // None of the three ways asks anything or changes the file, and the main window stays open.
    QVERIFY(f.fakes.boxes.questions.isEmpty());
    QCOMPARE(f.read("ParGen.xml"), pargen_text("20"));
    QVERIFY(f.window->isVisible());
  }
};

// Qt Test creates the application and runs each private slot as a test; each _data slot feeds the
// test of the same name, one row per run.
QTEST_MAIN(TFHistoryTest)
#include "tf_history_test.moc"
