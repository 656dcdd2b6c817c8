/*
 * Tests SystemProgramStarter::Start_Program against a fake updater whose path is fixed at build
 * time. prepare_fake steers the fake through environment variables. The fake writes a record of
 * its pid, process group and arguments, and a ".done" file beside the record that the tests treat
 * as its end. read_record parses that record, and KillOnExit with kill_process makes sure a child
 * left running by a failed check does not outlive the test. Further tests check that the wait
 * blocks input but keeps painting, that quitting the application abandons it, how a status reaped
 * by the system is reported, and how SignalBridge relays SIGINT and SIGTERM.
 */
#ifdef _WIN32
#include "core/common/windows_api.h"
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>

#include "platform/program_starter.h"
#include "platform/signal_bridge.h"
#include "screen_test.h"
#include "support/ignored_child_signal.h"

using namespace std::chrono_literals;

namespace sw48230 {
namespace {

const QString kFakeUpdater = QStringLiteral(FAKE_UPDATER_PATH);

// What the fake updater wrote about itself; see fake_updater.cpp.
struct Record {
  // Set only when the record parsed exactly to its last byte.
  bool valid = false;
  qint64 pid = -1;
  qint64 pgid = -1;
  QList<QByteArray> argv;
};

// The expected layout is three lines "pid N", "pgid N" and "argc N", then argc entries of the form
// "length blank bytes newline"; any deviation gives a default Record with valid false.
Record read_record(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  Record record;
  qsizetype pos = 0;
  // Reads one line at pos and moves past it; a line without two blank-separated parts, with the
  // wrong key, or with a value that is not a number gives -1.
  auto header = [&](const QByteArray& key) -> qint64 {
    const qsizetype end = data.indexOf('\n', pos);
    if (end < 0) return -1;
    const QList<QByteArray> parts = data.mid(pos, end - pos).split(' ');
    pos = end + 1;
    if (parts.size() != 2 || parts[0] != key) return -1;
    bool ok = false;
    const qint64 value = parts[1].toLongLong(&ok);
    return ok ? value : -1;
  };
  record.pid = header("pid");
  record.pgid = header("pgid");
  const qint64 argc = header("argc");
  if (record.pid < 0 || record.pgid < 0 || argc < 0) return {};
  for (qint64 i = 0; i < argc; ++i) {
    const qsizetype blank = data.indexOf(' ', pos);
    if (blank < 0) return {};
    bool ok = false;
    // The length prefix lets an argument hold blanks, quotes or even newlines without any
    // escaping.
    const qsizetype length = data.mid(pos, blank - pos).toLongLong(&ok);
    // For "4 COM3\n" at pos 0: blank is 1, length 4, data[6] is the newline, and pos moves to 7;
    // the bounds check keeps data[...] inside the buffer.
    if (!ok || blank + 1 + length >= data.size() || data[blank + 1 + length] != '\n') return {};
    record.argv.append(data.mid(blank + 1, length));
    pos = blank + 2 + length;
  }
  // Trailing bytes after the last argument make the record invalid.
  record.valid = pos == data.size();
  return record;
}

#ifdef _WIN32

bool process_gone(qint64 pid) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // A pid that cannot be opened counts as gone; the wait with 0 ms only polls.
  if (process == nullptr) return true;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

void kill_process(qint64 pid) {
  const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return;
  TerminateProcess(process, 1);
  CloseHandle(process);
}

#else

// Signal 0 only checks existence; a zombie still exists, so this turns true only once the child
// has been reaped, and EPERM counts as still there.
bool process_gone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH; }

void kill_process(qint64 pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); }

#endif

// Kills a fake updater left behind by a failed check.
struct KillOnExit {
  // A value of -1 or less disarms the kill; tests set it to -1 once the child has ended on its
  // own.
  qint64 pid = -1;
  ~KillOnExit() {
    if (pid > 0) kill_process(pid);
  }
};

class CountingWidget final : public QWidget {
 public:
  // Counted so that a test can tell whether the window still repaints while the starter waits.
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    QWidget::paintEvent(event);
  }
};

