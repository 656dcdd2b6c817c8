// The plot of a watch on its own: a WatchPlot over a log the tests fill,
// driven with real mouse and key events.

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>

#include "core/probe/watch_log.h"
#include "gui/tables/watch_plot.h"
#include "screen_test.h"

using namespace sw48230;
using test::click;
using test::find;

namespace {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

WatchPlot::Texts texts() {
  WatchPlot::Texts t;
  t.name = "Values";
  t.minutes = "Minutes";
  t.pause = "Pause";
  t.resume = "Resume";
  t.point = "%1: %2 at %3";
  t.too_many = "%1 of %2";
  t.time = "Time";
  t.value = "Value";
  t.follow = "Follow live";
  t.axes = "Axis";
  t.axes_modes = {"Shared", "Manual", "Stacked"};
  t.axis_min = "Min";
  t.axis_max = "Max";
  t.cursors = "Cursors";
  t.legend = "Lines";
  t.cursor_a = "A";
  t.cursor_b = "B";
  t.cursor_difference = "B-A";
  t.cursor_times = "A %1 B %2 B-A %3 s";
  t.line_unit = "%1 (%2)";
  return t;
}

ValueView view(ValueFormat format, double scale = 1, std::string unit = {}) {
  return {format, WordOrder::High_First, scale, 0, std::move(unit)};
}

WatchPlot::Row row(std::uint8_t function, std::uint16_t quantity, std::string mnemonic, ValueView view = {},
                   bool swap = false) {
  return {std::move(mnemonic), "0x100", swap, {&Read_Requests(), 1, "127.0.0.1", 502, 1, function, 0, quantity},
          std::move(view)};
}
WatchPlot::Row registers(std::uint16_t quantity, std::string mnemonic, ValueView view = {}, bool swap = false) {
  return row(modbus_function::Read_Holding_Registers, quantity, std::move(mnemonic), std::move(view), swap);
}

// A plot in a window of a laptop's size over a log of `rows`.
struct Kit {
  explicit Kit(std::vector<WatchPlot::Row> rows, QSize size = {1000, 420}) {
    std::vector<WatchedRequest> requests;
    for (const WatchPlot::Row& r : rows) requests.push_back({r.request, 100});
    log = std::make_unique<WatchLog>(requests);
    window.resize(size);
    plot = new WatchPlot(&window);
    plot->resize(size);
    plot->Set_Texts(texts());
    plot->Watch(log.get(), std::move(rows));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
  ~Kit() { plot->Watch(nullptr, {}); }

  // An answer of the row at `index` taken at `at_ms`; no values: a time-out.
  void add(std::size_t index, std::int64_t at_ms, std::vector<std::uint16_t> values) {
    ProbeResult result;
    result.status = values.empty() ? ProbeStatus::Timeout : ProbeStatus::Ok;
    result.values = std::move(values);
    log->add({index, 1, WallTime(std::chrono::milliseconds(at_ms)), std::move(result)});
  }
  // Draws now, as a batch of answers does, and paints it.
  void draw() {
    plot->Refresh(true);
    shown()->replot();
  }

  QCustomPlot* shown() const { return plot->plot(); }
  QCPRange keys() const { return shown()->xAxis->range(); }
  QCPRange values() const { return shown()->yAxis->range(); }
  QCheckBox* follow() const { return find<QCheckBox>(plot, "CB_Plot_Follow"); }
  QTreeWidget* legend() const { return find<QTreeWidget>(plot, "List_Plot_Legend"); }
  // The points of a line, NaN for each gap.
  QList<QPointF> line(int graph) const {
    QList<QPointF> points;
    const auto data = shown()->graph(graph)->data();
    for (auto point = data->constBegin(); point != data->constEnd(); ++point) points.append({point->key, point->value});
    return points;
  }
  QPoint pixel(double key, double value) const {
    return {qRound(shown()->xAxis->coordToPixel(key)), qRound(shown()->yAxis->coordToPixel(value))};
  }
  void wheel(int delta) {
    const QPointF at = shown()->axisRect()->rect().center();
    QWheelEvent event(at, shown()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown(), &event);
  }
  // The mouse over the plot, no button held; the offscreen platform moves
  // no mouse of its own.
  void hover(QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, shown()->mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(shown(), &event);
  }
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(shown(), Qt::LeftButton, {}, from);
    QTest::mouseMove(shown(), (from + to) / 2);
    QTest::mouseMove(shown(), to);
    QTest::mouseRelease(shown(), Qt::LeftButton, {}, to);
  }

