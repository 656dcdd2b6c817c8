#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "core/common/clock.h"
#include "core/common/user_messages.h"
#include "core/image/image_build.h"
#include "core/project/project.h"
#include "core/update/program_run.h"
#include "core/update/update_messages.h"
#include "gui/app/tf_main.h"
#include "platform/program_starter.h"
#include "screen_test.h"
#include "support/sample_images.h"
#include "support/small_tmpfs.h"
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
    // What an installation holds beside the program: the update screens
    // start nothing without them. The tests' program starters stand in for
    // the updaters.
    for (const char* file :
         {"Ser_48230_Update.exe", "Ethernet_Update.exe", "MASTER/sim48230.sim", "MASTER/sim48230K.sim"}) {
      write(QString::fromLatin1(file), "stand-in");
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
  QByteArray read_handed_over(const QString& name) const {
    return program.read(QStringLiteral("PROJECTS/Plant1/handed_over/") + name);
  }
  // Every entry of the handed_over folder with its bytes.
  QMap<QString, QByteArray> handed_over_files() const {
    QMap<QString, QByteArray> files;
    for (const QString& name : handed_over_entries()) files.insert(name, read_handed_over(name));
    return files;
  }
  // The kept copy of the `sequence`th image handed over from this project.
  QString kept_image(int sequence) const {
    return screen.image.chopped(4) + QLatin1Char('.') + QString::number(sequence) + QStringLiteral(".bin");
  }
  // The record of this screen's `sequence`th image handed over to its
  // updater at `stamp`, known to have ended well or of unknown outcome.
  QByteArray record(const char* stamp, int sequence, bool known = true) const {
    return "<Handed_Over><File>" + kept_image(sequence).toUtf8() + "</File><Time>" + stamp + "</Time><Updater>" +
           screen.updater.toUtf8() + "</Updater><Outcome>" + (known ? "Handed_Over" : "Unknown") +
           "</Outcome></Handed_Over>";
  }
  // The first line of a review against the image handed over at `time`.
  QString against(WallTime time) const { return default_text(640).arg(local_time_text(time), screen.updater); }
  // The first line of a review against the image given to the updater at
  // `time` that never said how it ended.
  QString against_unknown(WallTime time) const {
    return default_text(Msg_Review_Outcome_Unknown).arg(local_time_text(time), screen.updater);
  }

  // Writes ParGen.xml whole for the screen's hardware, with `time_out`, so
  // that the project builds.
  void write_settings(int time_out) const {
    write(QStringLiteral("PROJECTS/Plant1/ParGen.xml"),
          "<GeneralParameter><Device_Type>" + screen.device_type +
              "</Device_Type><CAN_Baud>4</CAN_Baud>"
              "<TCP_IP_1>192</TCP_IP_1><TCP_IP_2>168</TCP_IP_2><TCP_IP_3>0</TCP_IP_3><TCP_IP_4>10</TCP_IP_4>"
              "<TCP_SUB_1>255</TCP_SUB_1><TCP_SUB_2>255</TCP_SUB_2><TCP_SUB_3>255</TCP_SUB_3><TCP_SUB_4>0</TCP_SUB_4>"
              "<TCP_GAT_1>192</TCP_GAT_1><TCP_GAT_2>168</TCP_GAT_2><TCP_GAT_3>0</TCP_GAT_3><TCP_GAT_4>1</TCP_GAT_4>"
              "<En_GAT>0</En_GAT><Port>502</Port><Time_Out>" +
              QByteArray::number(time_out) +
              "</Time_Out><Dis_Sock>0</Dis_Sock><CAN_Type>0</CAN_Type></GeneralParameter>");
  }
  // Builds the project's image into its bin folder as `sw48230-cli build`
  // does, from the files as they are.
  void rebuild() const {
    const std::filesystem::path dir = program.fs_path() / "PROJECTS" / "Plant1";
    ImageBuffers buffers;
    const Result<ImageBuild> build = Build_Image(Load_Project(dir), buffers);
    QVERIFY2(build.ok(), build.ok() ? "" : build.failure().file.c_str());
    QVERIFY(!Write_Image_File(dir, build->kind, buffers.of(build->kind)));
  }

  TimeOfDayClock clock;
  HandoverScreen screen;
};

