// The files the user picks for Record... and Export... on the request
// screens: what they refuse and why, the screen's own question before a
// file is replaced, where a record is proposed, and a record that fails.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "core/app/output_messages.h"
#include "core/app/user_output.h"
#include "core/common/paths.h"
#include "core/i18n/message_table.h"
#include "gui/app/tf_main.h"
#include "gui/ui/texts.h"
#include "request_screen_fixture.h"
#include "screen_test.h"
#include "support/modbus_test_server.h"
#include "support/output_targets.h"
#include "support/small_tmpfs.h"

using namespace sw48230;
using test::click;
using test::find;
using test::Fixture;

namespace {

namespace fs = std::filesystem;

// A project whose read table holds one row at `port`, polled every 100 ms.
void write_project(Fixture& f, int port) {
  f.write("PROJECTS/Plant1/ParGen.xml",
          "<GeneralParameter><Device_Type>1</Device_Type><Time_Out>2000</Time_Out></GeneralParameter>");
  f.write("PROJECTS/Plant1/var.xml",
          "<R><row Enable=\"Y\" COB=\"256\" CAN_Type=\"CAN 2.0A (11 bits)\" IP_Add_B1=\"127\" IP_Add_B2=\"0\" "
          "IP_Add_B3=\"0\" IP_Add_B4=\"1\" Port=\"" +
              QByteArray::number(port) +
              "\" ID_Modbus=\"1\" Type=\"2\" Address_Word=\"10\" Quantity=\"1\" PollTime=\"100\" MaxError=\"0\" "
              "Swap=\"N\" Mnemonic=\"\"/></R>");
}

QString native(const fs::path& path) { return QString::fromStdString(path_to_utf8(path)); }

bool watching(QDialog* dialog) { return find<QPushButton>(dialog, "Btn_Stop")->isVisible(); }

}  // namespace

class RequestOutputScreenTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // A file the program manages, a link, a FIFO, a device, a folder... is
  // refused with its reason, and nothing is written or started. During a
  // watch, a record and an export of the plot refuse the same outputs, and
  // the watch goes on unrecorded.
  void refusedOutputsSayWhy_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("watch_first");
    QTest::newRow("Record") << QByteArray("Btn_Record") << false;
    QTest::newRow("Export") << QByteArray("Btn_Export") << false;
    QTest::newRow("Record during a watch") << QByteArray("Btn_Record") << true;
    QTest::newRow("Plot export") << QByteArray("Btn_Plot_Export") << true;
  }

  void refusedOutputsSayWhy() {
    QFETCH(QByteArray, button);
    QFETCH(bool, watch_first);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, server.port());
    const QTemporaryDir dir;
    const test::OutputTargets targets(dir.path().toStdString());
    QCOMPARE(targets.problems(), std::vector<std::string>{});
    QStringList expected;
    for (const test::OutputTarget& target : targets.all()) f.fakes.files.paths.push_back(native(target.path));
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      if (watch_first) {
        click(dialog, "Btn_Watch");
        // Export… is laid out beside the plot once the plot shows.
        auto* pressed = find<QPushButton>(dialog, button.constData());
        QTRY_VERIFY(pressed->width() >= pressed->sizeHint().width() &&
                    pressed->height() >= pressed->sizeHint().height());
      }
      for (const test::OutputTarget& target : targets.all()) {
        click(dialog, button.constData());
        QVERIFY2(watching(dialog) == watch_first, target.name.c_str());
        QCOMPARE(find<QPushButton>(dialog, "Btn_Record")->text(), QStringLiteral("Record…"));
        // An existing file is asked about, and No keeps it.
        if (!Is_Existing_Output(target.refused)) {
          expected.append(failure_text(English_Messages(), target.refused, target.path));
        }
        QCOMPARE(targets.changes(target), std::vector<std::string>{});
      }
      if (watch_first) click(dialog, "Btn_Stop");
    });
    QCOMPARE(f.fakes.boxes.errors, expected);
    QCOMPARE(f.fakes.boxes.questions.size(), 1);
    if (watch_first) return;
    QTest::qWait(300);
    QVERIFY(server.functions_received().empty());
  }

  // Save dialogs ask nothing themselves: the screen asks in the user's
  // language, and only Yes replaces the file, by a new one.
  void anExistingFileIsReplacedOnlyAfterYes_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("yes");
    for (const char* button : {"Btn_Record", "Btn_Export"}) {
      QTest::addRow("%s, No", button) << QByteArray(button) << false;
      QTest::addRow("%s, Yes", button) << QByteArray(button) << true;
    }
  }

  void anExistingFileIsReplacedOnlyAfterYes() {
    QFETCH(QByteArray, button);
    QFETCH(bool, yes);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, server.port());
    f.write("out.csv", "old");
    const QString file = f.program.path("out.csv");
    fs::create_hard_link(f.program.fs_path() / "out.csv", f.program.fs_path() / "kept.csv");
    f.fakes.files.paths = {file};
    f.fakes.boxes.answers = {yes};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      click(dialog, button.constData());
      QCOMPARE(watching(dialog), yes && button == "Btn_Record");
      if (watching(dialog)) click(dialog, "Btn_Stop");
    });
    QCOMPARE(f.fakes.boxes.questions,
             QStringList{QDir::toNativeSeparators(file) + "\nThe file exists already. Replace it?"});
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    const QByteArray content = f.read("out.csv");
    if (yes) {
      QVERIFY2(content.startsWith(button == "Btn_Record" ? "\xEF\xBB\xBF" "time,table,row" : "\xEF\xBB\xBF" "Enable,COB"),
               content.constData());
    } else {
      QCOMPARE(content, QByteArray("old"));
    }
    QCOMPARE(f.read("kept.csv"), QByteArray("old"));
  }

  // Record... proposes a new file in the project's records folder, named by
  // the time, and never the name of a record already there.
  void aRecordIsProposedAsANewFileInRecords() {
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, server.port());
    const WallTime at{std::chrono::milliseconds(1'797'000'000'042)};
    f.fakes.clock.wall = at;
    std::string stamp = Local_Time_Text(at);
    stamp.erase(std::remove_if(stamp.begin(), stamp.end(), [](char c) { return c == '-' || c == ':'; }), stamp.end());
    std::replace(stamp.begin(), stamp.end(), ' ', '-');
    const QString first = f.program.native("PROJECTS/Plant1/records/var-watch-" + QString::fromStdString(stamp));
    f.fakes.files.paths = {first + ".csv"};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      click(dialog, "Btn_Record");
      QVERIFY(watching(dialog));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Record");  // cancelled
    });
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{2});
    QCOMPARE(f.fakes.files.calls[0].start, first + ".csv");
    QCOMPARE(f.fakes.files.calls[1].start, first + "-2.csv");
    QVERIFY(f.read("PROJECTS/Plant1/records/var-watch-" + QString::fromStdString(stamp) + ".csv")
                .startsWith("\xEF\xBB\xBFtime,table,row"));
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // Each kind of file dialog opens where the last one of its kind ended, in
  // this run and the next; once that folder is gone it opens where it
  // always did.
  void eachKindOfDialogOpensWhereTheLastEnded() {
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, server.port());
    const QTemporaryDir elsewhere;
    const fs::path exports = fs::path(elsewhere.path().toStdString()) / "exports";
    const fs::path records = fs::path(elsewhere.path().toStdString()) / "records";
    fs::create_directories(exports);
    fs::create_directories(records);
    const auto folder_of = [](const QString& start) { return QFileInfo(start).absolutePath(); };
    const auto as_start = [](const fs::path& folder) { return QFileInfo(native(folder / "x")).absolutePath(); };
    const fs::path plant = f.program.fs_path() / "PROJECTS" / "Plant1";
    const QString project_records = as_start(plant / "records");

    f.fakes.files.paths = {native(exports / "table.csv"), QString(), native(records / "watch.csv"), QString()};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      click(dialog, "Btn_Export");
      click(dialog, "Btn_Import");  // cancelled
      click(dialog, "Btn_Record");
      QVERIFY(watching(dialog));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Record");  // cancelled
    });
    f.open("Btn_COB_Setting", [&](QDialog* dialog, QTableView*) { click(dialog, "Btn_Import"); });
    QVERIFY2(f.fakes.boxes.errors.isEmpty(), qPrintable(f.fakes.boxes.errors.join('\n')));
    QVERIFY(fs::is_regular_file(exports / "table.csv"));
    const std::vector<test::FakeFileDialogs::Call>& calls = f.fakes.files.calls;
    QCOMPARE(calls.size(), std::size_t{5});
    QCOMPARE(calls[0].start, native(plant / "var.csv"));
    QCOMPARE(calls[1].start, native(exports / "var.csv"));
    QCOMPARE(folder_of(calls[2].start), project_records);
    QCOMPARE(folder_of(calls[3].start), as_start(records));
    QVERIFY(QFileInfo(calls[3].start).fileName().startsWith("var-watch-"));
    QCOMPARE(calls[4].start, native(exports / "var2.csv"));  // both tables share the folder

    // The next run reads the folders from the settings.
    QVERIFY(f.window->close());
    f.start();
    f.fakes.files.calls.clear();
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      click(dialog, "Btn_Import");
      click(dialog, "Btn_Record");
      fs::remove_all(exports);
      fs::remove_all(records);
      click(dialog, "Btn_Import");
      click(dialog, "Btn_Record");
    });
    QCOMPARE(calls.size(), std::size_t{4});
    QCOMPARE(calls[0].start, native(exports / "var.csv"));
    QCOMPARE(folder_of(calls[1].start), as_start(records));
    QCOMPARE(calls[2].start, native(plant / "var.csv"));
    QCOMPARE(folder_of(calls[3].start), project_records);
  }

