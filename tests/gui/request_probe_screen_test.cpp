// The Test button of the request screens against real Modbus TCP servers on
// 127.0.0.1.

#include <QBrush>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/commsettings/comm_settings.h"
#include "gui/tables/request_table_model.h"
#include "request_screen_fixture.h"
#include "screen_test.h"
#include "support/modbus_test_server.h"
#include "support/scripted_modbus_server.h"

using namespace sw48230;
using test::at;
using test::cell;
using test::click;
using test::find;
using test::Fixture;
using test::set_cell;

namespace {

// Column 9 is the one this file edits as a row's quantity; the first test proves it, because the
// saved table then holds Quantity="2".
constexpr int Col_Result = RequestTableModel::Col_Result;
constexpr int Col_Quantity = 9;

// By default a row reads one register at address 2 of unit 1 and is enabled; each test overrides
// fields with designated initializers, always at least the port.
struct Row {
  int port = 0;
  int unit = 1;
  int address = 2;
  int quantity = 1;
  bool enabled = true;
};

// A row as the screens save it; `registers` is the type of holding
// registers in the table of `step`, which both read with function 3.
QByteArray row_element(const QByteArray& step, int cob, const Row& row) {
  const QByteArray type = step == "Btn_COB_Request" ? "2" : "1";
  return "<row Enable=\"" + QByteArray(row.enabled ? "Y" : "N") + "\" COB=\"" + QByteArray::number(cob) +
         "\" CAN_Type=\"CAN 2.0A (11 bits)\" IP_Add_B1=\"127\" IP_Add_B2=\"0\" IP_Add_B3=\"0\" IP_Add_B4=\"1\" "
         "Port=\"" +
         QByteArray::number(row.port) + "\" ID_Modbus=\"" + QByteArray::number(row.unit) + "\" Type=\"" + type +
         "\" Address_Word=\"" + QByteArray::number(row.address) + "\" Quantity=\"" + QByteArray::number(row.quantity) +
         "\" PollTime=\"100\" MaxError=\"0\" Swap=\"N\" Mnemonic=\"\"/>";
}

// A dip-switch project whose table of `step` holds `rows` from Cob-ID 256 on.
void write_project(Fixture& f, const QByteArray& step, const std::vector<Row>& rows, const char* time_out = "2000") {
  // Time_Out is written as text, in milliseconds: "2000" by default, and "60000" where a test
  // needs a request that would otherwise wait a minute.
  CommSettings settings;
  settings.Device_Type = Device_Type_Dip_Switch;
  settings.Time_Out = time_out;
  f.write("PROJECTS/Plant1/ParGen.xml", QByteArray::fromStdString(ParGen_Document(settings)));
  QByteArray document = "<R>";
  // Rows get consecutive Cob-IDs, so rows[0] is 256 and rows[1] is 257.
  for (std::size_t i = 0; i < rows.size(); ++i) document += row_element(step, 256 + static_cast<int>(i), rows[i]);
  // The file name must be the one the screen of `step` loads; tests that read the table back make
  // the same choice.
  f.write(step == "Btn_COB_Request" ? "PROJECTS/Plant1/var.xml" : "PROJECTS/Plant1/var2.xml", document + "</R>");
}

// Rows are counted from 1, as everywhere in these tests; a row that has no answer gives an empty
// string.
QString result(QTableView* view, int row) { return at(view, row, Col_Result).data().toString(); }

// The default argument is evaluated where button is called, so find reports a failure at the
// test's line rather than here.
QPushButton* button(QDialog* dialog, const char* name,
                    const std::source_location& where = std::source_location::current()) {
  return find<QPushButton>(dialog, name, where);
}

// Every cell of the table's own columns.
QStringList content(QTableView* view) {
  // Always 20 rows, filled or not, and only the columns before Result, so an answer in the Result
  // column never counts as a change to the table.
  QStringList cells;
  for (int row = 1; row <= 20; ++row) {
    for (int col = 0; col < Col_Result; ++col) cells.append(cell(view, row, col));
  }
  return cells;
}

void click_cell(QTableView* view, int row, int col, Qt::KeyboardModifiers keys = {}) {
  // Clicks the centre of the cell; passing Qt::ControlModifier adds the row to the selection
  // instead of replacing it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, view->visualRect(at(view, row, col)).center());
}

QString scope(QDialog* dialog) { return find<QLabel>(dialog, "L_Test_Scope")->text(); }
QString summary(QDialog* dialog) { return find<QLabel>(dialog, "L_Test_Summary")->text(); }

// The last value of each row's answer, for rows 1 to `rows`; empty where
// no answer shows.
QStringList last_values(QTableView* view, int rows) {
  QStringList values;
  // Takes the last space-separated word, e.g. "ok 3 ms: 65535 300" gives "300"; an empty result
  // gives an empty string.
  for (int row = 1; row <= rows; ++row) values.append(result(view, row).section(QLatin1Char(' '), -1));
  return values;
}

// The whole answer can be read in the grid as it stands, without scrolling.
void expect_in_view(QTableView* view, int row) {
  // The Result column must start inside the viewport and end before its right edge, i.e. lie fully
  // visible without scrolling.
  const int x = view->columnViewportPosition(Col_Result);
  const int width = view->columnWidth(Col_Result);
  QVERIFY(!view->isColumnHidden(Col_Result));
  QVERIFY2(x >= 0 && x + width <= view->viewport()->width(),
           qPrintable(QStringLiteral("at %1, %2 wide").arg(x).arg(width)));
  // Leaves room for the cell's text padding: if the style reports a focus-frame margin of 1,
  // margins is 2 * (1 + 1) = 4 pixels.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  QVERIFY2(view->fontMetrics().horizontalAdvance(result(view, row)) + margins <= width, qPrintable(result(view, row)));
}

// Stands for a probe that cannot be cut off, such as a connection the
// system is still making: it returns once the test lets it, or after a few
// seconds, so that a window waiting for it fails the test instead of
// hanging it.
class StubbornProber final : public Prober {
 public:
  // The requests are ignored and an empty list comes back once hold returns, so a window that
  // still showed what run reports would show nothing.
  std::vector<ProbeResult> run(const std::vector<ProbeRequest>&, const ProbeOptions&, ProbeStop&,
                               const ProbeProgress&) override {
    hold();
    return {};
  }
  void watch(const std::vector<WatchedRequest>&, const WatchOptions&, ProbeStop&, const WatchReport&) override {
    hold();
  }
  // inside is set before taking the lock so the test can see the probe is waiting; wait_for with
  // the predicate returns at release or after 5 s, whichever comes first.
  void hold() {
    inside = true;
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, std::chrono::seconds(5), [this] { return let_go_; });
    inside = false;
  }
  // let_go_ is set under the lock before notifying, so a hold that is just starting cannot miss
  // it; it is never reset, so any later hold returns at once.
  void release() {
    {
      const std::lock_guard lock(mutex_);
      let_go_ = true;
    }
    released_.notify_all();
  }
  // Atomic because the probe thread writes it while the test thread polls it.
  std::atomic<bool> inside{false};

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool let_go_ = false;
};