// The handed_over folder holds `image`, the `sequence`th kept, and the
// record of its hand-over at `stamp`, and nothing else that a later review
// could compare with.
inline void expect_kept(const HandoverFixture& f, const QByteArray& image, const char* stamp, int sequence,
                        bool known = true) {
  QCOMPARE(f.handed_over_entries(), (QStringList{f.kept_image(sequence), QStringLiteral("handed_over.xml")}));
  QCOMPARE(f.read_handed_over(f.kept_image(sequence)), image);
  QCOMPARE(f.read_handed_over(QStringLiteral("handed_over.xml")), f.record(stamp, sequence, known));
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
  expect_kept(f, f.screen.sample, "20260314T090000.000Z", 1);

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
  expect_kept(f, f.screen.changed, "20260315T090000.000Z", 2);

  f.update(day_at_nine(2));
  QCOMPARE(f.fakes.boxes.reviews[2], f.against(day_at_nine(1)) + QStringLiteral("\n") + default_text(634) + "\n");
  expect_kept(f, f.screen.changed, "20260316T090000.000Z", 3);
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{3});
}

// The ways an updater run can end, after an earlier hand-over or none. The
// record names this hand-over, with no known outcome, while the updater
// runs (and so after a configurator killed meanwhile); afterwards it says
// handed over after a clean end with the image unchanged, is put back as it
// was (or removed) when the updater failed or never started, and otherwise
// stays unknown. The next review heads its comparison with that.
inline void handover_outcomes_data() {
  QTest::addColumn<int>("end");  // ProgramEnd
  QTest::addColumn<int>("exit_code");
  QTest::addColumn<bool>("changed");    // the image in bin changes while the updater runs
  QTest::addColumn<bool>("earlier");    // a hand-over before this one
  QTest::addColumn<QString>("box");     // "error", "warning" or none
  QTest::addColumn<QString>("said");    // how the box starts
  QTest::addColumn<QString>("record");  // "kept", "earlier" (as it was, or none) or "unknown"
  const struct {
    const char* name;
    ProgramEnd end;
    int exit_code;
    bool changed;
    const char* box;
    QString said;
    const char* record;
  } rows[] = {
      {"ends with code 0", ProgramEnd::Ended, 0, false, "", {}, "kept"},
      {"exits with code 1", ProgramEnd::Ended, 1, false, "warning", default_text(493) + " 1", "earlier"},
      {"exits with code -1", ProgramEnd::Ended, -1, false, "warning", default_text(493) + " -1", "earlier"},
      {"not started", ProgramEnd::Not_Started, 0, false, "error", default_text(492), "earlier"},
      {"still running", ProgramEnd::Still_Running, 0, false, "warning", default_text(494), "unknown"},
      {"abandoned", ProgramEnd::Abandoned, 0, false, "", {}, "unknown"},
      {"exit status lost", ProgramEnd::Status_Lost, 0, false, "warning", default_text(Msg_Updater_Status_Lost),
       "unknown"},
      {"ends with code 0, image changed meanwhile", ProgramEnd::Ended, 0, true, "warning",
       default_text(Msg_Image_Changed_During_Run), "unknown"},
      {"exits with code 1, image changed meanwhile", ProgramEnd::Ended, 1, true, "warning", default_text(493) + " 1",
       "earlier"},
  };
  for (const bool earlier : {false, true}) {
    for (const auto& r : rows) {
      QTest::addRow("%s, %s", r.name, earlier ? "after an earlier hand-over" : "the first hand-over")
          << int(r.end) << r.exit_code << r.changed << earlier << QString::fromLatin1(r.box) << r.said
          << QString::fromLatin1(r.record);
    }
  }
}