#ifndef _WIN32
// Written from a signal handler, hence volatile sig_atomic_t.
volatile std::sig_atomic_t previous_handler_calls = 0;
// Spelled as an assignment because ++ on a volatile object is deprecated since C++20.
void previous_handler(int) { previous_handler_calls = previous_handler_calls + 1; }
#endif

// The system's text for a reason a program could not start.
QString posix_reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }
#ifdef _WIN32
QString windows_reason(DWORD error) {
  // Windows error codes belong to the system category, while posix_reason uses the generic
  // category for errno values.
  return QString::fromStdString(std::system_category().message(static_cast<int>(error)));
}
#endif

}  // namespace

class StartProgramTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private:
  // Holds the record files and the programs that cannot start.
  QTemporaryDir dir_;
  // Numbers the record files, so each run writes to a fresh one and no earlier record or .done
  // file is mistaken for this run's.
  int run_ = 0;
  QString record_;

  // Points the fake at a fresh record file and sets how long it sleeps and
  // the code it ends with.
  void prepare_fake(int sleep_ms, int exit_code = 0) {
    // Variables are unset rather than left over, because the child inherits this process's
    // environment and an earlier data row's value would leak into it.
    if (exit_code != 0) {
      qputenv("FAKE_UPDATER_EXIT", QByteArray::number(exit_code));
    } else {
      qunsetenv("FAKE_UPDATER_EXIT");
    }
    // The third call, for example, uses record3 in dir_.
    record_ = dir_.filePath(QStringLiteral("record%1").arg(++run_));
    qputenv("FAKE_UPDATER_RECORD", QFile::encodeName(record_));
    if (sleep_ms > 0) {
      qputenv("FAKE_UPDATER_SLEEP_MS", QByteArray::number(sleep_ms));
    } else {
      qunsetenv("FAKE_UPDATER_SLEEP_MS");
    }
  }
  bool fake_done() const { return QFileInfo::exists(record_ + QStringLiteral(".done")); }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void passes_the_argument_string_split_like_windows_data() {
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("empty") << QString() << QList<QByteArray>{};
    QTest::newRow("blanks only") << QStringLiteral(" \t ") << QList<QByteArray>{};
    // Quotes group words with blanks into one argument and are themselves dropped.
    QTest::newRow("path with blanks and port") << QStringLiteral(R"("C:\Program Files\Upd\fw.hex" COM3 115200)")
                                               << QList<QByteArray>{R"(C:\Program Files\Upd\fw.hex)", "COM3", "115200"};
    QTest::newRow("shell characters stay literal")
        << QStringLiteral(R"("Plant 1; rm -f x & y | $(id) `id` > out" *.hex ~ %PATH%)")
        << QList<QByteArray>{"Plant 1; rm -f x & y | $(id) `id` > out", "*.hex", "~", "%PATH%"};
    // Windows splitting rules: in a\\\"b, two backslashes become one and the third escapes the
    // quote; "" inside quotes is a literal quote; a lone "" is an empty argument; and "C:\dir\\"
    // keeps one backslash before the closing quote.
    QTest::newRow("quotes and backslashes") << QStringLiteral(R"(a\\\"b "c ""d"" e" "" f\\"g h" "C:\dir\\")")
                                            << QList<QByteArray>{R"(a\"b)", R"(c "d" e)", "", R"(f\g h)", R"(C:\dir\)"};
    // Non-ASCII text must arrive as the same UTF-8 bytes.
    QTest::newRow("non-ASCII") << QString::fromUtf8(
                                      "\"Anlage \xC3\x9C"
                                      "ber\" \xE2\x82\xAC")
                               << QList<QByteArray>{
                                      "Anlage \xC3\x9C"
                                      "ber",
                                      "\xE2\x82\xAC"};
  }

  void passes_the_argument_string_split_like_windows() {
    QFETCH(QString, parameter);
    QFETCH(QList<QByteArray>, expected);
    prepare_fake(0);
    SystemProgramStarter starter(60s);
    const ProgramRun run = starter.Start_Program(kFakeUpdater, parameter, false);

    // The fake runs without sleeping, so its .done file must already exist when the call returns.
    QVERIFY2(fake_done(), "returned before the program ended");
    QVERIFY(run == ProgramRun{});
    const Record record = read_record(record_);
    QVERIFY(record.valid);
    // The program's own name as the system hands it on: with its separators.
    QCOMPARE(record.argv.value(0), QDir::toNativeSeparators(kFakeUpdater).toUtf8());
    QCOMPARE(record.argv.mid(1), expected);
#ifndef _WIN32
    // A group of its own: a Ctrl+C at the terminal must not reach the updater.
    QCOMPARE(record.pgid, record.pid);
#endif
  }

  void waits_until_the_program_ends_and_gives_its_exit_code_data() {
    QTest::addColumn<int>("exit_code");
    QTest::newRow("success") << 0;
    QTest::newRow("failure") << 3;
    // 255 is the largest status a POSIX exit code can carry.
    QTest::newRow("highest") << 255;
  }

  void waits_until_the_program_ends_and_gives_its_exit_code() {
    QFETCH(int, exit_code);
    // A 700 ms sleep makes an early return visible through a missing .done file.
    prepare_fake(700, exit_code);
    SystemProgramStarter starter(60s);
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = starter.Start_Program(kFakeUpdater, QStringLiteral("x"), false);
    QVERIFY2(fake_done(), "returned before the program ended");
    // Staying under the 60 s limit shows that the program's end, not the limit, ended the wait.
    QVERIFY(clock.elapsed() < 60000);
    QCOMPARE(int(run.end), int(ProgramEnd::Ended));
    QCOMPARE(run.exit_code, exit_code);
  }

  void stops_waiting_at_the_limit_and_leaves_the_program_running() {
    prepare_fake(3000);
    // The 300 ms limit is far below the fake's 3000 ms sleep.
    SystemProgramStarter starter(300ms);
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = starter.Start_Program(kFakeUpdater, QString(), false);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(int(run.end), int(ProgramEnd::Still_Running));
    // Taken at once, before anything below waits for the child.
    const bool ended_before_return = fake_done();

    // The record may appear only after the call returned, so the test polls for it before it takes
    // the pid.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record_), 20000);
    // Armed at this point so that a failing check below, which returns from the test, still kills
    // the child.
    KillOnExit cleanup{read_record(record_).pid};
    QVERIFY(cleanup.pid > 0);
    QVERIFY(elapsed >= 300);
    QVERIFY2(!ended_before_return, "waited for the program past the limit");

    // It runs to its end instead of being killed, and is reaped afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(fake_done(), 30000);
    // On POSIX this needs the starter to reap the child later, since an unreaped zombie still
    // counts as present.
    QTRY_VERIFY_WITH_TIMEOUT(process_gone(cleanup.pid), 20000);
    cleanup.pid = -1;
  }

  void returns_at_once_when_the_program_cannot_start_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("reason");
