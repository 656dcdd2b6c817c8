#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <system_error>

#include "core/common/clock.h"
#include "core/update/program_run.h"
#include "gui/app/tf_main.h"
#include "platform/program_starter.h"
#include "screen_test.h"
#include "support/sample_images.h"
#include "support/wall_clock.h"

namespace sw48230::test {

// A program folder (with a blank in its name, as under "Program Files") with
// the project Plant1 open, and the main window over it.
struct UpdateFixture : ProgramFixture {
  // `device_type` goes into ParGen.xml, none when empty; `last_ip` is the
  // remembered device address.
  explicit UpdateFixture(const QByteArray& device_type = "0", const QByteArray& last_ip = "192.168.2.205")
      : ProgramFixture(QStringLiteral("Velstrom 2")) {
    program.add_open_project("<lastipadd><ipaddress>" + last_ip + "</ipaddress></lastipadd>");
    if (!device_type.isEmpty()) {
      write(QStringLiteral("PROJECTS/Plant1/ParGen.xml"),
            "<GeneralParameter><Device_Type>" + device_type + "</Device_Type></GeneralParameter>");
    }
  }

  QString path(const QString& name) const { return program.path(name); }
  QString native(const QString& name) const { return program.native(name); }

  void write(const QString& name, const QByteArray& bytes) const { program.write(name, bytes); }

  static QByteArray sample_image_bytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  }

  // Shows the update screen as Update Device does after its build and lets
  // `act` drive it;
  // fails unless `screen` came up.
  // The image is a sample unless the test wrote one of its own.
  void open_update(const char* screen, const std::function<void(QDialog*)>& act) {
    const bool ethernet = QString::fromLatin1(screen) == QStringLiteral("TFBootTCP");
    const QString image =
        ethernet ? QStringLiteral("PROJECTS/Plant1/bin/bank2.bin") : QStringLiteral("PROJECTS/Plant1/bin/bank.bin");
    if (!QFileInfo::exists(path(image))) {
      QDir().mkpath(path(QStringLiteral("PROJECTS/Plant1/bin")));
      write(image, ethernet ? sample_image_bytes(Serialize_Bank2(sample_bank2())) : sample_image_bytes(sample_bank()));
    }
    bool shown = false;
    when_dialog_shown([&](QDialog* dialog) {
      shown = true;
      QCOMPARE(dialog->objectName(), QString::fromLatin1(screen));
      act(dialog);
      if (dialog->isVisible()) dialog->reject();  // never leave a test hanging
    });
    window->Show_Update_Screen(ethernet ? ImageKind::Bank2 : ImageKind::Bank);
    QVERIFY(shown);
  }
};

// A control's texts by message index; -1 where it has none to check.
struct ControlTexts {
  const char* name;
  int caption;
  int hint;
};

// Each control shows its caption and hint from the message table and has a
// name for screen readers.
inline void expect_texts(QDialog* dialog, std::initializer_list<ControlTexts> controls) {
  for (const ControlTexts& c : controls) {
    QWidget* widget = find(dialog, c.name);
    if (c.caption >= 0) QCOMPARE(widget->property("text").toString(), default_text(c.caption));
    QCOMPARE(widget->toolTip(), c.hint < 0 ? QString() : default_text(c.hint));
    QVERIFY2(!widget->accessibleName().isEmpty(), c.name);
  }
}

inline bool shown(QDialog* dialog, const char* name) { return find(dialog, name)->isVisibleTo(dialog); }

// A clock at the time of day the test sets, so that what is stamped with it
// can be checked; its waits pass at once.
using TimeOfDayClock = WallClock;

// 09:00 UTC on 14 March 2026 and the days after it.
inline WallTime day_at_nine(int day) {
  using namespace std::chrono;
  return sys_days{year{2026} / March / 14} + days{day} + hours{9};
}