  QWidget window;
  std::unique_ptr<WatchLog> log;
  WatchPlot* plot = nullptr;
};

bool same(const QCPRange& one, const QCPRange& other) {
  return std::abs(one.lower - other.lower) < 1e-6 && std::abs(one.upper - other.upper) < 1e-6;
}
QString text(const QCPRange& range) { return QStringLiteral("%1 .. %2").arg(range.lower, 0, 'f', 3).arg(range.upper, 0, 'f', 3); }

}  // namespace

class WatchPlotTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // A zoom or a drag stays where the user put it through new answers, a
  // change of rows, minutes and views, and says so by unticking "follow
  // live"; ticking it goes back to the latest minutes.
  void aZoomOrADragHoldsUntilFollowIsTicked() {
    Kit kit({registers(1, "Level"), registers(1, "Speed")});
    const std::int64_t start = now_ms();
    for (int i = 0; i < 20; ++i) kit.add(0, start - 20000 + i * 1000, {static_cast<std::uint16_t>(100 + i)});
    kit.draw();
    QVERIFY(kit.follow()->isChecked());
    QVERIFY(kit.keys().upper >= start / 1000.0);

    for (const bool by_wheel : {true, false}) {
      if (by_wheel) {
        kit.wheel(240);
      } else {
        const QPoint middle = kit.shown()->axisRect()->rect().center();
        kit.drag(middle, middle + QPoint(120, 40));
      }
      QVERIFY2(!kit.follow()->isChecked(), by_wheel ? "wheel" : "drag");
      QVERIFY(!kit.plot->Following());
      const QCPRange keys = kit.keys();
      const QCPRange values = kit.values();
      QTest::qWait(300);
      kit.add(0, now_ms(), {7});
      kit.add(1, now_ms(), {5});
      kit.draw();
      kit.plot->Show_Rows({1});
      kit.plot->Show_Rows({0, 1});
      find<QLineEdit>(kit.plot, "E_Plot_Minutes")->setText("2");
      kit.plot->Set_Views({view(ValueFormat::Signed16)});
      kit.draw();
      QVERIFY2(same(kit.keys(), keys), qPrintable(text(kit.keys()) + " was " + text(keys)));
      QVERIFY2(same(kit.values(), values), qPrintable(text(kit.values()) + " was " + text(values)));
      QVERIFY(!kit.follow()->isChecked());

      click(kit.follow());
      QVERIFY(kit.follow()->isChecked());
      QVERIFY(kit.plot->Following());
      QVERIFY2(kit.keys().upper >= (now_ms() - 1000) / 1000.0, qPrintable(text(kit.keys())));
      QCOMPARE(kit.keys().size(), 120.0);
      find<QLineEdit>(kit.plot, "E_Plot_Minutes")->setText("5");
    }
  }

  // Paused, the picture ends where it was held, whatever is asked of it;
  // rows shown anew are drawn in the held window, and Resume goes on to now.
  void pauseHoldsThePicture() {
    Kit kit({registers(1, "Level"), registers(1, "Speed")});
    const std::int64_t start = now_ms();
    kit.add(0, start - 2000, {1});
    kit.add(1, start - 2000, {2});
    kit.draw();
    click(find<QPushButton>(kit.plot, "Btn_Plot_Pause"));
    const QCPRange held = kit.keys();
    kit.add(0, start + 60000, {3});
    kit.add(1, start + 60000, {4});
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { kit.draw(); },
             [&] { kit.plot->Show_Rows({1}); },
             [&] { find<QLineEdit>(kit.plot, "E_Plot_Minutes")->setText("3"); },
             [&] { kit.plot->Set_Views({{}, view(ValueFormat::Hex16)}); },
             [&] { kit.plot->Apply_Settings({{"axis", "stacked"}}); },
         }) {
      change();
      QVERIFY2(same(kit.keys(), QCPRange(held.upper - kit.keys().size(), held.upper)), qPrintable(text(kit.keys())));
      for (int i = 0; i < kit.shown()->graphCount(); ++i) {
        QVERIFY(!kit.line(i).isEmpty());
        QVERIFY2(kit.line(i).last().x() <= held.upper, qPrintable(QString::number(kit.line(i).last().x())));
      }
    }
    QCOMPARE(kit.shown()->graph(0)->name(), QStringLiteral("Speed 0"));
    click(find<QPushButton>(kit.plot, "Btn_Plot_Pause"));
    QCOMPARE(kit.line(0).last().x(), (start + 60000) / 1000.0);
  }

  // Registers are steps, as bits are: a value holds until the next poll.
  // The value axis writes its numbers out, a 32-bit one whole.
  void theValueAxisWritesNumbersOutAndRegistersAreSteps_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<int>>("first");  // the two registers of each answer
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<QString>("label");  // one of the axis's labels
    QTest::newRow("u32 near 4e9") << int(ValueFormat::Unsigned32) << QList<int>{0xEE6B, 0x2800}
                                  << QList<int>{0xEE6B, 0x2900} << QString();
    QTest::newRow("u32 4e9 and 0") << int(ValueFormat::Unsigned32) << QList<int>{0xEE6B, 0x2800}
                                   << QList<int>{0, 0} << QStringLiteral("4000000000");
    QTest::newRow("f32 small") << int(ValueFormat::Float32) << QList<int>{0x3A83, 0x126F}  // 0.001
                               << QList<int>{0x3B03, 0x126F} << QString();                  // 0.002
    QTest::newRow("s32 large negative") << int(ValueFormat::Signed32) << QList<int>{0x8000, 0}
                                        << QList<int>{0xC000, 0} << QString();
  }

  void theValueAxisWritesNumbersOutAndRegistersAreSteps() {
    QFETCH(int, format);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(QString, label);
    Kit kit({registers(2, "Power", view(static_cast<ValueFormat>(format))),
             row(modbus_function::Read_Coils, 1, "Valve")});
    const std::int64_t start = now_ms();
    const auto values = [](const QList<int>& two) {
      return std::vector<std::uint16_t>{static_cast<std::uint16_t>(two[0]), static_cast<std::uint16_t>(two[1])};
    };
    kit.add(0, start - 3000, values(first));
    kit.add(0, start - 2000, values(second));
    kit.add(1, start - 3000, {1});
    kit.plot->Show_Rows({0});
    kit.draw();
    const QStringList labels = kit.shown()->yAxis->tickVectorLabels().toList();
    QVERIFY(labels.size() >= 2);
    const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    for (const QString& shown : labels) QVERIFY2(plain.match(shown).hasMatch(), qPrintable(labels.join(" | ")));
    if (!label.isEmpty()) QVERIFY2(labels.contains(label), qPrintable(labels.join(" | ")));
    QCOMPARE(kit.shown()->graph(0)->lineStyle(), QCPGraph::lsStepLeft);
    kit.plot->Show_Rows({1});
    kit.draw();
    QCOMPARE(kit.shown()->graph(0)->lineStyle(), QCPGraph::lsStepLeft);
  }

  // The value axis's modes: shared and fitted, a manual range typed in, or
  // each line in its own band with bits on 0 and 1; the mode and the range
  // are settings the screen keeps.
  void theValueAxisSharedManualOrStacked() {
    Kit kit({registers(1, "Level"), row(modbus_function::Read_Coils, 2, "Valve"), registers(1, "Flat")});
    const std::int64_t start = now_ms();
    for (int i = 0; i < 5; ++i) {
      kit.add(0, start - 5000 + i * 1000, {static_cast<std::uint16_t>(1000 + 500 * i)});
      kit.add(1, start - 5000 + i * 1000, {static_cast<std::uint16_t>(i % 2), 1});
      kit.add(2, start - 5000 + i * 1000, {42});
    }
    kit.draw();
    QSignalSpy changed(kit.plot, &WatchPlot::settings_changed);
    QVERIFY(kit.values().lower <= 0 && kit.values().upper >= 3000);
    auto* min = find<QLineEdit>(kit.plot, "E_Plot_Axis_Min");
    auto* max = find<QLineEdit>(kit.plot, "E_Plot_Axis_Max");
    QVERIFY(!min->isVisible());

    auto* axes = find<QComboBox>(kit.plot, "CB_Plot_Axes");
    axes->setFocus();
    QTest::keyClick(axes, Qt::Key_Down);
    QCOMPARE(axes->currentText(), QStringLiteral("Manual"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(min->isVisible() && max->isVisible());
    QVERIFY(same(kit.values(), QCPRange(0, 100)));
    min->setFocus();
    min->selectAll();
    QTest::keyClicks(min, "-2,5");
    QTest::keyClick(min, Qt::Key_Tab);
    max->selectAll();
    QTest::keyClicks(max, "4000");
    QTest::keyClick(max, Qt::Key_Return);
    QVERIFY2(same(kit.values(), QCPRange(-2.5, 4000)), qPrintable(text(kit.values())));
    QCOMPARE(kit.plot->Settings(), (std::map<std::string, std::string>{
                                       {"axis", "manual"}, {"axis_min", "-2.5"}, {"axis_max", "4000"}}));
    QCOMPARE(changed.count(), 3);
    // A range the wrong way round is not taken.
    min->setFocus();
    min->selectAll();
    QTest::keyClicks(min, "5000");
    QTest::keyClick(min, Qt::Key_Return);
    QCOMPARE(min->text(), QStringLiteral("-2.5"));
    QVERIFY(same(kit.values(), QCPRange(-2.5, 4000)));
    QCOMPARE(changed.count(), 3);

    // Stacked: the first line's band at the top; each line within its band,
    // bits at its bottom and top, a flat line in the middle.
    axes->setFocus();
    QTest::keyClick(axes, Qt::Key_Down);
    QCOMPARE(kit.plot->Settings().at("axis"), "stacked");
    QVERIFY(!min->isVisible());
    kit.draw();
    QCOMPARE(kit.shown()->graphCount(), 4);
    QVERIFY(same(kit.values(), QCPRange(0, 4)));
    for (int i = 0; i < 4; ++i) {
      const double base = 3 - i;
      for (const QPointF& point : kit.line(i)) {
        QVERIFY2(point.y() > base && point.y() < base + 1, qPrintable(QStringLiteral("line %1 at %2").arg(i).arg(point.y())));
      }
    }
    const QList<QPointF> level = kit.line(0);
    QVERIFY(level.first().y() < level.last().y());
    QCOMPARE(kit.line(1)[0].y(), 2.1);  // a 0 at the bottom of its band
    QCOMPARE(kit.line(1)[1].y(), 2.9);  // a 1 at its top
    QCOMPARE(kit.line(2)[0].y(), 1.9);
    QCOMPARE(kit.line(3)[0].y(), 0.5);  // flat, in the middle
    const QStringList labels = kit.shown()->yAxis->tickVectorLabels().toList();
    QVERIFY2(labels.contains("3000") && labels.contains("1") && labels.contains("0"), qPrintable(labels.join(" | ")));

    // What the screen kept comes back; what it does not know is the default.
    kit.plot->Apply_Settings({{"axis", "manual"}, {"axis_min", "10"}, {"axis_max", "20"}});
    QCOMPARE(axes->currentText(), QStringLiteral("Manual"));
    QCOMPARE(max->text(), QStringLiteral("20"));
    QVERIFY(same(kit.values(), QCPRange(10, 20)));
    kit.plot->Apply_Settings({{"axis", "sideways"}});
    QCOMPARE(axes->currentText(), QStringLiteral("Shared"));
    QCOMPARE(changed.count(), 4);  // only what the user changed
  }

  // 32 lines, no two alike, in a legend that scrolls beside the plot at a
  // laptop's size; an unticked line stays hidden while its row is shown.
  void thirtyTwoLinesAreTellableApartAndEachCanBeHidden() {
    std::vector<WatchPlot::Row> rows;
    for (int i = 0; i < 9; ++i) rows.push_back(registers(4, "Row" + std::to_string(i)));
    Kit kit(std::move(rows), {1366, 300});
    const std::int64_t start = now_ms();
    for (std::size_t i = 0; i < 9; ++i) kit.add(i, start - 1000, {1, 2, 3, static_cast<std::uint16_t>(i)});
    kit.draw();
    QCOMPARE(kit.shown()->graphCount(), 32);
    std::set<std::pair<QRgb, int>> styles;
    for (int i = 0; i < 32; ++i) {
      const QPen pen = kit.shown()->graph(i)->pen();
      styles.insert({pen.color().rgb(), int(pen.style())});
    }
    QCOMPARE(styles.size(), std::size_t{32});
    QVERIFY(find<QLabel>(kit.plot, "L_Plot_Note")->isVisible());  // 36 asked for

    QTreeWidget* legend = kit.legend();
    QCOMPARE(legend->topLevelItemCount(), 32);
    QCOMPARE(legend->topLevelItem(31)->text(0), QStringLiteral("Row7 3"));
    QVERIFY(legend->verticalScrollBar()->maximum() > 0);
    const QRect entry = legend->visualItemRect(legend->topLevelItem(0));
    QVERIFY2(entry.height() >= legend->fontMetrics().height(), qPrintable(QString::number(entry.height())));
    QVERIFY2(legend->columnWidth(0) >= legend->fontMetrics().horizontalAdvance("Row7 3"),
             qPrintable(QString::number(legend->columnWidth(0))));
    QVERIFY(legend->geometry().left() >= kit.shown()->geometry().right());

    // Unticked from the keyboard: hidden, and still so after a redraw and a
    // selection that keeps its row.
    QTreeWidgetItem* second = legend->topLevelItem(1);
    legend->setFocus();
    legend->setCurrentItem(second);
    QTest::keyClick(legend, Qt::Key_Space);
    QCOMPARE(second->checkState(0), Qt::Unchecked);
    QVERIFY(!kit.shown()->graph(1)->visible());
    kit.draw();
    kit.plot->Show_Rows({0, 2});
    QVERIFY(!kit.shown()->graph(1)->visible());
    QCOMPARE(kit.legend()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    QVERIFY(kit.shown()->graph(4)->visible());
    kit.legend()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QVERIFY(kit.shown()->graph(1)->visible());
  }

  // Each row's lines follow its own view: joined or not, the row's Swap,
  // its scale and unit, in the names, the hover and the points.
  void eachRowIsDrawnInItsOwnView() {
    Kit kit({registers(2, ""), registers(2, "Speed", {}, true)});
    const std::int64_t start = now_ms();
    kit.add(0, start - 2000, {1, 2});
    kit.add(1, start - 2000, {1, 2});
    kit.draw();
    QStringList names;
    for (int i = 0; i < kit.shown()->graphCount(); ++i) names.append(kit.shown()->graph(i)->name());
    QCOMPARE(names, (QStringList{"0x100 0", "0x100 1", "Speed 0", "Speed 1"}));
    QCOMPARE(kit.line(3).last().y(), 512.0);  // 0x0002 with its bytes swapped

    kit.plot->Set_Views({view(ValueFormat::Unsigned32), view(ValueFormat::Unsigned32, 0.5, "rpm")});
    kit.draw();
    names.clear();
    for (int i = 0; i < kit.shown()->graphCount(); ++i) names.append(kit.shown()->graph(i)->name());
    QCOMPARE(names, (QStringList{"0x100 0-1", "Speed 0-1 (rpm)"}));
    QCOMPARE(kit.legend()->topLevelItem(1)->text(0), QStringLiteral("Speed 0-1 (rpm)"));
    QCOMPARE(kit.line(0).last().y(), 65538.0);              // 0x0001'0002
    QCOMPARE(kit.line(1).last().y(), 16777728.0 * 0.5);     // each register's bytes swapped: 0x0100'0200

    const QPointF last = kit.line(1).last();
    const QPoint point = kit.pixel(last.x(), last.y());
    QVERIFY2(kit.plot->Point_Text(point).startsWith("Speed 0-1 (rpm): 8388864.0 rpm at "),
             qPrintable(kit.plot->Point_Text(point)));
    kit.hover(point);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QRegularExpression("^Speed 0-1 \\(rpm\\): 8388864\\.0 rpm at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                 .match(QToolTip::text())
                 .hasMatch(),
             qPrintable(QToolTip::text()));
    kit.hover(QPoint(2, 2));
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  // Two cursors dragged with the mouse read every line shown at their
  // times: the last value at or before each, none in a gap, and B - A.
  void theCursorsReadEveryLineAtTheirTimes() {
    Kit kit({registers(1, "Level", view(ValueFormat::Unsigned16, 0.1, "bar")), row(modbus_function::Read_Coils, 1, "Valve")});
    const std::int64_t start = now_ms();
    const auto at = [&](int seconds_ago) { return start - seconds_ago * 1000; };
    kit.add(0, at(60), {100});
    kit.add(0, at(30), {250});
    kit.add(0, at(10), {});
    kit.add(0, at(5), {300});
    kit.add(1, at(60), {0});
    kit.add(1, at(40), {1});
    kit.draw();
    QTreeWidget* legend = kit.legend();
    QVERIFY(legend->isColumnHidden(1));
    auto* cursors = find<QPushButton>(kit.plot, "Btn_Plot_Cursors");
    click(cursors);
    QVERIFY(cursors->isChecked());
    QVERIFY(!legend->isColumnHidden(1) && !legend->isColumnHidden(3));
    QVERIFY(find<QLabel>(kit.plot, "L_Plot_Cursor_Times")->isVisible());
    kit.shown()->replot();
    const QCPRange keys = kit.keys();

    const auto cursor_pixel = [&](double key) {
      return QPoint(qRound(kit.shown()->xAxis->coordToPixel(key)), kit.shown()->axisRect()->rect().center().y());
    };
    const auto times = *kit.plot->Cursor_Times();
    kit.drag(cursor_pixel(times.first / 1000.0), cursor_pixel(at(45) / 1000.0));
    kit.drag(cursor_pixel(times.second / 1000.0), cursor_pixel(at(20) / 1000.0));
    QVERIFY2(same(kit.keys(), keys) && kit.plot->Following(), "a cursor's drag moved the plot");
    const auto moved = *kit.plot->Cursor_Times();
    QVERIFY2(std::abs(moved.first - at(45)) < 1000 && std::abs(moved.second - at(20)) < 1000,
             qPrintable(QStringLiteral("%1 %2").arg(moved.first - start).arg(moved.second - start)));
    const auto readout = [&](int line) {
      QStringList cells;
      for (int col = 1; col <= 3; ++col) cells.append(legend->topLevelItem(line)->text(col));
      return cells;
    };
    QCOMPARE(readout(0), (QStringList{"10.0 bar", "25.0 bar", "+15.0 bar"}));
    QCOMPARE(readout(1), (QStringList{"0", "1", "+1"}));
    QVERIFY2(QRegularExpression("^A \\d{4}-.* B \\d{4}-.* B-A \\+2\\d\\.\\d{3} s$")
                 .match(find<QLabel>(kit.plot, "L_Plot_Cursor_Times")->text())
                 .hasMatch(),
             qPrintable(find<QLabel>(kit.plot, "L_Plot_Cursor_Times")->text()));

    // B in the gap: nothing there, nor a difference.
    kit.drag(cursor_pixel(moved.second / 1000.0), cursor_pixel(at(8) / 1000.0));
    QCOMPARE(readout(0), (QStringList{"10.0 bar", "", ""}));
    QCOMPARE(readout(1), (QStringList{"0", "1", "+1"}));

    click(cursors);
    QVERIFY(legend->isColumnHidden(1));
    QVERIFY(!kit.plot->Cursor_Times());
  }
};

QTEST_MAIN(WatchPlotTest)
#include "watch_plot_test.moc"