#ifdef _WIN32
    // On Windows no file is created for these rows; an empty reason accepts any non-empty reason.
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("no_such_updater.exe")) << QByteArray() << false
                             << windows_reason(ERROR_FILE_NOT_FOUND);
    QTest::newRow("empty path") << QString() << QByteArray() << false << posix_reason(ENOENT);
    // Windows refuses a folder with "Access denied", Wine with "Invalid handle":
    // any reason of the system's will do.
    QTest::newRow("folder") << dir_.path() << QByteArray() << false << QString();
    // Windows runs what its loader can read, whatever the name or the marks;
    // its words for a bad format differ between its versions and Wine.
    QTest::newRow("no format") << dir_.filePath(QStringLiteral("garbage.exe")) << QByteArray("touch started\n") << true
                               << QString();
#else
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("no_such_updater")) << QByteArray() << false
                             << posix_reason(ENOENT);
    QTest::newRow("empty path") << QString() << QByteArray() << false << posix_reason(ENOENT);
    // Executing a directory fails with EACCES.
    QTest::newRow("folder") << dir_.path() << QByteArray() << false << posix_reason(EACCES);
    // Root may read any file but still runs only what is marked executable.
    QTest::newRow("not executable") << dir_.filePath(QStringLiteral("plain.bin")) << QByteArray("data") << false
                                    << posix_reason(EACCES);
    // Without a shell, a file that is neither a binary nor a script is not run.
    QTest::newRow("no format") << dir_.filePath(QStringLiteral("garbage.bin")) << QByteArray("touch started\n") << true
                               << posix_reason(ENOEXEC);