// A time as the user reads it: local, to the second.
inline QString local_time_text(WallTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// An update screen that hands the project's image over to its updater, as
// the hand-over tests drive it.
struct HandoverScreen {
  const char* screen;  // the dialog's object name
  QByteArray device_type;
  QString updater;  // the updater's file name
  QString image;    // the image it is given, in the project's bin folder
  QByteArray sample;
  QString summary;                           // the review's lines on `sample` when there is nothing to compare with
  QByteArray changed;                        // `sample` with a setting and a request changed
  QString changes;                           // the review's lines on `changed` against `sample`
  std::function<void(QDialog*)> to_options;  // from the first page to the one with Update
};

// The project open on a clock of the test's, with every way to the options
// page open: a serial port and a device that answers the ping.
struct HandoverFixture : UpdateFixture {
  explicit HandoverFixture(HandoverScreen s) : UpdateFixture(s.device_type, "127.0.0.1"), screen(std::move(s)) {
    fakes.serial_ports.ports = {{"COM3", R"(\\.\COM3)"}};
    fakes.echo.answer = EchoReply::With_Data;
    const Services services = fakes.services();
    start(Services{services.boxes, services.programs, services.browser, services.http, services.serial_ports,
                   services.echo, clock, services.prober, services.files});
    write_image(screen.sample);
  }

  QString image_path() const { return QStringLiteral("PROJECTS/Plant1/bin/") + screen.image; }
  void write_image(const QByteArray& bytes) const { write(image_path(), bytes); }

  // One update at `time`; `adjust` acts on the options page first.
  void update(WallTime time, const std::function<void(QDialog*)>& adjust = {}) {
    clock.time = time;
    open_update(screen.screen, [&](QDialog* dialog) {
      screen.to_options(dialog);
      QVERIFY(shown(dialog, "Btn_Update"));
      if (adjust) adjust(dialog);
      click(dialog, "Btn_Update");
    });
  }

  QString handed_over(const QString& name = QString()) const {
    return path(QStringLiteral("PROJECTS/Plant1/handed_over") + (name.isEmpty() ? QString() : "/" + name));
  }
  QStringList handed_over_entries() const {
    return QDir(handed_over()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
  // The record of this screen's image handed over to its updater at `stamp`.
  QByteArray record(const char* stamp) const {
    return "<Handed_Over><File>" + screen.image.toUtf8() + "</File><Time>" + stamp + "</Time><Updater>" +
           screen.updater.toUtf8() + "</Updater></Handed_Over>";
  }
  // The first line of a review against the image handed over at `time`.
  QString against(WallTime time) const { return default_text(640).arg(local_time_text(time), screen.updater); }

  TimeOfDayClock clock;
  HandoverScreen screen;
};

// The handed_over folder holds `image` and the record of its hand-over at
// `stamp`, and nothing else that a later review could compare with.
inline void expect_kept(const HandoverFixture& f, const QByteArray& image, const char* stamp) {
  QCOMPARE(f.handed_over_entries(), (QStringList{f.screen.image, QStringLiteral("handed_over.xml")}));
  QCOMPARE(f.program.read(QStringLiteral("PROJECTS/Plant1/handed_over/") + f.screen.image), image);
  QCOMPARE(f.program.read(QStringLiteral("PROJECTS/Plant1/handed_over/handed_over.xml")), f.record(stamp));
}

// What the project's handed_over folder held before the first update of
// the test; the record's "IMAGE" stands for the screen's image file name.
inline void earlier_handover_data() {
  QTest::addColumn<QByteArray>("record");  // none when null
  QTest::addColumn<QByteArray>("image");   // none when null
  QTest::addColumn<QString>("first_line");
  const QByteArray good =
      "<Handed_Over><File>IMAGE</File><Time>20250101T120000.000Z</Time>"
      "<Updater>Old.exe</Updater></Handed_Over>";
  const QString unreadable = default_text(645).section(QStringLiteral("%1"), 0, 0);
  QTest::newRow("none") << QByteArray() << QByteArray() << default_text(641);
  QTest::newRow("record is not XML") << QByteArray("<Handed_Over><File>") << QByteArray() << unreadable;
  QTest::newRow("record names no time")
      << QByteArray("<Handed_Over><File>IMAGE</File><Updater>Old.exe</Updater></Handed_Over>") << QByteArray("x")
      << unreadable;
  QTest::newRow("record names another file")
      << QByteArray(good).replace("IMAGE", "bank3.bin") << QByteArray("x") << unreadable;
  QTest::newRow("image behind the record gone") << good << QByteArray() << unreadable;
  QTest::newRow("image behind the record no image") << good << QByteArray("not an image") << unreadable;
  QTest::newRow("image without a record") << QByteArray() << QByteArray("not an image") << default_text(641);
}

// With nothing to compare with, the review says so and what the updater
// will be given; the update still runs, and then its image is the one the
// next update is compared with.
inline void check_review_before_a_first_handover(HandoverFixture& f) {
  QFETCH(QByteArray, record);
  QFETCH(QByteArray, image);
  QFETCH(QString, first_line);
  if (!record.isNull()) {
    f.write("PROJECTS/Plant1/handed_over/handed_over.xml", record.replace("IMAGE", f.screen.image.toUtf8()));
  }
  if (!image.isNull()) f.write("PROJECTS/Plant1/handed_over/" + f.screen.image, image);

  f.update(day_at_nine(0));
  QCOMPARE(f.fakes.boxes.reviews.size(), 1);
  const QString review = f.fakes.boxes.reviews[0];
  QVERIFY2(review.startsWith(first_line), qPrintable(review));
  // The reason names what cannot be read.
  if (first_line != default_text(641)) QVERIFY2(review.contains(QStringLiteral("handed_over")), qPrintable(review));
  QCOMPARE(review.section(QLatin1Char('\n'), 1), f.screen.summary);
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{1});
  QVERIFY(f.fakes.boxes.errors.isEmpty());
  QVERIFY(f.fakes.boxes.warnings.isEmpty());
  expect_kept(f, f.screen.sample, "20260314T090000.000Z");

  f.update(day_at_nine(1));
  QCOMPARE(f.fakes.boxes.reviews.size(), 2);
  QCOMPARE(f.fakes.boxes.reviews[1], f.against(day_at_nine(0)) + QStringLiteral("\n") + default_text(634) + "\n");
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{2});
}

// Each review compares with the image of the last update that ended well.
inline void check_changes_against_the_last_handover(HandoverFixture& f) {
  f.update(day_at_nine(0));
  f.write_image(f.screen.changed);
  f.update(day_at_nine(1));
  QCOMPARE(f.fakes.boxes.reviews.size(), 2);
  QCOMPARE(f.fakes.boxes.reviews[1], f.against(day_at_nine(0)) + QStringLiteral("\n") + f.screen.changes);
  expect_kept(f, f.screen.changed, "20260315T090000.000Z");

  f.update(day_at_nine(2));
  QCOMPARE(f.fakes.boxes.reviews[2], f.against(day_at_nine(1)) + QStringLiteral("\n") + default_text(634) + "\n");
  expect_kept(f, f.screen.changed, "20260316T090000.000Z");
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{3});
}