inline void check_handover_outcome(HandoverFixture& f) {
  QFETCH(int, end);
  QFETCH(int, exit_code);
  QFETCH(bool, changed);
  QFETCH(bool, earlier);
  QFETCH(QString, box);
  QFETCH(QString, said);
  QFETCH(QString, record);
  if (earlier) {
    f.update(day_at_nine(0));
    expect_kept(f, f.screen.sample, "20260314T090000.000Z", 1);
  }
  const QMap<QString, QByteArray> before = f.handed_over_files();
  const int sequence = earlier ? 2 : 1;

  f.write_image(f.screen.changed);
  QByteArray while_running;
  f.fakes.programs.while_running = [&] {
    while_running = f.read_handed_over(QStringLiteral("handed_over.xml"));
    if (changed) f.write_image(f.screen.sample + "x");
  };
  f.fakes.programs.result = ProgramRun{static_cast<ProgramEnd>(end), exit_code, "the system's reason"};
  f.update(day_at_nine(1));
  f.fakes.programs.while_running = nullptr;
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{earlier ? 2u : 1u});
  QCOMPARE(while_running, f.record("20260315T090000.000Z", sequence, false));
  QCOMPARE(f.fakes.boxes.errors.size(), box == QStringLiteral("error") ? 1 : 0);
  QCOMPARE(f.fakes.boxes.warnings.size(), box == QStringLiteral("warning") ? 1 : 0);
  if (!box.isEmpty()) {
    const QString text = (f.fakes.boxes.errors + f.fakes.boxes.warnings).first();
    QVERIFY2(text.startsWith(said), qPrintable(text));
  }
  QString next_review;
  if (record == QStringLiteral("kept")) {
    expect_kept(f, f.screen.changed, "20260315T090000.000Z", sequence);
    next_review = f.against(day_at_nine(1));
  } else if (record == QStringLiteral("unknown")) {
    expect_kept(f, f.screen.changed, "20260315T090000.000Z", sequence, false);
    next_review = f.against_unknown(day_at_nine(1));
  } else {
    QCOMPARE(f.handed_over_files(), before);
    next_review = earlier ? f.against(day_at_nine(0)) : default_text(641);
  }

  f.fakes.programs.result = ProgramRun{};
  f.write_image(f.screen.changed);
  f.update(day_at_nine(2));
  QCOMPARE(f.fakes.boxes.reviews.size(), earlier ? 3 : 2);
  QVERIFY2(f.fakes.boxes.reviews.last().startsWith(next_review + QStringLiteral("\n")),
           qPrintable(f.fakes.boxes.reviews.last()));
}

// A hand-over that cannot be recorded before the updater starts: nothing
// starts, the box says why, and the handed_over folder is as it was, so
// the next review compares with what the device is known to hold.
inline void unrecorded_handover_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("path");  // what the box names, in the project's folder
  QTest::newRow("a file where the folder goes") << QStringLiteral("file for folder") << QStringLiteral("handed_over");
  QTest::newRow("a folder where the record goes")
      << QStringLiteral("folder for record") << QStringLiteral("handed_over/handed_over.xml");
#ifndef _WIN32
  // Room for the image, not for the records.
  QTest::newRow("disk full") << QStringLiteral("disk full") << QStringLiteral("handed_over/handed_over.xml.ended");
#endif
}

inline void check_unrecorded_handover(HandoverFixture& f) {
  QFETCH(QString, fault);
  QFETCH(QString, path);
#ifndef _WIN32
  std::optional<SmallTmpfs> disk;
  if (fault == QStringLiteral("disk full")) {
    f.program.mkpath(QStringLiteral("PROJECTS/Plant1/handed_over"));
    disk.emplace(f.program.fs_path() / "PROJECTS" / "Plant1" / "handed_over", 256 * 1024);
    if (!disk->error().empty()) QSKIP(disk->error().c_str());
  }
#endif
  if (fault != QStringLiteral("file for folder")) {
    f.update(day_at_nine(0));
    expect_kept(f, f.screen.sample, "20260314T090000.000Z", 1);
  }
  if (fault == QStringLiteral("file for folder")) f.write(QStringLiteral("PROJECTS/Plant1/handed_over"), "a file");
  if (fault == QStringLiteral("folder for record")) {
    const QString record = QStringLiteral("PROJECTS/Plant1/handed_over/handed_over.xml");
    QVERIFY(QFile::remove(f.path(record)));
    f.program.mkpath(record + QStringLiteral("/inside"));
  }
  f.write_image(f.screen.changed);
#ifndef _WIN32
  if (disk) disk->fill_leaving(static_cast<std::size_t>(f.screen.changed.size()));
#endif
  const QMap<QString, QByteArray> before = f.handed_over_files();
  const std::size_t calls = f.fakes.programs.calls.size();

  f.update(day_at_nine(1));
  QCOMPARE(f.fakes.programs.calls.size(), calls);
  QCOMPARE(f.fakes.boxes.errors.size(), 1);
  const QString& error = f.fakes.boxes.errors[0];
  const QString heading =
      default_text(Msg_Handover_Not_Recorded) + QLatin1Char(' ') + f.native(QStringLiteral("PROJECTS/Plant1/") + path);
  QVERIFY2(error.startsWith(heading + QStringLiteral(": ")), qPrintable(error));
  QVERIFY(f.fakes.boxes.warnings.isEmpty());
  QCOMPARE(f.handed_over_files(), before);
  if (fault == QStringLiteral("file for folder")) QVERIFY(QFileInfo(f.handed_over()).isFile());
}