#ifndef _WIN32
  // A record that fails mid-run ends the recording, not the watch, and
  // says the system's reason, here a full disk; a record started on the
  // full disk during the watch says why and the watch goes on.
  void aFailingRecordSaysWhy() {
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, server.port());
    f.program.mkpath("disk");
    const fs::path disk = f.program.fs_path() / "disk";
    test::SmallTmpfs tmpfs(disk, 64 * 1024);
    if (!tmpfs.error().empty()) QSKIP(tmpfs.error().c_str());
    const fs::path record = disk / "watch.csv";
    const fs::path next = disk / "next.csv";
    f.fakes.files.paths = {native(record), native(next)};
    const QString full = QString::fromStdString(std::make_error_code(std::errc::no_space_on_device).message());
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      auto* record_button = find<QPushButton>(dialog, "Btn_Record");
      click(dialog, "Btn_Record");
      QVERIFY(watching(dialog));
      QCOMPARE(record_button->text(), QStringLiteral("Stop recording"));
      QTRY_VERIFY(QFileInfo(native(record)).size() > 60);
      tmpfs.fill();
      QTRY_VERIFY_WITH_TIMEOUT(f.fakes.boxes.errors.size() == 1, 30000);
      QVERIFY(watching(dialog));
      QCOMPARE(record_button->text(), QStringLiteral("Record…"));
      QVERIFY(!find<QWidget>(dialog, "L_Record_File")->isVisible());

      click(dialog, "Btn_Record");
      QCOMPARE(f.fakes.boxes.errors.size(), 2);
      QVERIFY(watching(dialog));
      QCOMPARE(record_button->text(), QStringLiteral("Record…"));
      click(dialog, "Btn_Stop");
    });
    QCOMPARE(f.fakes.boxes.errors.first(), native(record) + "\nThe record cannot be written.\n" + full +
                                                "\nThe recording has ended; the watch goes on.");
    QVERIFY2(f.fakes.boxes.errors.last().startsWith(native(next) + "\n") && f.fakes.boxes.errors.last().endsWith(full),
             qPrintable(f.fakes.boxes.errors.last()));
    QVERIFY(!fs::exists(next));
  }
#endif
};

QTEST_MAIN(RequestOutputScreenTest)
#include "request_output_screen_test.moc"