// The ways an updater run can end: only a clean end hands the image over.
inline void handover_outcomes_data() {
  QTest::addColumn<int>("end");  // ProgramEnd
  QTest::addColumn<int>("exit_code");
  QTest::addColumn<bool>("blocked");  // a file stands where the handed_over folder goes
  QTest::addColumn<QString>("box");   // "error", "warning" or none
  QTest::addColumn<bool>("kept");
  QTest::newRow("ends with code 0") << int(ProgramEnd::Ended) << 0 << false << QString() << true;
  QTest::newRow("exits with code 1") << int(ProgramEnd::Ended) << 1 << false << QStringLiteral("warning") << false;
  QTest::newRow("exits with code -1") << int(ProgramEnd::Ended) << -1 << false << QStringLiteral("warning") << false;
  QTest::newRow("still running") << int(ProgramEnd::Still_Running) << 0 << false << QStringLiteral("warning") << false;
  QTest::newRow("not started") << int(ProgramEnd::Not_Started) << 0 << false << QStringLiteral("error") << false;
  QTest::newRow("abandoned") << int(ProgramEnd::Abandoned) << 0 << false << QString() << false;
  QTest::newRow("ends with code 0, folder blocked")
      << int(ProgramEnd::Ended) << 0 << true << QStringLiteral("warning") << false;
}