// What the review box does to the bin folder while it is open, as a build
// in another window or by the command-line tool would: the updater starts
// only with the bytes that were reviewed, and otherwise nothing starts and
// nothing is recorded.
inline void image_changed_after_review_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("started");
  QTest::addColumn<bool>("reason");  // the system's reason follows the image's path in the box
  QTest::newRow("rewritten the same") << QStringLiteral("same") << true << false;
  QTest::newRow("rebuilt from the same project") << QStringLiteral("rebuilt") << true << false;
  QTest::newRow("another image") << QStringLiteral("other") << false << false;
  QTest::newRow("emptied") << QStringLiteral("empty") << false << false;
  QTest::newRow("removed") << QStringLiteral("removed") << false << true;
  QTest::newRow("rebuilt from the edited project") << QStringLiteral("edited") << false << false;
}

inline void check_image_changed_after_review(HandoverFixture& f) {
  QFETCH(QString, change);
  QFETCH(bool, started);
  QFETCH(bool, reason);
  const bool build = change == QStringLiteral("rebuilt") || change == QStringLiteral("edited");
  if (build) {
    f.write_settings(1000);
    f.rebuild();
  }
  f.update(day_at_nine(0));
  const QByteArray image = f.program.read(f.image_path());
  expect_kept(f, image, "20260314T090000.000Z", 1);
  const QMap<QString, QByteArray> before = f.handed_over_files();

  f.fakes.boxes.while_reviewing = [&] {
    if (change == QStringLiteral("same")) f.write_image(image);
    if (change == QStringLiteral("other")) f.write_image(f.screen.changed);
    if (change == QStringLiteral("empty")) f.write_image(QByteArray(""));
    if (change == QStringLiteral("removed")) QVERIFY(QFile::remove(f.path(f.image_path())));
    if (change == QStringLiteral("edited")) f.write_settings(2000);
    if (build) f.rebuild();
  };
  f.update(day_at_nine(1));
  f.fakes.boxes.while_reviewing = nullptr;
  QCOMPARE(f.fakes.boxes.reviews.size(), 2);
  QCOMPARE(f.fakes.programs.calls.size(), std::size_t{started ? 2u : 1u});
  QVERIFY(f.fakes.boxes.warnings.isEmpty());
  if (started) {
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    expect_kept(f, image, "20260315T090000.000Z", 2);
    return;
  }
  QCOMPARE(f.fakes.boxes.errors.size(), 1);
  const QString& error = f.fakes.boxes.errors[0];
  const QString heading = default_text(Msg_Image_Changed_After_Review) + QLatin1Char(' ') + f.native(f.image_path());
  QVERIFY2(reason ? error.startsWith(heading + QStringLiteral(": ")) : error == heading, qPrintable(error));
  QCOMPARE(f.handed_over_files(), before);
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

// What an update lacks: the file taken away, whether the firmware write is
// chosen, and the heading of the error box; none where the update goes on.
inline void missing_update_files_data() {
  QTest::addColumn<QString>("missing");  // "firmware" or "updater"
  QTest::addColumn<bool>("firmware");
  QTest::addColumn<int>("heading");
  QTest::newRow("firmware missing, written") << QStringLiteral("firmware") << true << Msg_Update_Firmware_Missing;
  QTest::newRow("firmware missing, not written") << QStringLiteral("firmware") << false << 0;
  QTest::newRow("updater missing") << QStringLiteral("updater") << true << Msg_Update_Updater_Missing;
  QTest::newRow("updater missing, firmware not written") << QStringLiteral("updater") << false << Msg_Update_Updater_Missing;
}

// Runs the update screen `screen` without one of its files; `drive` takes the
// screen to its update page, where the firmware box is ticked. What is
// missing is said before anything is reviewed, written or started.
inline void check_missing_update_files(const char* screen, const QString& updater_name, const QString& firmware_name,
                                       UpdateFixture& f, const std::function<void(QDialog*)>& drive) {
  QFETCH(QString, missing);
  QFETCH(bool, firmware);
  QFETCH(int, heading);
  const QString removed = missing == QStringLiteral("updater") ? updater_name : firmware_name;
  QVERIFY(QFile::remove(f.path(removed)));
  f.start();
  f.open_update(screen, [&](QDialog* dialog) {
    drive(dialog);
    auto* box = find<QCheckBox>(dialog, "CB_Firmware");
    QVERIFY(box->isChecked());
    if (!firmware) click(box);
    click(dialog, "Btn_Update");
    QVERIFY(dialog->isVisible());
  });
  if (heading == 0) {
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    QCOMPARE(f.fakes.programs.calls.size(), std::size_t{1});
    return;
  }
  QCOMPARE(f.fakes.boxes.errors, QStringList{default_text(heading) + QLatin1Char('\n') + f.native(removed) +
                                             QLatin1Char('\n') + default_text(Msg_Reason_Not_Found)});
  QVERIFY(f.fakes.programs.calls.empty());
  QVERIFY(f.fakes.boxes.reviews.isEmpty());
  QVERIFY(f.fakes.boxes.informations.isEmpty());
  QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Ethernet_Update.xml"))));
  QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("PROJECTS/Plant1/handed_over"))));
}