// Data for the tests that run once per screen, both of which probe with function 3.
void both_screens() {
  QTest::addColumn<QByteArray>("step");
  QTest::newRow("COB Request") << QByteArray("Btn_COB_Request");
  QTest::newRow("COB Setting") << QByteArray("Btn_COB_Setting");
}

}  // namespace

class RequestProbeScreenTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  void everyEnabledRowShowsItsAnswerAndNothingIsKept_data() { both_screens(); }

  void everyEnabledRowShowsItsAnswerAndNothingIsKept() {
    QFETCH(QByteArray, step);
    // Row 1 reads address 2 and row 2 address 150, which the server answers with exception 02; row
    // 3 goes to a closed port and row 4 is disabled.
    test::ModbusTestServer server({"127.0.0.1"});
    const test::ClosedPort closed;
    const int port = server.port();
    Fixture f(1);
    write_project(
        f, step,
        {{.port = port}, {.port = port, .address = 150}, {.port = closed.port()}, {.port = port, .enabled = false}});
    const char* file = step == "Btn_COB_Request" ? "PROJECTS/Plant1/var.xml" : "PROJECTS/Plant1/var2.xml";
    QStringList before;
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      // The rows are probed as they stand on the screen, not as saved.
      set_cell(view, 1, Col_Quantity, "2");
      before = content(view);
      // Row 4 is disabled, so three of the four rows are in scope.
      QCOMPARE(scope(dialog), QStringLiteral("Rows to test: 3 (all enabled)"));
      QVERIFY(view->isColumnHidden(Col_Result));
      // While the run lasts, Test is disabled and Stop is shown; QTRY_VERIFY then polls until the
      // run ends by itself.
      click(dialog, "Btn_Test");
      QVERIFY(!button(dialog, "Btn_Test")->isEnabled());
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());
      QTRY_VERIFY(button(dialog, "Btn_Test")->isEnabled());
      QVERIFY(!button(dialog, "Btn_Stop")->isVisible());

      QVERIFY2(result(view, 1).startsWith("ok ") && result(view, 1).endsWith(" ms: 65535 300"),
               qPrintable(result(view, 1)));
      QCOMPARE(result(view, 2), QStringLiteral("exception 02 Illegal Data Address"));
      QVERIFY2(result(view, 3).startsWith("refused"), qPrintable(result(view, 3)));
      QCOMPARE(result(view, 4), QString());  // not enabled
      // For a test, the tooltip is the same text as the cell; a watch adds counters below it.
      QCOMPARE(at(view, 3, Col_Result).data(Qt::ToolTipRole).toString(), result(view, 3));
      const auto colour = [&](int row) {
        return at(view, row, Col_Result).data(Qt::ForegroundRole).value<QBrush>().color();
      };
      // Green for an answer; red for an exception and for a refused connection alike.
      QCOMPARE(colour(1), QColor(0, 128, 0));
      QCOMPARE(colour(2), QColor(192, 0, 0));
      QCOMPARE(colour(3), QColor(192, 0, 0));
      QCOMPARE(view->model()->headerData(Col_Result, Qt::Horizontal).toString(), QStringLiteral("Result"));
      // The summary counts each kind of result once per tested row: 1 + 1 + 1 = 3.
      QCOMPARE(summary(dialog),
               QStringLiteral("Tested 3 of 3 rows: 1 ok, 1 exception, 0 time-out, 1 refused, 0 unreachable, 0 error"));
      for (int row = 1; row <= 3; ++row) expect_in_view(view, row);

      // Running the test must leave every table cell exactly as it was before the click.
      QCOMPARE(content(view), before);
      // OK saves the table; the following checks show only the edited quantity reached the file,
      // and none of the results did.
      click(dialog, "Btn_OK");
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    const QByteArray saved = f.read(file);
    QVERIFY(saved.contains("Quantity=\"2\""));
    for (const char* word : {"ok", "Illegal", "refused", "ms:"}) QVERIFY2(!saved.contains(word), word);

    // The results are gone at the next opening; the table is as saved.
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      QCOMPARE(content(view), before);
      for (int row = 1; row <= 4; ++row) QCOMPARE(result(view, row), QString());
      QVERIFY(view->isColumnHidden(Col_Result));
      QCOMPARE(summary(dialog), QString());
    });
    QCOMPARE(f.read(file), saved);
    // Nothing was ever written to the server.
    for (int function : server.functions_received()) QVERIFY(function >= 1 && function <= 4);
  }

  void onlyTheSelectedRowsAreProbed_data() { both_screens(); }

  // Rows 2 and 3 are picked out of three, and the scope label follows each click.
  void onlyTheSelectedRowsAreProbed() {
    QFETCH(QByteArray, step);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, step, {{.port = server.port()}, {.port = server.port(), .address = 3}, {.port = server.port()}});
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      QCOMPARE(scope(dialog), QStringLiteral("Rows to test: 3 (all enabled)"));
      // A single clicked cell narrows the test to its row, which is said.
      click_cell(view, 2, 2);
      QCOMPARE(scope(dialog), QStringLiteral("Rows to test: 1 (selected)"));
      click_cell(view, 3, 4, Qt::ControlModifier);
      QCOMPARE(scope(dialog), QStringLiteral("Rows to test: 2 (selected)"));
      click(dialog, "Btn_Test");
      QTRY_VERIFY(button(dialog, "Btn_Test")->isEnabled());
      // Row 1 was not selected, so it was never probed and shows nothing.
      QCOMPARE(result(view, 1), QString());
      QVERIFY2(result(view, 2).endsWith(" ms: 300"), qPrintable(result(view, 2)));
      QVERIFY2(result(view, 3).endsWith(" ms: 65535"), qPrintable(result(view, 3)));
    });
  }

  void aFailedCheckProbesNothing_data() { both_screens(); }

  void aFailedCheckProbesNothing() {
    QFETCH(QByteArray, step);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, step, {{.port = server.port()}});
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      // Column 2 gets the Cob-ID; 4096 is outside 0 to 2047, so the check stops the run before any
      // connection, and Test never becomes disabled.
      set_cell(view, 1, 2, "4096");
      click(dialog, "Btn_Test");
      QVERIFY(button(dialog, "Btn_Test")->isEnabled());
      // Gives a run that had started anyway time to show a result.
      QTest::qWait(50);
      QCOMPARE(result(view, 1), QString());
    });
    QCOMPARE(f.fakes.boxes.errors, QStringList{"Error row 1!! Cob-ID must be between 0 and 2047"});
    QCOMPARE(server.connections_accepted(), 0);
  }

  void stopEndsTheRunAndTheScreenStaysUsable_data() { both_screens(); }

  void stopEndsTheRunAndTheScreenStaysUsable() {
    QFETCH(QByteArray, step);
    // Unit 9 is never answered: without the stop, its row would wait 60 s.
    test::ModbusTestServer server({"127.0.0.1"}, {.silent_unit = 9});
    Fixture f(1);
    write_project(f, step, {{.port = server.port()}, {.port = server.port(), .unit = 9}}, "60000");
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Test");
      // Once row 1 has an answer, the run is known to be waiting on row 2.
      QTRY_VERIFY(!result(view, 1).isEmpty());
      auto* progress = dialog->findChild<QProgressBar*>("PB_Test");
      QVERIFY(progress->isVisible());
      QCOMPARE(progress->text(), QStringLiteral("1 of 2 rows tested"));
      // The grid takes edits while the probe waits.
      set_cell(view, 3, 13, "typed");
      QCOMPARE(cell(view, 3, 13), QStringLiteral("typed"));
      // Stop takes effect at once: no QTRY is used, and Test is enabled on the very next check.
      click(dialog, "Btn_Stop");
      QVERIFY(button(dialog, "Btn_Test")->isEnabled());
      QVERIFY(!progress->isVisible());
      QCOMPARE(summary(dialog), QStringLiteral("Stopped after 1 of 2 rows: 1 ok, 0 exception, 0 time-out, 0 refused, "
                                               "0 unreachable, 0 error"));
      // An answer arriving after Stop must not be shown.
      QTest::qWait(50);
      QCOMPARE(result(view, 2), QString());
    });
  }

  // A probe thread that cannot be cut off at once never holds the window:
  // Stop and the ways of closing take effect while it still runs, and what
  // it reports later is not shown.
  void theWindowNeverWaitsForTheProbe_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("run");
    for (const char* how : {"Stop", "OK", "Cancel", "Escape", "close box"}) {
      QTest::addRow("Test, %s", how) << QString::fromLatin1(how) << QByteArray("Btn_Test");
      QTest::addRow("Watch, %s", how) << QString::fromLatin1(how) << QByteArray("Btn_Watch");
    }
  }

  void theWindowNeverWaitsForTheProbe() {
    QFETCH(QString, how);
    QFETCH(QByteArray, run);
    // The stub is handed to the program in place of its real prober, so no connection is made and
    // port 502 is never contacted.
    StubbornProber prober;
    Fixture f(1, "", &prober);
    // Declared after the program, so the probe is let go before the program
    // ends and waits for it, whatever the test found.
    const struct Release {
      StubbornProber& prober;
      ~Release() { prober.release(); }
    } release{prober};
    write_project(f, "Btn_COB_Request", {{.port = 502}});
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      click(dialog, run.constData());
      // Waits until the probe thread is really blocked in hold before trying to leave.
      QTRY_VERIFY(prober.inside);
      if (how == "Stop") click(dialog, "Btn_Stop");
      if (how == "OK") click(dialog, "Btn_OK");
      if (how == "Cancel") click(dialog, "Btn_Cancel");
      if (how == "Escape") QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == "close box") QVERIFY(dialog->close());
      // Still inside means the click returned without waiting for the probe thread.
      QVERIFY2(prober.inside, "the window waited for the probe");
      QVERIFY(button(dialog, "Btn_Test")->isEnabled());
      QVERIFY(button(dialog, "Btn_Watch")->isEnabled());
      QVERIFY(!button(dialog, "Btn_Stop")->isVisible());
      // Only Stop leaves the window open; every other way of leaving closes it.
      QCOMPARE(dialog->isVisible(), how == "Stop");
      // A test reports as stopped after 0 rows, while a watch reports its counters; each uses its
      // own wording.
      QCOMPARE(summary(dialog),
               run == "Btn_Test"
                   ? QStringLiteral("Stopped after 0 of 1 rows: 0 ok, 0 exception, 0 time-out, 0 refused, "
                                    "0 unreachable, 0 error")
                   : QStringLiteral("Watched 1 rows: 0 answers, 0 time-outs, 0 errors, 0 exceptions; 0.0 of 10.0 polls/s"));
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A server that never completes the connection, as a device switched off
  // on the local network: Stop ends the test at once, with a time-out of a
  // minute, and the connection given up is no result.
  void stopGivesUpAConnectionBeingMade() {
    // The port accepts no connection; on systems where a full queue is refused instead, the test
    // is skipped.
    test::UnansweredPort unanswered;
    if (!unanswered.hangs()) QSKIP("this system refuses a connection to a full queue instead of leaving it unanswered");
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = unanswered.port()}}, "60000");
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Test");
      // Lets the connection attempt begin before Stop.
      QTest::qWait(100);
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());
      click(dialog, "Btn_Stop");
      QVERIFY(button(dialog, "Btn_Test")->isEnabled());
      QCOMPARE(summary(dialog), QStringLiteral("Stopped after 0 of 1 rows: 0 ok, 0 exception, 0 time-out, 0 refused, "
                                               "0 unreachable, 0 error"));
      // A late outcome of the abandoned connection must not appear.
      QTest::qWait(200);
      QCOMPARE(result(view, 1), QString());
    });
  }

  // A result belongs to the request it tested: it moves with its row, and
  // a row that no longer holds that request shows none.
  void resultsStayWithTheirRequests_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QString>("change");
    // After the test, rows 1 to 4 end in 65535, 300, 400 and nothing; each change below lists
    // where those values must be afterwards.
    QTest::addColumn<QStringList>("expected");  // the last value shown on rows 1 to 4
    // For example, deleting row 1 moves 300 and 400 up to rows 1 and 2, while editing row 2 blanks
    // only that row, because it no longer holds the request tested.
    const std::pair<const char*, QStringList> changes[] = {
        {"Delete Row 1", {"300", "400", "", ""}},           {"Insert Row 2", {"65535", "", "300", "400"}},
        {"Paste Row 3 over row 1", {"", "300", "400", ""}}, {"edit row 2", {"65535", "", "400", ""}},
        {"edit row 2, Undo", {"65535", "300", "400", ""}},  {"Delete Row 1, Undo", {"", "300", "400", ""}},
        {"Import without row 1", {"", "", "", ""}},
    };
    for (const auto& [change, expected] : changes) {
      QTest::addRow("COB Request, %s", change)
          << QByteArray("Btn_COB_Request") << QString::fromLatin1(change) << expected;
      QTest::addRow("COB Setting, %s", change)
          << QByteArray("Btn_COB_Setting") << QString::fromLatin1(change) << expected;
    }
  }

  void resultsStayWithTheirRequests() {
    QFETCH(QByteArray, step);
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    const int port = server.port();
    // Addresses 2, 3 and 4, so each row's answer shows which request it belongs to.
    write_project(f, step, {{.port = port, .address = 2}, {.port = port, .address = 3}, {.port = port, .address = 4}});
    const QString csv = f.program.path("rows.csv");
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Test");
      QTRY_VERIFY(button(dialog, "Btn_Test")->isEnabled());
      QCOMPARE(last_values(view, 4), (QStringList{"65535", "300", "400", ""}));

      // A true answer is queued for the fake box before the click, so the deletion is confirmed
      // without a real dialog.
      const auto delete_row_1 = [&] {
        click_cell(view, 1, 2);
        f.fakes.boxes.answers.push_back(true);
        click(dialog, "Btn_DelRow");
      };
      const auto edit_row_2 = [&] {
        // Column 8 holds the address: after the import below, row 1 shows 3, the former row 2's
        // address.
        click_cell(view, 2, 8);
        QTest::keyClicks(view, QStringLiteral("9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(cell(view, 2, 8) != QStringLiteral("3"));
      };
      if (change == "Delete Row 1") delete_row_1();
      if (change == "Insert Row 2") {
        click_cell(view, 2, 2);
        click(dialog, "Btn_InsRow");
      }
      if (change == "Paste Row 3 over row 1") {
        click_cell(view, 3, 2);
        click(dialog, "Btn_CopyRow");
        click_cell(view, 1, 2);
        f.fakes.boxes.answers.push_back(true);
        click(dialog, "Btn_PasteRow");
      }
      if (change.startsWith("edit row 2")) edit_row_2();
      if (change == "Delete Row 1, Undo") delete_row_1();
      if (change.endsWith("Undo")) click(dialog, "Btn_Undo");
      if (change == "Import without row 1") {
        // The same path is given to both Export and Import.
        f.fakes.files.paths = {csv, csv};
        click(dialog, "Btn_Export");
        QList<QByteArray> lines = f.read("rows.csv").split('\n');
        lines.removeAt(1);
        f.write("rows.csv", lines.join('\n'));
        click(dialog, "Btn_Import");
        QCOMPARE(cell(view, 1, 8), QStringLiteral("3"));
      }
      QCOMPARE(last_values(view, 4), expected);
    });
    QVERIFY2(f.fakes.boxes.errors.isEmpty(), qPrintable(f.fakes.boxes.errors.join('\n')));
  }

  void closingWhileRunningStopsTheProbe_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QString>("how");
    for (const char* how : {"OK", "Cancel", "Escape", "close box"}) {
      QTest::addRow("COB Request, %s", how) << QByteArray("Btn_COB_Request") << QString::fromLatin1(how);
      QTest::addRow("COB Setting, %s", how) << QByteArray("Btn_COB_Setting") << QString::fromLatin1(how);
    }
  }

  void closingWhileRunningStopsTheProbe() {
    QFETCH(QByteArray, step);
    QFETCH(QString, how);
    // Both rows use the silent unit, so the run is still waiting when the window closes.
    test::ModbusTestServer server({"127.0.0.1"}, {.silent_unit = 9});
    Fixture f(1);
    write_project(f, step, {{.port = server.port(), .unit = 9}, {.port = server.port(), .unit = 9}}, "60000");
    f.open(step.constData(), [&](QDialog* dialog, QTableView*) {
      click(dialog, "Btn_Test");
      // One accepted connection shows the run has started before the window is closed.
      QTRY_COMPARE(server.connections_accepted(), 1);
      if (how == "OK") click(dialog, "Btn_OK");
      if (how == "Cancel") click(dialog, "Btn_Cancel");
      if (how == "Escape") QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == "close box") QVERIFY(dialog->close());
      QVERIFY(!dialog->isVisible());
      // Test is enabled again, so closing the window also ended the run.
      QVERIFY(button(dialog, "Btn_Test")->isEnabled());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }
};

// Each private slot is run as a test, with the rows of its _data slot where it has one.
QTEST_MAIN(RequestProbeScreenTest)
#include "request_probe_screen_test.moc"