#endif
  }

  void returns_at_once_when_the_program_cannot_start() {
    QFETCH(QString, program);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    // Only rows with content get a file, readable and writable by the owner and executable only
    // when the row says so.
    if (!content.isEmpty()) {
      QFile file(program);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
      file.close();
      QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
      if (executable) permissions |= QFileDevice::ExeOwner;
      QVERIFY(file.setPermissions(permissions));
    }
    SystemProgramStarter starter(60s);
    QElapsedTimer clock;
    clock.start();
    const QString before = QDir::currentPath();
    // Running from dir_ means that a shell running "touch started" would leave a "started" file
    // here, which the last check rules out.
    QVERIFY(QDir::setCurrent(dir_.path()));
    const ProgramRun run = starter.Start_Program(program, QStringLiteral("a b"), false);
    QVERIFY(QDir::setCurrent(before));
    // "At once" is checked generously, as well under half of the 60 s limit.
    QVERIFY(clock.elapsed() < 30000);
    QCOMPARE(int(run.end), int(ProgramEnd::Not_Started));
    if (reason.isEmpty()) {
      QVERIFY(!run.reason.empty());
    } else {
      QCOMPARE(QString::fromStdString(run.reason), reason);
    }
    QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("started"))));
  }

  void keeps_the_user_out_while_waiting() {
    CountingWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Update"), &window);
    layout->addWidget(button);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });

    bool ran_during_wait = false;
    int cursor_shape = -1;
    bool open_after_close_box = false;
    int paints_before = 0;
    bool painted = false;
    // A zero timer fires from the event loop the starter runs while it waits, so this lambda sees
    // the application mid-wait.
    QTimer::singleShot(0, this, [&] {
      ran_during_wait = !fake_done();
      if (const QCursor* cursor = QGuiApplication::overrideCursor()) cursor_shape = cursor->shape();
      QTest::mouseClick(button, Qt::LeftButton);
      // What the window system sends for the close box or Alt+F4.
      QCloseEvent close_box;
      // The close event goes to the window handle as the window system would send it; the window
      // must stay visible afterwards.
      QCoreApplication::sendEvent(window.windowHandle(), &close_box);
      open_after_close_box = window.isVisible();
      paints_before = window.paints;
      window.update();
      // Checked 300 ms later, still inside the fake's 1500 ms sleep, to show that paint events
      // keep flowing.
      QTimer::singleShot(300, this, [&] { painted = window.paints > paints_before; });
    });

    prepare_fake(1500);
    SystemProgramStarter starter(60s);
    starter.Start_Program(kFakeUpdater, QString(), false);

    QVERIFY(fake_done());
    QVERIFY(ran_during_wait);
    QCOMPARE(cursor_shape, int(Qt::WaitCursor));
    QVERIFY(open_after_close_box);
    QVERIFY(painted);
    // The click made during the wait must have been swallowed, not queued.
    QCOMPARE(clicks, 0);
    QVERIFY(window.isVisible());

    // Everything is back once the wait is over.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }

  // The path a termination signal takes: the main window is closed from
  // code, the application quits as its last window closed, and the updater
  // is left to finish.
  void closing_the_application_stops_waiting() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Quitting needs this setting, because closing the only window is what ends exec below.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());

    prepare_fake(3000);
    SystemProgramStarter starter(60s);
    bool ended_before_return = true;
    bool open_at_return = true;
    bool abandoned = false;
    // The starter is called from inside exec, so the quit that follows the close at 200 ms reaches
    // its wait.
    QTimer::singleShot(0, this, [&] {
      QTimer::singleShot(200, this, [&] { window.close(); });
      abandoned = starter.Start_Program(kFakeUpdater, QString(), false).end == ProgramEnd::Abandoned;
      ended_before_return = fake_done();
      open_at_return = window.isVisible();
    });
    // Only so that a broken wait fails instead of hanging.
    QTimer fallback;
    fallback.setSingleShot(true);
    fallback.callOnTimeout([] { QCoreApplication::exit(1); });
    fallback.start(20000);
    // A result of 0 means the last window closed and ended the loop; 1 means the fallback fired.
    const int exit_code = QCoreApplication::exec();

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record_), 20000);
    KillOnExit cleanup{read_record(record_).pid};
    QCOMPARE(exit_code, 0);
    QVERIFY(!open_at_return);
    QVERIFY2(!ended_before_return, "kept waiting after the application quit");
    QVERIFY(abandoned);
    // The updater still runs to its end after the application stopped waiting.
    QTRY_VERIFY_WITH_TIMEOUT(fake_done(), 30000);
    cleanup.pid = -1;
  }