#ifdef FAKE_UPDATER_PATH

// The reason for a program that is not there, as the table says it on
// every system.
inline QString missing_program_reason() { return default_text(Msg_Reason_Not_Found); }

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
  QTest::addColumn<QString>("outcome");    // of the hand-over as its record gives it; no record when empty
  QTest::newRow("ends with code 0") << true << 0 << 0 << 60000 << QString() << QString() << QString()
                                    << QStringLiteral("Handed_Over");
  QTest::newRow("missing") << false << 0 << 0 << 60000 << QStringLiteral("error") << default_text(Msg_Update_Updater_Missing)
                           << missing_program_reason() << QString();
  QTest::newRow("exits with code 3") << true << 3 << 0 << 60000 << QStringLiteral("warning") << default_text(493) + " 3"
                                     << QString() << QString();
  QTest::newRow("outlives the limit") << true << 0 << 4000 << 400 << QStringLiteral("warning") << default_text(494)
                                      << QString() << QStringLiteral("Unknown");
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
  QFETCH(QString, outcome);
  const QString updater = f.native(updater_name);
  const QString record = f.program.root().filePath(QStringLiteral("record"));
  QVERIFY(QFile::remove(f.path(updater_name)));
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
  // An updater that ended well is said to have done so, and nothing else is.
  const bool ended_well = present && exit_code == 0 && sleep_ms < limit_ms;
  QCOMPARE(f.fakes.boxes.informations,
           ended_well ? QStringList{default_text(Msg_Update_Succeeded) + QLatin1Char('\n') + updater} : QStringList());
  if (!box.isEmpty()) {
    QStringList expected{first_line, updater};
    if (!last_line.isEmpty()) expected.append(last_line);
    QCOMPARE((errors + warnings).first().split(QLatin1Char('\n')), expected);
  }
  // Only the run that ended well hands its reviewed image over; one that
  // outlived the limit may still do so. A missing updater is said before
  // the review.
  QCOMPARE(f.fakes.boxes.reviews.size(), present ? 1 : 0);
  const QByteArray kept = f.program.read(QStringLiteral("PROJECTS/Plant1/handed_over/handed_over.xml"));
  QCOMPARE(kept.isEmpty(), outcome.isEmpty());
  if (!outcome.isEmpty()) QVERIFY2(kept.contains("<Outcome>" + outcome.toUtf8() + "</Outcome>"), kept.constData());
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
