// Watch on the request screens against real Modbus TCP servers on
// 127.0.0.1 whose values the tests change as a machine would.

#include <qcustomplot.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

#include "core/commsettings/comm_settings.h"
#include "gui/tables/request_table_model.h"
#include "request_screen_fixture.h"
#include "screen_test.h"
#include "support/modbus_test_server.h"

using namespace sw48230;
using test::at;
using test::click;
using test::find;
using test::Fixture;

namespace {

constexpr int Col_Result = RequestTableModel::Col_Result;
constexpr int Watched_Register = 10;

struct Row {
  int port = 0;
  int address = Watched_Register;
  int quantity = 1;
  bool swap = false;
  QByteArray mnemonic = {};
  bool coils = false;  // else holding registers
  int unit = 1;
};

const char* table_file(const QByteArray& step) {
  return step == "Btn_COB_Request" ? "PROJECTS/Plant1/var.xml" : "PROJECTS/Plant1/var2.xml";
}

// A project whose table of `step` holds `rows` from Cob-ID 256 on, each
// polled every 100 ms; jumper hardware sends them all to the project's port,
// the first row's.
QByteArray write_project(Fixture& f, const QByteArray& step, const std::vector<Row>& rows,
                         const char* time_out = "2000", int device_type = Device_Type_Dip_Switch) {
  CommSettings settings;
  settings.Device_Type = device_type;
  settings.Time_Out = time_out;
  if (!rows.empty()) settings.Port = std::to_string(rows.front().port);
  f.write("PROJECTS/Plant1/ParGen.xml", QByteArray::fromStdString(ParGen_Document(settings)));
  QByteArray document = "<R>";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const QByteArray type = row.coils ? "0" : step == "Btn_COB_Request" ? "2" : "1";
    document += "<row Enable=\"Y\" COB=\"" + QByteArray::number(256 + static_cast<int>(i)) +
                "\" CAN_Type=\"CAN 2.0A (11 bits)\" IP_Add_B1=\"127\" IP_Add_B2=\"0\" IP_Add_B3=\"0\" "
                "IP_Add_B4=\"1\" Port=\"" +
                QByteArray::number(row.port) + "\" ID_Modbus=\"" + QByteArray::number(row.unit) + "\" Type=\"" + type + "\" Address_Word=\"" +
                QByteArray::number(row.address) + "\" Quantity=\"" + QByteArray::number(row.quantity) +
                "\" PollTime=\"100\" MaxError=\"0\" Swap=\"" + QByteArray(row.swap ? "Y" : "N") + "\" Mnemonic=\"" +
                row.mnemonic + "\"/>";
  }
  document += "</R>";
  f.write(table_file(step), document);
  return document;
}

QString result(QTableView* view, int row) { return at(view, row, Col_Result).data().toString(); }
QString hint(QTableView* view, int row) { return at(view, row, Col_Result).data(Qt::ToolTipRole).toString(); }
bool marked(QTableView* view, int row) {
  return at(view, row, Col_Result).data(Qt::BackgroundRole).value<QBrush>().color() == Changed_Value_Colour;
}
QString summary(QDialog* dialog) { return find<QLabel>(dialog, "L_Test_Summary")->text(); }
QPushButton* button(QDialog* dialog, const char* name) { return find<QPushButton>(dialog, name); }
QCustomPlot* plot(QDialog* dialog) { return find<QCustomPlot>(dialog, "Plot_Watch"); }

// The values of a line of the plot, -1 for each gap.
QList<double> line(QDialog* dialog, int graph) {
  QList<double> values;
  const auto data = plot(dialog)->graph(graph)->data();
  for (auto point = data->constBegin(); point != data->constEnd(); ++point) {
    values.append(std::isnan(point->value) ? -1 : point->value);
  }
  return values;
}

QString places_text(const QList<int>& places) {
  QStringList texts;
  for (const int place : places) texts.append(QString::number(place));
  return texts.join(QLatin1Char(' '));
}

QStringList names(QDialog* dialog) {
  QStringList list;
  for (int i = 0; i < plot(dialog)->graphCount(); ++i) list.append(plot(dialog)->graph(i)->name());
  return list;
}

// The requests a server received once nothing more comes.
std::size_t settled_requests(const test::ModbusTestServer& server) {
  std::size_t count = server.functions_received().size();
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(150);
    const std::size_t now = server.functions_received().size();
    if (now == count) return now;
    count = now;
  }
  return count;
}

// The lines of a file as it is now, each without its CRLF; the first
// without the byte order mark. A line cut short (no CRLF) fails the test.
QStringList csv_lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype end = bytes.indexOf("\r\n"); end >= 0; end = bytes.indexOf("\r\n", start)) {
    lines.append(QString::fromUtf8(bytes.mid(start, end - start)));
    start = end + 2;
  }
  if (start != bytes.size()) lines.append(QStringLiteral("cut short: ") + QString::fromUtf8(bytes.mid(start)));
  return lines;
}

int answers_counted(QTableView* view, int row) {
  return QRegularExpression("\\n(\\d+) answers").match(hint(view, row)).captured(1).toInt();
}

void both_screens() {
  QTest::addColumn<QByteArray>("step");
  QTest::newRow("COB Request") << QByteArray("Btn_COB_Request");
  QTest::newRow("COB Setting") << QByteArray("Btn_COB_Setting");
}

}  // namespace

class RequestWatchScreenTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // A register changed on the server shows in the grid, marked for a
  // moment, and on the plot; the row's hint counts the answers. Watch only
  // reads, the write table's rows too, and Stop ends the polls.
  void aChangedValueShowsLiveAndNothingIsWritten_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("device_type");
    for (const char* step : {"Btn_COB_Request", "Btn_COB_Setting"}) {
      QTest::addRow("%s, dip-switch", step) << QByteArray(step) << Device_Type_Dip_Switch;
      QTest::addRow("%s, jumper", step) << QByteArray(step) << Device_Type_Jumper;
    }
  }

  void aChangedValueShowsLiveAndNothingIsWritten() {
    QFETCH(QByteArray, step);
    QFETCH(int, device_type);
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 5);
    Fixture f(device_type);
    const QByteArray saved =
        write_project(f, step, {{.port = server.port(), .mnemonic = "Level"}}, "2000", device_type);
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      QCOMPARE(find<QLineEdit>(dialog, "E_Write_Interval")->isVisible(), step == "Btn_COB_Setting");
      QVERIFY(!find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      click(dialog, "Btn_Watch");
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());
      for (const char* name : {"Btn_Test", "Btn_Watch"}) QVERIFY(!button(dialog, name)->isEnabled());
      QVERIFY(button(dialog, "Btn_Record")->isEnabled());  // a record can start at any answer
      QVERIFY(find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 5"), qPrintable(result(view, 1)));
      QTRY_VERIFY(!marked(view, 1));  // the first value changed nothing

      server.set_holding_register(Watched_Register, 6);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 6"), qPrintable(result(view, 1)));
      QVERIFY(marked(view, 1));
      QTRY_VERIFY(!marked(view, 1));  // for a moment only
      QVERIFY2(result(view, 1).endsWith(" ms: 6"), qPrintable(result(view, 1)));

      // A read row is asked for at its Poll Time, a write row at the interval.
      const QString asked = step == "Btn_COB_Request" ? "10\\.0" : "1\\.0";
      QVERIFY2(hint(view, 1).contains(QRegularExpression(
                   "^ok \\d+ ms: 6\\n\\d+ answers, 0 time-outs, 0 errors, 0 exceptions; response time last \\d+ ms, "
                   "min \\d+ ms, max \\d+ ms\\n\\d+\\.\\d of " + asked + " polls/s$")),
               qPrintable(hint(view, 1)));
      QVERIFY2(summary(dialog).contains(
                   QRegularExpression("^Watching 1 rows: \\d+ answers, 0 time-outs, 0 errors, 0 exceptions; "
                                      "\\d+\\.\\d of " + asked + " polls/s$")),
               qPrintable(summary(dialog)));
      QTRY_VERIFY(line(dialog, 0).contains(6));
      QCOMPARE(names(dialog), QStringList{"Level 0"});
      const QList<double> values = line(dialog, 0);
      QVERIFY(values.contains(5));
      QCOMPARE(values.mid(values.lastIndexOf(5) + 1, 1), QList<double>{6});

      click(dialog, "Btn_Stop");
      QVERIFY(button(dialog, "Btn_Watch")->isEnabled());
      QVERIFY(!button(dialog, "Btn_Stop")->isVisible());
      QVERIFY2(summary(dialog).startsWith("Watched 1 rows: "), qPrintable(summary(dialog)));
      const std::size_t polls = settled_requests(server);
      QTest::qWait(400);
      QCOMPARE(server.functions_received().size(), polls);
      // The values stay on screen after the watch.
      QVERIFY2(result(view, 1).endsWith(" ms: 6"), qPrintable(result(view, 1)));

      // A test then takes the result column: the watch's plot and counters go.
      click(dialog, "Btn_Test");
      QTRY_VERIFY(button(dialog, "Btn_Test")->isEnabled());
      QVERIFY2(result(view, 1).endsWith(" ms: 6"), qPrintable(result(view, 1)));
      QCOMPARE(hint(view, 1), result(view, 1));
      QVERIFY(!find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      QVERIFY2(summary(dialog).startsWith("Tested 1 of 1 rows"), qPrintable(summary(dialog)));
      click(dialog, "Btn_Cancel");
    });
    for (const std::uint8_t function : server.functions_received()) QCOMPARE(int(function), 3);
    QCOMPARE(f.read(table_file(step)), saved);
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // The numbers beside Watch and on the plot keep to their ranges: one
  // typed outside shows as the nearest end once the field is left, an
  // emptied one as its default.
  void theNumberFieldsKeepToTheirRanges() {
    Fixture f(1);
    write_project(f, "Btn_COB_Setting", {{.port = 502}});
    f.open("Btn_COB_Setting", [&](QDialog* dialog, QTableView*) {
      struct Case {
        const char* field;
        QString typed;
        QString shown;
      };
      const Case cases[] = {
          {"E_Write_Interval", "50", "100"},      {"E_Write_Interval", "250", "250"},
          {"E_Write_Interval", "", "1000"},       {"E_Write_Interval", "99999999", "3600000"},
          {"E_Plot_Minutes", "0", "1"},           {"E_Plot_Minutes", "30", "30"},
          {"E_Plot_Minutes", "", "5"},            {"E_Plot_Minutes", "x7", "7"},
      };
      for (const Case& c : cases) {
        auto* field = find<QLineEdit>(dialog, c.field);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->text(), c.shown);
      }
    });
  }

  // On a laptop's 1366x768 screen, less a title bar and a taskbar, the whole
  // screen fits with the plot shown, during a watch and after it: Stop, OK
  // and Cancel stay inside the window. The plot can be hidden, the grid then
  // takes its room, and the choice is kept with the project.
  void theScreenFitsALaptopWithThePlot_data() { both_screens(); }

  void theScreenFitsALaptopWithThePlot() {
    QFETCH(QByteArray, step);
    // 768 less a tall title bar and taskbar, with room to spare for a
    // window frame and a theme's wider margins.
    constexpr int Usable_Height = 640;
    test::ModbusTestServer server({"127.0.0.1"});
    // A desktop's font, larger than the tests' own.
    const QFont usual = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
    QFont desktop = usual;
    desktop.setPointSize(12);
    QApplication::setFont(desktop);
    Fixture f(1);
    write_project(f, step, {{.port = server.port()}, {.port = server.port(), .quantity = 2}});
    const auto inside = [](QDialog* dialog, QWidget* widget) {
      const QRect place(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
      return widget->isVisible() && dialog->rect().contains(place);
    };
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      auto* shown = find<QAbstractButton>(dialog, "Btn_Plot_Show");
      QVERIFY(!shown->isVisible());  // no watch, no plot to hide
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 2).isEmpty());
      QVERIFY(shown->isVisible() && shown->isChecked());
      QVERIFY2(dialog->minimumSizeHint().height() <= Usable_Height,
               qPrintable(QString::number(dialog->minimumSizeHint().height())));
      QVERIFY(dialog->minimumSize().height() <= Usable_Height);
      dialog->resize(1366, Usable_Height);
      QTRY_COMPARE(dialog->height(), Usable_Height);
      for (const char* name : {"Btn_Stop", "Btn_OK", "Btn_Cancel"}) {
        QVERIFY2(inside(dialog, button(dialog, name)), name);
      }
      QVERIFY(find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());

      const int grid_with_plot = view->height();
      click(dialog, "Btn_Plot_Show");
      QVERIFY(!find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      QTRY_VERIFY(view->height() > grid_with_plot);
      click(dialog, "Btn_Stop");
      QVERIFY(shown->isVisible() && !shown->isChecked());
      QVERIFY(!find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      for (const char* name : {"Btn_Watch", "Btn_OK", "Btn_Cancel"}) {
        QVERIFY2(inside(dialog, button(dialog, name)), name);
      }
      click(dialog, "Btn_Cancel");
    });
    QVERIFY2(f.read("PROJECTS/Plant1/watch-view.json").contains("\"plot_shown\""),
             f.read("PROJECTS/Plant1/watch-view.json").constData());
    // The next watch of the project starts with the plot hidden.
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 1).isEmpty());
      QVERIFY(!find<QAbstractButton>(dialog, "Btn_Plot_Show")->isChecked());
      QVERIFY(!find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      click(dialog, "Btn_Plot_Show");
      QVERIFY(find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      dialog->resize(1366, Usable_Height);
      QTRY_COMPARE(dialog->height(), Usable_Height);
      for (const char* name : {"Btn_Stop", "Btn_OK", "Btn_Cancel"}) {
        QVERIFY2(inside(dialog, button(dialog, name)), name);
      }
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // Every way out of the screen ends the watch: no poll after it, nothing
  // written to the project by the watch.
  void everyWayOutEndsTheWatch_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QString>("how");
    for (const char* how : {"OK", "Cancel", "Escape", "close box"}) {
      QTest::addRow("COB Request, %s", how) << QByteArray("Btn_COB_Request") << QString::fromLatin1(how);
      QTest::addRow("COB Setting, %s", how) << QByteArray("Btn_COB_Setting") << QString::fromLatin1(how);
    }
  }

  void everyWayOutEndsTheWatch() {
    QFETCH(QByteArray, step);
    QFETCH(QString, how);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    const QByteArray saved = write_project(f, step, {{.port = server.port()}, {.port = server.port(), .quantity = 3}});
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 2).isEmpty());
      if (how == "OK") click(dialog, "Btn_OK");
      if (how == "Cancel") click(dialog, "Btn_Cancel");
      if (how == "Escape") QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == "close box") QVERIFY(dialog->close());
      QVERIFY(!dialog->isVisible());
      QVERIFY(button(dialog, "Btn_Watch")->isEnabled());
    });
    const std::size_t polls = settled_requests(server);
    QTest::qWait(400);
    QCOMPARE(server.functions_received().size(), polls);
    for (const std::uint8_t function : server.functions_received()) QCOMPARE(int(function), 3);
    const QByteArray now = f.read(table_file(step));
    if (how == "OK") {
      // OK saves the table as it stands, which the watch left alone.
      QVERIFY2(now.contains("Quantity=\"3\"") && !now.contains("ok") && !now.contains("ms"), now.constData());
    } else {
      QCOMPARE(now, saved);
    }
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A bit toggled on the server shows in the grid and as a step on the plot.
  void aToggledBitShowsAsAStep_data() { both_screens(); }

  void aToggledBitShowsAsAStep() {
    QFETCH(QByteArray, step);
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_coil(4, true);
    Fixture f(1);
    write_project(f, step, {{.port = server.port(), .address = 4, .mnemonic = "Door", .coils = true}});
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 1"), qPrintable(result(view, 1)));
      server.set_coil(4, false);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 0"), qPrintable(result(view, 1)));
      QVERIFY(marked(view, 1));
      server.set_coil(4, true);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 1"), qPrintable(result(view, 1)));
      QTRY_VERIFY(line(dialog, 0).count(1) > 0 && line(dialog, 0).lastIndexOf(1) > line(dialog, 0).indexOf(0));
      QCOMPARE(names(dialog), QStringList{"Door 0"});
      QCOMPARE(plot(dialog)->graph(0)->lineStyle(), QCPGraph::lsStepLeft);
      click(dialog, "Btn_Stop");
    });
    for (const std::uint8_t function : server.functions_received()) QCOMPARE(int(function), 1);
  }

  // A server that drops every other request: the row's counters show the
  // time-outs and the plot a gap for each, not a line across it.
  void aServerThatDropsEveryOtherRequestShowsGaps() {
    test::ModbusTestServer server({"127.0.0.1"}, {.answer_every = 2});
    server.set_holding_register(Watched_Register, 40);
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port()}}, "150");
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      const QRegularExpression counters("\\n(\\d+) answers, (\\d+) time-outs, 0 errors, 0 exceptions");
      QTRY_VERIFY2_WITH_TIMEOUT(counters.match(hint(view, 1)).captured(1).toInt() >= 3 &&
                                    counters.match(hint(view, 1)).captured(2).toInt() >= 3,
                                qPrintable(hint(view, 1)), 15000);
      click(dialog, "Btn_Stop");
      const QList<double> values = line(dialog, 0);
      QVERIFY2(values.count(40) >= 3 && values.count(-1) >= 2, qPrintable(QString::number(values.size())));
      // Each failed poll lies between answers: no two answers are joined
      // across a time-out.
      for (qsizetype i = 1; i + 1 < values.size(); ++i) {
        if (values[i] == -1) QVERIFY(values[i - 1] == 40 || values[i + 1] == 40 || values[i - 1] == -1);
      }
      const QRegularExpressionMatch match =
          QRegularExpression("^Watched 1 rows: (\\d+) answers, (\\d+) time-outs, 0 errors, 0 exceptions; "
                             "\\d+\\.\\d of 10\\.0 polls/s$")
              .match(summary(dialog));
      QVERIFY2(match.hasMatch(), qPrintable(summary(dialog)));
      QVERIFY(match.captured(1).toInt() >= 3 && match.captured(2).toInt() >= 3);
    });
  }

  // The table stays usable during a watch: each row's values, hint and mark
  // follow its request through row operations and undo; a row renamed holds
  // the same request and goes on. The next opening starts without the
  // watch.
  void theValuesFollowTheirRowsThroughEdits() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(10, 1);
    server.set_holding_register(11, 2);
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port(), .address = 10}, {.port = server.port(), .address = 11}});
    f.fakes.boxes.answers = {true, true};  // the deletion, then dropping the edits at Cancel
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(result(view, 1).endsWith(" ms: 1") && result(view, 2).endsWith(" ms: 2"));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(view, 1, 2)).center());
      click(dialog, "Btn_DelRow");
      QVERIFY2(result(view, 1).endsWith(" ms: 2"), qPrintable(result(view, 1)));
      QVERIFY(hint(view, 1).contains(" answers, "));
      QCOMPARE(result(view, 2), QString());
      server.set_holding_register(11, 3);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 3"), qPrintable(result(view, 1)));
      QVERIFY(marked(view, 1));

      click(dialog, "Btn_InsRow");
      QCOMPARE(result(view, 1), QString());
      QVERIFY2(result(view, 2).endsWith(" ms: 3"), qPrintable(result(view, 2)));
      test::set_cell(view, 2, Col_Mnemonic, "renamed");
      QVERIFY2(result(view, 2).endsWith(" ms: 3"), qPrintable(result(view, 2)));
      click(dialog, "Btn_Undo");
      QVERIFY2(result(view, 2).endsWith(" ms: 3"), qPrintable(result(view, 2)));
      server.set_holding_register(11, 4);
      QTRY_VERIFY2(result(view, 2).endsWith(" ms: 4"), qPrintable(result(view, 2)));
      QVERIFY2(summary(dialog).startsWith("Watching 2 rows: "), qPrintable(summary(dialog)));
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(f.fakes.boxes.questions.size(), 2);
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      QVERIFY(view->isColumnHidden(Col_Result));
      QVERIFY(!find<QWidget>(dialog, "Pane_Watch_Plot")->isVisible());
      QCOMPARE(summary(dialog), QString());
      QVERIFY(button(dialog, "Btn_Watch")->isEnabled());
    });
  }

  // The plot shows the rows selected now, whatever row operations moved
  // them: after Delete Row, Insert Row, a paste and their undo and redo, the
  // lines are those of the selected rows' requests, and each row's result
  // stays with its request.
  void thePlotFollowsTheSelectionThroughRowOperations() {
    test::ModbusTestServer server({"127.0.0.1"});
    for (int address = 10; address <= 12; ++address) server.set_holding_register(address, address);
    Fixture f(1);
    write_project(f, "Btn_COB_Request",
                  {{.port = server.port(), .address = 10, .mnemonic = "A"},
                   {.port = server.port(), .address = 11, .mnemonic = "B"},
                   {.port = server.port(), .address = 12, .mnemonic = "C"}});
    f.fakes.boxes.answers = {true, true, true};  // the deletion, the paste over a row, dropping the edits
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      const auto pick = [&](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(view, row, 2)).center());
      };
      const auto key = [&](QKeySequence::StandardKey which) {
        const QKeySequence keys(which);
        QTest::keyClick(view, keys[0].key(), keys[0].keyboardModifiers());
      };
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(result(view, 1).endsWith(" ms: 10") && result(view, 3).endsWith(" ms: 12"));
      pick(1);
      QCOMPARE(names(dialog), QStringList{"A 0"});

      click(dialog, "Btn_DelRow");  // row 1 goes, B comes up under the selection
      QCOMPARE(names(dialog), QStringList{"B 0"});
      QVERIFY2(result(view, 1).endsWith(" ms: 11"), qPrintable(result(view, 1)));
      QTRY_VERIFY(!line(dialog, 0).isEmpty());
      QCOMPARE(line(dialog, 0).last(), 11.0);

      // An empty row under the selection: no watched row picked, all shown,
      // the deleted row's line too, which ended at the deletion.
      click(dialog, "Btn_InsRow");
      QCOMPARE(names(dialog), (QStringList{"A 0", "B 0", "C 0"}));
      pick(3);
      QCOMPARE(names(dialog), QStringList{"C 0"});
      // Undo and redo put the cursor on the row they changed, row 1.
      key(QKeySequence::Undo);  // the insertion undone: B is row 1 again
      QCOMPARE(names(dialog), QStringList{"B 0"});
      pick(2);
      QCOMPARE(names(dialog), QStringList{"C 0"});
      // The deletion undone: A's row is back, watched no more, under the
      // cursor; row 2, picked before, stays selected and now holds B.
      key(QKeySequence::Undo);
      QVERIFY2(result(view, 3).endsWith(" ms: 12"), qPrintable(result(view, 3)));
      QCOMPARE(names(dialog), QStringList{"B 0"});
      key(QKeySequence::Redo);  // deleted again: the lines are those of the selected rows that show values
      QStringList selected;
      for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        const int row = index.row() + 1;
        const QString name = test::cell(view, row, Col_Mnemonic) + " 0";
        if (!result(view, row).isEmpty() && !selected.contains(name)) selected.append(name);
      }
      selected.sort();
      QVERIFY(!selected.isEmpty());
      QCOMPARE(names(dialog), selected);

      pick(2);
      click(dialog, "Btn_CopyRow");  // C, then pasted over B in row 1
      pick(1);
      QCOMPARE(names(dialog), QStringList{"B 0"});
      click(dialog, "Btn_PasteRow");
      // Row 1 holds no watched request now: every line shown.
      QCOMPARE(names(dialog), (QStringList{"A 0", "B 0", "C 0"}));
      server.set_holding_register(12, 42);
      QTRY_VERIFY2(result(view, 2).endsWith(" ms: 42"), qPrintable(result(view, 2)));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A row edited during a watch into another request, or deleted, is
  // watched no more: nothing more is sent for it, its result cell says why
  // (even when edited back), and the record ends it with a line of its own.
  // The other rows go on; a row only renamed is the same request and goes on
  // too.
  void anEditedRowIsWatchedNoMore_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("status");  // of the record's last line of the row; empty: still watched
    QTest::newRow("Cob-ID") << "cell" << int(Col_COB) << "300" << "edited";
    QTest::newRow("Port") << "cell" << int(Col_Port) << "1" << "edited";
    QTest::newRow("unit") << "cell" << int(Col_ID_Modbus) << "3" << "edited";
    QTest::newRow("Address, typed") << "typed" << int(Col_Address) << "500" << "edited";
    QTest::newRow("Quantity") << "cell" << int(Col_NPoint) << "2" << "edited";
    QTest::newRow("Enable") << "tick" << int(Col_Enable) << "" << "edited";
    QTest::newRow("edited back") << "back" << int(Col_Address) << "500" << "edited";
    QTest::newRow("pasted over") << "paste" << 0 << "" << "edited";
    QTest::newRow("deleted") << "delete" << 0 << "" << "deleted";
    QTest::newRow("Mnemonic") << "cell" << int(Col_Mnemonic) << "renamed" << "";
  }

  void anEditedRowIsWatchedNoMore() {
    QFETCH(QString, change);
    QFETCH(int, col);
    QFETCH(QString, value);
    QFETCH(QString, status);
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(10, 1);
    server.set_holding_register(11, 2);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.csv");
    Fixture f(1);
    write_project(f, "Btn_COB_Request",
                  {{.port = server.port(), .address = 10}, {.port = server.port(), .address = 11, .unit = 2}});
    f.fakes.files.paths = {file};
    f.fakes.boxes.answers = {true, true};  // the deletion, then dropping the edits at Cancel
    const auto polls_of = [&](std::uint8_t unit) {
      const std::vector<std::uint8_t> units = server.units_received();
      return std::count(units.begin(), units.end(), unit);
    };
    const QString edited = QStringLiteral("Edited during the watch: not watched until Watch is started again");
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Record");
      QTRY_VERIFY(result(view, 1).endsWith(" ms: 1") && result(view, 2).endsWith(" ms: 2"));
      const auto pick = [&](int row, int column) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(view, row, column)).center());
      };
      if (change == "cell" || change == "back") test::set_cell(view, 2, col, value);
      if (change == "back") test::set_cell(view, 2, col, "11");
      if (change == "tick") QVERIFY(view->model()->setData(at(view, 2, col), Qt::Unchecked, Qt::CheckStateRole));
      if (change == "typed") {
        pick(2, col);
        QTest::keyClicks(view, value.left(1));  // opens the cell's editor
        QTest::keyClicks(QApplication::focusWidget(), value.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(test::cell(view, 2, col), value);
      }
      if (change == "paste") {
        pick(1, Col_COB);
        click(dialog, "Btn_CopyRow");
        pick(2, Col_COB);
        click(dialog, "Btn_PasteRow");
      }
      if (change == "delete") {
        pick(2, Col_COB);
        click(dialog, "Btn_DelRow");
      }
      server.set_holding_register(10, 5);
      server.set_holding_register(11, 6);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 5"), qPrintable(result(view, 1)));
      if (status.isEmpty()) {
        QTRY_VERIFY2(result(view, 2).endsWith(" ms: 6"), qPrintable(result(view, 2)));
      } else {
        QCOMPARE(result(view, 2), change == "delete" ? QString() : edited);
        const auto polled = polls_of(2);
        const auto others = polls_of(1);
        QTest::qWait(500);
        QCOMPARE(polls_of(2), polled);
        QVERIFY(polls_of(1) > others);
      }
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    QFile record(file);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QStringList lines_of_row;  // the second row's: Cob-ID 257
    for (const QByteArray& line : record.readAll().split('\n')) {
      if (line.contains(",257,0x101,")) lines_of_row.append(QString::fromUtf8(line).trimmed());
    }
    QVERIFY(lines_of_row.size() >= 2);
    if (status.isEmpty()) {
      QVERIFY2(lines_of_row.last().contains(",ok,") && lines_of_row.last().endsWith(",6"),
               qPrintable(lines_of_row.last()));
    } else {
      const QString detail = status == "edited" ? edited : QStringLiteral("Deleted") + edited.mid(6);
      QVERIFY2(lines_of_row.last().endsWith("," + status + ",," + detail), qPrintable(lines_of_row.last()));
      QCOMPARE(lines_of_row.filter("," + status + ",").size(), 1);
    }
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // The view bar sets how the selected rows show their values: the grid,
  // the plot and the next watch alike, kept in the project's watch-view.json
  // at each change. A row of an odd number of registers in a 32-bit format
  // says so in its hint.
  void eachRowShowsItsValuesInItsOwnView() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(20, 0x4120);  // 10.0 as a float, high word first
    server.set_holding_register(21, 0x0000);
    for (int address = 30; address <= 32; ++address) server.set_holding_register(address, address - 23);
    Fixture f(1);
    write_project(f, "Btn_COB_Request",
                  {{.port = server.port(), .address = 20, .quantity = 2, .mnemonic = "Pressure"},
                   {.port = server.port(), .address = 30, .quantity = 3}});
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 16672 0"), qPrintable(result(view, 1)));
      QVERIFY(find<QWidget>(dialog, "Pane_Watch_View")->isVisible());
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(view, 1, 2)).center());
      auto* format = find<QComboBox>(dialog, "CB_View_Format");
      format->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < 4; ++i) QTest::keyClick(format, Qt::Key_Down);
      QCOMPARE(format->currentText(), QStringLiteral("Float 32"));
      for (const auto& [name, typed] : {std::pair{"E_View_Scale", "0,5"}, std::pair{"E_View_Unit", "bar"}}) {
        auto* field = find<QLineEdit>(dialog, name);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
      }
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 5 bar"), qPrintable(result(view, 1)));
      QVERIFY2(result(view, 2).endsWith(" ms: 7 8 9"), qPrintable(result(view, 2)));  // not selected: as it was
      QCOMPARE(names(dialog), QStringList{"Pressure 0-1 (bar)"});
      QTRY_VERIFY(!line(dialog, 0).isEmpty() && line(dialog, 0).last() == 5.0);

      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(view, 2, 2)).center());
      QCOMPARE(format->currentText(), QStringLiteral("Unsigned 16"));  // the bar shows the row's own view
      QVERIFY(!hint(view, 2).contains("32-bit"));
      format->setFocus(Qt::TabFocusReason);
      QTest::keyClick(format, Qt::Key_Down);
      QTest::keyClick(format, Qt::Key_Down);
      QVERIFY2(result(view, 2).endsWith(" ms: 458760 9"), qPrintable(result(view, 2)));  // 0x0007'0008, then 9 alone
      QVERIFY2(hint(view, 2).endsWith("\n3 registers in a 32-bit format: the last one has no partner and is shown "
                                      "alone as a 16-bit value"),
               qPrintable(hint(view, 2)));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    const QByteArray kept = f.read("PROJECTS/Plant1/watch-view.json");
    QVERIFY2(kept.contains("\"256\"") && kept.contains("\"f32\"") && kept.contains("\"bar\"") &&
                 kept.contains("\"257\"") && kept.contains("\"u32\""),
             kept.constData());
    // The next watch starts in the views kept.
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 5 bar"), qPrintable(result(view, 1)));
      QTRY_VERIFY2(result(view, 2).endsWith(" ms: 458760 9"), qPrintable(result(view, 2)));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    QVERIFY(f.fakes.boxes.warnings.isEmpty());
  }

  // A watch-view.json that cannot be read is said once an opening, read as
  // far as it goes, and left as it is until the user changes a view.
  void aBrokenViewFileIsSaidOnceAndKept() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 3);
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port()}});
    const QByteArray broken = "{\"version\": 1, \"read\": {\"rows\": {\"256\": {\"format\": \"s16\", \"unit\": \"V\"}}}, ";
    f.write("PROJECTS/Plant1/watch-view.json", broken);
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      for (int round = 0; round < 2; ++round) {
        click(dialog, "Btn_Watch");
        QTRY_VERIFY(!result(view, 1).isEmpty());
        click(dialog, "Btn_Stop");
      }
      QCOMPARE(f.fakes.boxes.warnings.size(), 1);
      QVERIFY2(f.fakes.boxes.warnings.first().contains("watch-view.json") &&
                   f.fakes.boxes.warnings.first().contains("cannot be read as the watch's view settings"),
               qPrintable(f.fakes.boxes.warnings.first()));
      QCOMPARE(f.read("PROJECTS/Plant1/watch-view.json"), broken);
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 1).isEmpty());
      auto* unit = find<QLineEdit>(dialog, "E_View_Unit");
      unit->setFocus(Qt::TabFocusReason);
      unit->selectAll();
      QTest::keyClicks(unit, "mV");
      QTest::keyClick(unit, Qt::Key_Return);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 3 mV"), qPrintable(result(view, 1)));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(f.fakes.boxes.warnings.size(), 1);
    const QByteArray saved = f.read("PROJECTS/Plant1/watch-view.json");
    QVERIFY2(saved != broken && saved.contains("\"mV\""), saved.constData());
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // The plot's axes and minutes are the project's, as the user left them:
  // the next watch starts with them, and the view file holds them.
  void thePlotKeepsItsAxesAndMinutes() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 3);
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port()}});
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 1).isEmpty());
      auto* axes = find<QComboBox>(dialog, "CB_Plot_Axes");
      axes->setFocus(Qt::TabFocusReason);
      QTest::keyClick(axes, Qt::Key_End);
      const QString stacked = axes->currentText();
      auto* minutes = find<QLineEdit>(dialog, "E_Plot_Minutes");
      minutes->setFocus(Qt::TabFocusReason);
      minutes->selectAll();
      QTest::keyClicks(minutes, "12");
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 1).isEmpty());
      QCOMPARE(axes->currentText(), stacked);
      QCOMPARE(minutes->text(), QStringLiteral("12"));
      click(dialog, "Btn_Stop");
      click(dialog, "Btn_Cancel");
    });
    const QByteArray saved = f.read("PROJECTS/Plant1/watch-view.json");
    QVERIFY2(saved.contains("\"axis\"") && saved.contains("\"stacked\"") && saved.contains("\"minutes\": 12"),
             saved.constData());
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A result's hint that shows while the watch goes on tells the answer the
  // cell shows, not the one it showed when the mouse came to rest.
  void aResultsHintIsNeverOlderThanItsCell() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 1);
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port()}});
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 1"), qPrintable(result(view, 1)));
      const QPoint over = view->visualRect(at(view, 1, Col_Result)).center();
      QTest::mouseMove(view->viewport(), over);
      QHelpEvent rest(QEvent::ToolTip, over, view->viewport()->mapToGlobal(over));
      QApplication::sendEvent(view->viewport(), &rest);
      QTRY_VERIFY(QToolTip::isVisible());
      QVERIFY2(QToolTip::text().startsWith(result(view, 1) + "\n"), qPrintable(QToolTip::text()));
      server.set_holding_register(Watched_Register, 2);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 2"), qPrintable(result(view, 1)));
      QTRY_VERIFY2(QToolTip::text().startsWith(result(view, 1) + "\n"), qPrintable(QToolTip::text()));
      QVERIFY(QToolTip::isVisible());
      click(dialog, "Btn_Stop");
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // Record… writes every answer to the file the user picks, line by line.
  void recordWritesEveryAnswer() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 77);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.csv");
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port()}});
    f.fakes.files.paths = {file};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Record");
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());
      const QRegularExpression answers("\\n(\\d+) answers");
      QTRY_VERIFY(answers.match(hint(view, 1)).captured(1).toInt() >= 3);
      click(dialog, "Btn_Stop");
      const int shown = answers.match(hint(view, 1)).captured(1).toInt();
      QFile record(file);
      QVERIFY(record.open(QIODevice::ReadOnly));
      const QList<QByteArray> lines = record.readAll().split('\n');
      // As the table's Export writes CSV: a byte order mark, CRLF, and the
      // separator Export would offer (commas in English).
      QVERIFY(lines.first().startsWith("\xEF\xBB\xBF"));
      QVERIFY2(QRegularExpression("^time,table,row,cob_id,cob_id_hex,mnemonic,server,unit_id,function,"
                                  "address,status,ms,detail,read row 1 \\[\\d+\\]\r$")
                   .match(QString::fromUtf8(lines.first().mid(3)))
                   .hasMatch(),
               lines.first().constData());
      QVERIFY2(lines.size() - 2 >= shown, qPrintable(QString::number(lines.size())));
      QCOMPARE(lines.last(), QByteArray());
      for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d,read,1,256,0x100,,"
                                    "127\\.0\\.0\\.1:\\d+,1,3,\\d+,ok,\\d+,,77\r$")
                     .match(QString::fromUtf8(lines[i]))
                     .hasMatch(),
                 lines[i].constData());
      }
    });
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{1});
    QVERIFY(f.fakes.files.calls[0].save);
    QCOMPARE(f.fakes.files.calls[0].title, QStringLiteral("Record the watch"));
    QVERIFY2(QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators("Plant1/records/var-watch-")) +
                                "\\d{8}-\\d{6}\\.csv$")
                 .match(f.fakes.files.calls[0].start)
                 .hasMatch(),
             qPrintable(f.fakes.files.calls[0].start));
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // A record that cannot be written starts no watch, and says why; a
  // cancelled choice starts nothing either.
  void aRecordThatCannotBeWrittenStartsNothing() {
    test::ModbusTestServer server({"127.0.0.1"});
    QTemporaryDir folder;
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port()}});
    f.fakes.files.paths = {QString(), folder.path()};  // cancelled, then a folder
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView*) {
      for (int i = 0; i < 2; ++i) {
        click(dialog, "Btn_Record");
        QVERIFY(!button(dialog, "Btn_Stop")->isVisible());
        QVERIFY(button(dialog, "Btn_Watch")->isEnabled());
      }
    });
    QCOMPARE(f.fakes.boxes.errors, QStringList{QDir::toNativeSeparators(folder.path()) + "\nis a folder, not a file"});
    QTest::qWait(300);
    QVERIFY(server.functions_received().empty());
  }

  // The plot shows the selected rows, registers as the CAN side reads them
  // (the row's Swap swaps the bytes of each), and the value under the
  // mouse; Pause holds the picture while the watch goes on.
  void thePlotFollowsTheSelectionTheFormatAndTheMouse() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(20, 1);
    server.set_holding_register(21, 2);
    Fixture f(1);
    write_project(f, "Btn_COB_Request",
                  {{.port = server.port(), .address = 20, .quantity = 2},
                   {.port = server.port(), .address = 20, .quantity = 2, .swap = true, .mnemonic = "Speed"}});
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Watch");
      QTRY_VERIFY(!result(view, 2).isEmpty());
      QCOMPARE(names(dialog), (QStringList{"0x100 0", "0x100 1", "Speed 0", "Speed 1"}));
      QTRY_VERIFY(line(dialog, 3).contains(512));  // 0x0002 with its bytes swapped

      auto* format = find<QComboBox>(dialog, "CB_View_Format");
      format->setFocus();
      QTest::keyClick(format, Qt::Key_Down);
      QTest::keyClick(format, Qt::Key_Down);
      QCOMPARE(format->currentText(), QStringLiteral("Unsigned 32"));
      QCOMPARE(names(dialog), (QStringList{"0x100 0-1", "Speed 0-1"}));
      QTRY_VERIFY(!line(dialog, 1).isEmpty());
      QCOMPARE(line(dialog, 0).last(), 65538.0);   // 0x0001'0002
      QCOMPARE(line(dialog, 1).last(), 16777728.0);  // each register's bytes swapped: 0x0100'0200

      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(view, 2, 2)).center());
      QCOMPARE(names(dialog), QStringList{"Speed 0-1"});

      QCustomPlot* shown = plot(dialog);
      QTRY_VERIFY(!line(dialog, 0).isEmpty());
      shown->replot();
      const auto data = shown->graph(0)->data();
      const QCPGraphData last = *(data->constEnd() - 1);
      const QPoint point(qRound(shown->xAxis->coordToPixel(last.key)), qRound(shown->yAxis->coordToPixel(last.value)));
      QTest::mouseMove(shown, point);
      QTRY_VERIFY(QToolTip::isVisible());
      QVERIFY2(QRegularExpression("^Speed 0-1: 16777728 at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                   .match(QToolTip::text())
                   .hasMatch(),
               qPrintable(QToolTip::text()));
      QTest::mouseMove(shown, QPoint(2, 2));
      QTRY_VERIFY(!QToolTip::isVisible());

      click(dialog, "Btn_Plot_Pause");
      QCOMPARE(button(dialog, "Btn_Plot_Pause")->text(), QStringLiteral("Resume"));
      const qsizetype held = line(dialog, 0).size();
      QTest::qWait(700);
      QCOMPARE(line(dialog, 0).size(), held);
      click(dialog, "Btn_Plot_Pause");
      QCOMPARE(button(dialog, "Btn_Plot_Pause")->text(), QStringLiteral("Pause"));
      QTRY_VERIFY(line(dialog, 0).size() > held);
      click(dialog, "Btn_Stop");
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // The grid holds still while a watch runs: a row turning "timeout" and
  // back moves no column and brings no scroll bar; the whole answer is the
  // cell's hint, whatever the column shows of it.
  void theColumnsStayPutDuringAWatch() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 40);
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port(), .mnemonic = "Level"}}, "150");
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      const auto layout = [&] {
        QList<int> places;
        for (int col = 0; col <= Col_Result; ++col) places.append(view->columnViewportPosition(col));
        places.append(view->columnWidth(Col_Result));
        places.append(view->horizontalScrollBar()->isVisible() ? view->horizontalScrollBar()->maximum() : -1);
        return places;
      };
      click(dialog, "Btn_Watch");
      QApplication::processEvents();
      const QList<int> started = layout();
      // Samples the layout at each batch until `shown` holds; what moved,
      // or what was shown at the end of the wait.
      const auto moved_until = [&](const std::function<bool()>& shown) -> QString {
        QElapsedTimer waited;
        waited.start();
        while (!shown()) {
          if (waited.elapsed() > 10000) return QStringLiteral("still \"%1\"").arg(result(view, 1));
          QTest::qWait(20);
          if (const QList<int> now = layout(); now != started) {
            return QStringLiteral("at \"%1\": %2, at the start %3")
                .arg(result(view, 1), places_text(now), places_text(started));
          }
        }
        return {};
      };
      QString moved = moved_until([&] { return result(view, 1).endsWith(" ms: 40"); });
      QVERIFY2(moved.isEmpty(), qPrintable(moved));
      server.set_silent(true);
      moved = moved_until([&] { return result(view, 1).startsWith("timeout"); });
      QVERIFY2(moved.isEmpty(), qPrintable(moved));
      QVERIFY2(hint(view, 1).startsWith(result(view, 1) + "\n"), qPrintable(hint(view, 1)));
      server.set_silent(false);
      server.set_holding_register(Watched_Register, 65535);
      moved = moved_until([&] { return result(view, 1).endsWith(" ms: 65535"); });
      QVERIFY2(moved.isEmpty(), qPrintable(moved));
      click(dialog, "Btn_Stop");
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // The watch's buttons work from the keyboard as the rest of the screen
  // does: Return, Enter or Space presses the focused one; Watch hands the
  // keyboard to Stop and Stop back to Watch (a test's end back to Test),
  // never to OK, whose Space would save and close; Tab runs through the
  // plot's controls before the test line and OK.
  void theWatchWorksFromTheKeyboard_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("key");
    for (const char* step : {"Btn_COB_Request", "Btn_COB_Setting"}) {
      QTest::addRow("%s, Return", step) << QByteArray(step) << int(Qt::Key_Return);
      QTest::addRow("%s, Enter", step) << QByteArray(step) << int(Qt::Key_Enter);
      QTest::addRow("%s, Space", step) << QByteArray(step) << int(Qt::Key_Space);
    }
  }

  void theWatchWorksFromTheKeyboard() {
    QFETCH(QByteArray, step);
    QFETCH(int, key);
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 9);
    Fixture f(1);
    const QByteArray saved = write_project(f, step, {{.port = server.port()}});
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      const auto focused = [] {
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
      };
      const auto press = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
      button(dialog, "Btn_Watch")->setFocus(Qt::TabFocusReason);
      for (int round = 0; round < 2; ++round) {
        press();
        QVERIFY(button(dialog, "Btn_Stop")->isVisible());
        QCOMPARE(focused(), QStringLiteral("Btn_Stop"));
        QTRY_VERIFY2(result(view, 1).endsWith(" ms: 9"), qPrintable(result(view, 1)));
        press();
        QVERIFY(!button(dialog, "Btn_Stop")->isVisible());
        QCOMPARE(focused(), QStringLiteral("Btn_Watch"));
        QVERIFY(dialog->isVisible());
      }

      press();
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());
      view->setFocus(Qt::TabFocusReason);
      QStringList chain;
      for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain.append(focused());
      }
      // The word order counts only for joined registers: it is passed over.
      // Record stays open to the keyboard during a watch, which it can record.
      QCOMPARE(chain, (QStringList{"CB_View_Format", "E_View_Scale", "E_View_Offset", "E_View_Unit", "E_Plot_Minutes",
                                   "Btn_Plot_Pause", "CB_Plot_Follow", "CB_Plot_Axes", "Btn_Plot_Cursors",
                                   "List_Plot_Legend", "Btn_Plot_Export", "Btn_Record", "Btn_Stop", "Btn_OK",
                                   "Btn_Cancel", "Btn_DelRow"}));

      button(dialog, "Btn_Plot_Pause")->setFocus(Qt::TabFocusReason);
      press();
      QCOMPARE(button(dialog, "Btn_Plot_Pause")->text(), QStringLiteral("Resume"));
      press();
      QCOMPARE(button(dialog, "Btn_Plot_Pause")->text(), QStringLiteral("Pause"));
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());

      button(dialog, "Btn_Stop")->setFocus(Qt::TabFocusReason);
      press();
      QVERIFY(!button(dialog, "Btn_Stop")->isVisible());
      QCOMPARE(focused(), QStringLiteral("Btn_Watch"));
      QVERIFY(dialog->isVisible());

      // A test that ends by itself leaves the keyboard on Test.
      button(dialog, "Btn_Test")->setFocus(Qt::TabFocusReason);
      press();
      QTRY_VERIFY(button(dialog, "Btn_Test")->isEnabled());
      QCOMPARE(focused(), QStringLiteral("Btn_Test"));
      QVERIFY(dialog->isVisible());
      click(dialog, "Btn_Cancel");
    });
    QCOMPARE(f.read(table_file(step)), saved);
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }
  // Record during a watch starts a record of it from its next answer on,
  // the header first, and shows where it writes; a second press closes it
  // whole while the watch, its counters and its plot go on. Stop ends the
  // watch and a record started again.
  void aRecordStartsAndEndsWhileTheWatchGoesOn() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(Watched_Register, 1);
    QTemporaryDir folder;
    const QString first = folder.filePath("first.csv");
    const QString second = folder.filePath("second.csv");
    Fixture f(1);
    write_project(f, "Btn_COB_Request", {{.port = server.port(), .mnemonic = "Level"}});
    f.fakes.files.paths = {first, second};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      auto* where = find<QLabel>(dialog, "L_Record_File");
      const QRegularExpression header("^time,table,row,cob_id,cob_id_hex,mnemonic,server,unit_id,function,address,"
                                      "status,ms,detail,Level \\[10\\]$");
      // Every answer the record holds came once the register read 2.
      const QRegularExpression answer_of_2(
          "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d,read,1,256,0x100,Level,"
          "127\\.0\\.0\\.1:\\d+,1,3,10,ok,\\d+,,2$");
      const auto check_record = [&](const QString& file) {
        const QStringList lines = csv_lines(file);
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
        QVERIFY2(header.match(lines.first()).hasMatch(), qPrintable(lines.first()));
        for (qsizetype i = 1; i < lines.size(); ++i) QVERIFY2(answer_of_2.match(lines[i]).hasMatch(), qPrintable(lines[i]));
      };

      click(dialog, "Btn_Watch");
      QVERIFY(!where->isVisible());
      QTRY_VERIFY(answers_counted(view, 1) >= 3);
      server.set_holding_register(Watched_Register, 2);
      QTRY_VERIFY2(result(view, 1).endsWith(" ms: 2"), qPrintable(result(view, 1)));
      click(dialog, "Btn_Record");
      QCOMPARE(button(dialog, "Btn_Record")->text(), QStringLiteral("Stop recording"));
      QVERIFY(where->isVisible());
      QCOMPARE(where->text(), "Recording to " + QDir::toNativeSeparators(first));
      QCOMPARE(where->toolTip(), QDir::toNativeSeparators(first));
      QTRY_VERIFY(csv_lines(first).size() >= 4);

      click(dialog, "Btn_Record");
      QVERIFY(button(dialog, "Btn_Stop")->isVisible());
      QCOMPARE(button(dialog, "Btn_Record")->text(), QStringLiteral("Record…"));
      QVERIFY(!where->isVisible());
      const QStringList closed = csv_lines(first);
      check_record(first);
      const int counted = answers_counted(view, 1);
      QTRY_VERIFY(answers_counted(view, 1) >= counted + 3);  // the watch goes on, its counters too
      QCOMPARE(csv_lines(first), closed);
      QVERIFY2(summary(dialog).startsWith("Watching 1 rows: "), qPrintable(summary(dialog)));
      // The plot keeps what it drew before the record: the 1s, then the 2s.
      QTRY_VERIFY(line(dialog, 0).count(2) > 3);
      QVERIFY(line(dialog, 0).count(1) >= 3);

      click(dialog, "Btn_Record");
      QCOMPARE(where->text(), "Recording to " + QDir::toNativeSeparators(second));
      QTRY_VERIFY(csv_lines(second).size() >= 4);
      click(dialog, "Btn_Stop");
      QVERIFY(!button(dialog, "Btn_Stop")->isVisible());
      QCOMPARE(button(dialog, "Btn_Record")->text(), QStringLiteral("Record…"));
      QVERIFY(!where->isVisible());
      const QStringList stopped = csv_lines(second);
      check_record(second);
      QTest::qWait(300);
      QCOMPARE(csv_lines(second), stopped);
      QCOMPARE(csv_lines(first), closed);
    });
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{"first.csv", "second.csv"}));
    QVERIFY2(f.fakes.boxes.errors.isEmpty(), qPrintable(f.fakes.boxes.errors.join('\n')));
  }

  // The summary and each row's hint give the rate polled against the rate
  // asked: a read row's Poll Time, a write row's interval. After the watch
  // they stay those of its end, rather than fall as time goes on.
  void theRatesPolledShowAgainstThoseAsked_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QString>("interval");  // of the write rows
    QTest::addColumn<QString>("row_asked");
    QTest::addColumn<QString>("total_asked");
    QTest::newRow("COB Request") << QByteArray("Btn_COB_Request") << QString() << "10.0" << "20.0";
    QTest::newRow("COB Setting") << QByteArray("Btn_COB_Setting") << "250" << "4.0" << "8.0";
  }

  void theRatesPolledShowAgainstThoseAsked() {
    QFETCH(QByteArray, step);
    QFETCH(QString, interval);
    QFETCH(QString, row_asked);
    QFETCH(QString, total_asked);
    test::ModbusTestServer server({"127.0.0.1"});
    Fixture f(1);
    write_project(f, step, {{.port = server.port()}, {.port = server.port(), .address = 11}});
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      if (!interval.isEmpty()) {
        auto* field = find<QLineEdit>(dialog, "E_Write_Interval");
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, interval);
        QTest::keyClick(field, Qt::Key_Tab);
      }
      click(dialog, "Btn_Watch");
      const QRegularExpression total(
          "^Watch(ing|ed) 2 rows: \\d+ answers, 0 time-outs, 0 errors, 0 exceptions; (\\d+\\.\\d) of " +
          QRegularExpression::escape(total_asked) + " polls/s$");
      const QRegularExpression row("\\n(\\d+\\.\\d) of " + QRegularExpression::escape(row_asked) + " polls/s$");
      // Nothing is measured before a row's second answer.
      QVERIFY2(total.match(summary(dialog)).captured(2) == "0.0", qPrintable(summary(dialog)));
      QTRY_VERIFY_WITH_TIMEOUT(answers_counted(view, 1) >= 4 && answers_counted(view, 2) >= 4, 10000);
      QTRY_VERIFY2(total.match(summary(dialog)).captured(2).toDouble() > 0, qPrintable(summary(dialog)));
      for (const int r : {1, 2}) {
        const double achieved = row.match(hint(view, r)).captured(1).toDouble();
        QVERIFY2(achieved > 0 && achieved <= row_asked.toDouble() + 0.5, qPrintable(hint(view, r)));
      }
      click(dialog, "Btn_Stop");
      const QRegularExpressionMatch ended = total.match(summary(dialog));
      QVERIFY2(ended.hasMatch() && ended.captured(1) == "ed", qPrintable(summary(dialog)));
      const QString at_end = hint(view, 1);
      QVERIFY2(row.match(at_end).hasMatch(), qPrintable(at_end));
      QTest::qWait(700);
      QCOMPARE(hint(view, 1), at_end);
    });
  }

  // Export… writes the plot as a PNG picture of its size on screen and as a
  // PDF document, the kind taken from the name typed or else from the type
  // chosen, and the values the plot shows as CSV: a column per line named
  // as its legend, a line per time a line was polled, each point drawn
  // found at its time. Nothing else is left in the folder.
  void thePlotExportsAsPictureDocumentAndData() {
    test::ModbusTestServer server({"127.0.0.1"});
    server.set_holding_register(10, 7);
    server.set_holding_register(11, 8);
    QTemporaryDir folder;
    Fixture f(1);
    write_project(f, "Btn_COB_Request",
                  {{.port = server.port(), .address = 10, .quantity = 2, .mnemonic = "Level"},
                   {.port = server.port(), .address = 11}});
    f.fakes.files.paths = {folder.filePath("plot.png"), folder.filePath("plot"), folder.filePath("data.csv")};
    // A name without an extension is written as the type chosen, under that name.
    f.fakes.files.types = {QString(), QStringLiteral("PDF documents (*.pdf)"), QString()};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      QVERIFY(!button(dialog, "Btn_Plot_Export")->isVisible());
      click(dialog, "Btn_Watch");
      QVERIFY(button(dialog, "Btn_Plot_Export")->isVisible());
      QTRY_VERIFY(answers_counted(view, 1) >= 3 && answers_counted(view, 2) >= 3);
      QTRY_VERIFY(line(dialog, 2).size() >= 3);
      click(dialog, "Btn_Plot_Pause");  // the picture holds still to be compared
      QCustomPlot* shown = plot(dialog);
      for (int i = 0; i < 3; ++i) click(dialog, "Btn_Plot_Export");

      const QImage picture(folder.filePath("plot.png"));
      QVERIFY(!picture.isNull());
      QCOMPARE(picture.size(), shown->size());
      QFile document(folder.filePath("plot"));
      QVERIFY(document.open(QIODevice::ReadOnly));
      QVERIFY(document.read(5) == "%PDF-");

      const QStringList lines = csv_lines(folder.filePath("data.csv"));
      QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
      QCOMPARE(lines.first().split(','), QStringList{"time"} + names(dialog));
      std::map<qint64, QStringList> at_time;
      for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList fields = lines[i].split(',');
        const QDateTime time = QDateTime::fromString(fields.takeFirst(), Qt::ISODateWithMs);
        QVERIFY2(time.isValid() && time.offsetFromUtc() == QDateTime::currentDateTime().offsetFromUtc(),
                 qPrintable(lines[i]));
        QVERIFY2(!at_time.contains(time.toMSecsSinceEpoch()), qPrintable(lines[i]));
        at_time[time.toMSecsSinceEpoch()] = fields;
      }
      for (int g = 0; g < shown->graphCount(); ++g) {
        const auto data = shown->graph(g)->data();
        for (auto point = data->constBegin(); point != data->constEnd(); ++point) {
          const auto found = at_time.find(qRound64(point->key * 1000));
          QVERIFY2(found != at_time.end(), qPrintable(QString::number(point->key, 'f', 3)));
          QCOMPARE(found->second.value(g), QString::number(point->value));
        }
      }
      click(dialog, "Btn_Stop");
    });
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{3});
    QCOMPARE(f.fakes.files.calls[0].title, QStringLiteral("Export the plot"));
    QCOMPARE(f.fakes.files.calls[0].filter,
             QStringLiteral("PNG pictures (*.png);;PDF documents (*.pdf);;CSV files (*.csv)"));
    QVERIFY2(QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators("Plant1/records/var-watch-")) +
                                "\\d{8}-\\d{6}\\.png$")
                 .match(f.fakes.files.calls[0].start)
                 .hasMatch(),
             qPrintable(f.fakes.files.calls[0].start));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{"data.csv", "plot", "plot.png"}));
    QVERIFY2(f.fakes.boxes.errors.isEmpty(), qPrintable(f.fakes.boxes.errors.join('\n')));
  }

};

QTEST_MAIN(RequestWatchScreenTest)
#include "request_watch_screen_test.moc"