inline void check_handover_outcome(HandoverFixture& f) {
  QFETCH(int, end);
  QFETCH(int, exit_code);
  QFETCH(bool, blocked);
  QFETCH(QString, box);
  QFETCH(bool, kept);
  if (blocked) f.write(QStringLiteral("PROJECTS/Plant1/handed_over"), "a file");
  f.fakes.programs.result = ProgramRun{static_cast<ProgramEnd>(end), exit_code, "the system's reason"};
  f.update(day_at_nine(0));
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{1});
  QCOMPARE(f.fakes.boxes.errors.size(), box == QStringLiteral("error") ? 1 : 0);
  QCOMPARE(f.fakes.boxes.warnings.size(), box == QStringLiteral("warning") ? 1 : 0);
  if (blocked) {
    // The update went well; only the next review has nothing to compare with.
    const QString& said = f.fakes.boxes.warnings[0];
    QVERIFY2(said.startsWith(default_text(646) + " " + QDir::toNativeSeparators(f.handed_over()) + ": "),
             qPrintable(said));
    QVERIFY(QFileInfo(f.handed_over()).isFile());
  } else if (kept) {
    expect_kept(f, f.screen.sample, "20260314T090000.000Z");
  } else {
    QVERIFY(!QFileInfo::exists(f.handed_over()));
  }

  f.fakes.programs.result = ProgramRun{};
  f.update(day_at_nine(1));
  QCOMPARE(f.fakes.boxes.reviews.size(), 2);
  QVERIFY2(f.fakes.boxes.reviews[1].startsWith(kept ? f.against(day_at_nine(0)) : default_text(641)),
           qPrintable(f.fakes.boxes.reviews[1]));
}

// Updates that hand nothing over: the review cancelled, the configuration
// not written, or an image that cannot be reviewed.
inline void nothing_handed_over_data() {
  QTest::addColumn<QString>("image");  // "sample", "missing", "empty" or the bytes to write
  QTest::addColumn<bool>("conf");      // CB_Conf checked
  QTest::addColumn<bool>("start");     // the answer to the review
  QTest::addColumn<int>("reviews");
  QTest::addColumn<QString>("error");  // what the error says after the image's path; none when empty
  QTest::addColumn<bool>("started");
  QTest::newRow("review cancelled") << QStringLiteral("sample") << true << false << 1 << QString() << false;
  QTest::newRow("configuration not written") << QStringLiteral("sample") << false << true << 0 << QString() << true;
  QTest::newRow("image not an image") << QStringLiteral("no image at all") << true << true << 0
                                      << QStringLiteral(" is not a configuration image: ") << false;
  QTest::newRow("image empty") << QStringLiteral("empty") << true << true << 0
                               << QStringLiteral(" is not a configuration image: ") << false;
  QTest::newRow("image missing") << QStringLiteral("missing") << true << true << 0 << QStringLiteral(" cannot be read")
                                 << false;
}

inline void check_nothing_handed_over(HandoverFixture& f) {
  QFETCH(QString, image);
  QFETCH(bool, conf);
  QFETCH(bool, start);
  QFETCH(int, reviews);
  QFETCH(QString, error);
  QFETCH(bool, started);
  if (image == QStringLiteral("empty")) {
    f.write_image(QByteArray(""));
  } else if (image != QStringLiteral("sample") && image != QStringLiteral("missing")) {
    f.write_image(image.toUtf8());
  }
  f.fakes.boxes.review_answers = {start};
  f.update(day_at_nine(0), [&](QDialog* dialog) {
    if (image == QStringLiteral("missing")) QVERIFY(QFile::remove(f.path(f.image_path())));
    if (!conf) click(dialog, "CB_Conf");
    QCOMPARE(find<QCheckBox>(dialog, "CB_Conf")->isChecked(), conf);
  });
  QCOMPARE(f.fakes.boxes.reviews.size(), reviews);
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{started ? 1u : 0u});
  if (error.isEmpty()) {
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  } else {
    QCOMPARE(f.fakes.boxes.errors.size(), 1);
    const QString& said = f.fakes.boxes.errors[0];
    QVERIFY2(said.startsWith(f.native(f.image_path()) + error), qPrintable(said));
  }
  QVERIFY(!QFileInfo::exists(f.handed_over()));
}

#ifdef FAKE_UPDATER_PATH

// The system's reason for a program that is not there.
inline QString missing_program_reason() {
#ifdef _WIN32
  constexpr int file_not_found = 2;  // ERROR_FILE_NOT_FOUND
  return QString::fromStdString(std::system_category().message(file_not_found));
#else
  return QString::fromStdString(std::generic_category().message(ENOENT));
#endif
}