#ifndef _WIN32
  // Started by a parent that ignores SIGCHLD and with nothing to reset it,
  // this process has the system reap the updater and take its exit status:
  // that is neither a success nor a failure code, whatever the updater said.
  void an_exit_status_the_system_took_is_lost_data() {
    QTest::addColumn<int>("exit_code");
    QTest::newRow("updater said 0") << 0;
    QTest::newRow("updater said 3") << 3;
  }

  void an_exit_status_the_system_took_is_lost() {
    QFETCH(int, exit_code);
    prepare_fake(300, exit_code);
    SystemProgramStarter starter(60s);
    ProgramRun run;
    {
      // SIGCHLD is ignored only within this scope; with it ignored, the system reaps the child and
      // waiting for it fails with ECHILD.
      const test::IgnoredChildSignal ignored;
      QVERIFY(ignored.ok());
      run = starter.Start_Program(kFakeUpdater, QString(), false);
    }
    QVERIFY2(fake_done(), "returned before the program ended");
    QCOMPARE(int(run.end), int(ProgramEnd::Status_Lost));
    // The updater's own code is lost, so 0 comes back even when it said 3.
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(QString::fromStdString(run.reason), posix_reason(ECHILD));
  }

  void a_termination_signal_is_reported_on_the_qt_thread_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
  }

  void a_termination_signal_is_reported_on_the_qt_thread() {
    QFETCH(int, signal_number);
    // Installs a known handler, which the bridge should replace, and saves the one before it so it
    // can be restored at the end.
    struct sigaction previous {};
    previous.sa_handler = previous_handler;
    sigemptyset(&previous.sa_mask);
    struct sigaction saved {};
    QCOMPARE(::sigaction(signal_number, &previous, &saved), 0);
    previous_handler_calls = 0;

    {
      SignalBridge bridge;
      QSignalSpy spy(&bridge, &SignalBridge::terminationRequested);
      QCOMPARE(::raise(signal_number), 0);
      // QTRY_COMPARE spins the event loop, so the signal raised above is delivered here as one Qt
      // signal on this thread.
      QTRY_COMPARE(spy.count(), 1);
      // The replaced handler is not chained while the bridge lives.
      QCOMPARE(int(previous_handler_calls), 0);
    }

    // Once the bridge is gone the handler it replaced is back.
    QCOMPARE(::raise(signal_number), 0);
    QCOMPARE(int(previous_handler_calls), 1);
    ::sigaction(signal_number, &saved, nullptr);
  }
#endif
};

}  // namespace sw48230

QTEST_MAIN(sw48230::StartProgramTest)
#include "start_program_test.moc"