// The ways an updater run can end that the user must hear about, each played
// by the fake updater placed in the program folder under the updater's name.
inline void updater_outcomes_data() {
  QTest::addColumn<bool>("present");
  QTest::addColumn<int>("exit_code");
  QTest::addColumn<int>("sleep_ms");
  QTest::addColumn<int>("limit_ms");
  QTest::addColumn<QString>("box");  // "error", "warning" or none
  QTest::addColumn<QString>("first_line");
  QTest::addColumn<QString>("last_line");  // after the program's full path
  QTest::newRow("ends with code 0") << true << 0 << 0 << 60000 << QString() << QString() << QString();
  QTest::newRow("missing") << false << 0 << 0 << 60000 << QStringLiteral("error") << default_text(492)
                           << missing_program_reason();
  QTest::newRow("exits with code 3") << true << 3 << 0 << 60000 << QStringLiteral("warning") << default_text(493) + " 3"
                                     << QString();
  QTest::newRow("outlives the limit") << true << 0 << 4000 << 400 << QStringLiteral("warning") << default_text(494)
                                      << QString();
}

// Runs the update screen `screen` with a real program starter whose limit is
// shortened where the row says; `drive` takes the screen to its update button and
// presses it. Checks the one box shown afterwards: its first line, the
// updater's full path, and the system's reason where there is one.
inline void check_updater_outcome(const char* screen, const QString& updater_name, UpdateFixture& f,
                                  const std::function<void(QDialog*)>& drive) {
  QFETCH(bool, present);
  QFETCH(int, exit_code);
  QFETCH(int, sleep_ms);
  QFETCH(int, limit_ms);
  QFETCH(QString, box);
  QFETCH(QString, first_line);
  QFETCH(QString, last_line);
  const QString updater = f.native(updater_name);
  const QString record = f.program.root().filePath(QStringLiteral("record"));
  if (present) QVERIFY(QFile::copy(QStringLiteral(FAKE_UPDATER_PATH), f.path(updater_name)));
  qputenv("FAKE_UPDATER_RECORD", QFile::encodeName(record));
  qputenv("FAKE_UPDATER_SLEEP_MS", QByteArray::number(sleep_ms));
  qputenv("FAKE_UPDATER_EXIT", QByteArray::number(exit_code));
  SystemProgramStarter starter{std::chrono::milliseconds(limit_ms)};
  const Services services = f.fakes.services();
  f.start(Services{services.boxes, starter, services.browser, services.http, services.serial_ports, services.echo,
                   services.clock, services.prober, services.files});
  f.open_update(screen, [&](QDialog* dialog) {
    drive(dialog);
    // The screen stays on its update page, ready for another run.
    QVERIFY(dialog->isVisible());
    QVERIFY(shown(dialog, "Btn_Update"));
  });
  qunsetenv("FAKE_UPDATER_SLEEP_MS");
  qunsetenv("FAKE_UPDATER_EXIT");

  const QStringList& errors = f.fakes.boxes.errors;
  const QStringList& warnings = f.fakes.boxes.warnings;
  QCOMPARE(errors.size(), box == QStringLiteral("error") ? 1 : 0);
  QCOMPARE(warnings.size(), box == QStringLiteral("warning") ? 1 : 0);
  if (!box.isEmpty()) {
    QStringList expected{first_line, updater};
    if (!last_line.isEmpty()) expected.append(last_line);
    QCOMPARE((errors + warnings).first().split(QLatin1Char('\n')), expected);
  }
  // Only the run that ended well hands its reviewed image over.
  QCOMPARE(f.fakes.boxes.reviews.size(), 1);
  QCOMPARE(QFileInfo::exists(f.path(QStringLiteral("PROJECTS/Plant1/handed_over/handed_over.xml"))), box.isEmpty());
  if (sleep_ms > 0) {
    // Left running, never killed: it still ends on its own.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record + QStringLiteral(".done")), 20000);
  } else if (present) {
    QVERIFY(QFileInfo::exists(record + QStringLiteral(".done")));
  }
  // Windows keeps a running program's file: the test's folder can go only
  // once the updater has ended.
  const QString copied = f.path(updater_name);
  if (present) QTRY_VERIFY_WITH_TIMEOUT(QFile::remove(copied) || !QFileInfo::exists(copied), 20000);
}

#endif

}  // namespace sw48230::test
