/*
 * Tests the version check and its HTTP getter against a local TCP server that records each request
 * head and answers from a queue of replies. Each test builds a VersionServer, points a
 * QtHttpGetter at its host and port with a short timeout, and then calls Check_Version, calls the
 * getter directly, or drives the main window with fake services around the real getter. The checks
 * cover the exact request, which replies count as a newer version, failures and their deadlines,
 * both address families, the reply limit, event handling while waiting, and the update timer's
 * intervals.
 */
#ifdef __linux__
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <deque>

#include "fakes.h"
#include "gui/app/tf_main.h"
#include "gui/i18n/version_check.h"
#include "platform/http_getter.h"
#include "screen_test.h"

using namespace sw48230;

namespace {

// Short, so that a server that keeps silent does not hold the test up.
constexpr int Test_Timeout_Ms = 300;

// A version service on the loopback interface: records the head of every
// request and answers each with the next queued reply, or keeps silent
// when the queue is empty.
class VersionServer : public QObject {
 public:
  // Listening on port 0 lets the system choose a free port, which host() and port() then read
  // back.
  explicit VersionServer(const QHostAddress& address = QHostAddress::LocalHost) {
    QVERIFY(server_.listen(address, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting sockets, so the loop takes all of
      // them.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      }
    });
  }
  QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
  quint16 port() const { return server_.serverPort(); }

  std::deque<QByteArray> replies;
  QList<QByteArray> requests;

 private:
  // Bytes gather per socket in pending_ until the blank line that ends the head. The head is
  // stored without that final CRLFCRLF, so every line but the last still ends in '\r' once split
  // on '\n'.
  void serve(QTcpSocket* socket) {
    QByteArray& received = pending_[socket];
    received += socket->readAll();
    const auto end = received.indexOf("\r\n\r\n");
    if (end < 0) return;
    requests.append(received.left(end));
    // With no reply queued, the socket stays open and the client waits until its own deadline.
    if (replies.empty()) return;
    socket->write(replies.front());
    replies.pop_front();
    // The reply has no Content-Length, so closing the connection is what marks the end of the
    // body.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// An HTTP/1.0 200 reply whose body runs until the server closes the connection.
QByteArray ok(const QByteArray& body) { return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body; }

using test::find;

// A program directory whose settings allow the automatic check.
void allow_update_check(const test::ProgramDir& program) {
  // Turns on both internet use and the update check, so the window's automatic and manual checks
  // both send requests.
  program.write(
      "Velstrom.xml",
      "<C><lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update></lastinternet></C>");
}

// Clicks 4 px from the left edge at mid-height, on the first characters of the label's text.
void click_link(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2)); }

}  // namespace

class UpdateCheckTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  void theRequestIsAPlainHttp10GetWithTheFixedHeaders() {
    VersionServer server;
    server.replies = {ok("VER. 2.010")};
    QtHttpGetter http(server.host().toStdString(), Test_Timeout_Ms);
    QVERIFY(Check_Version(http));

    QCOMPARE(server.requests.size(), 1);
    const QList<QByteArray> lines = server.requests.front().split('\n');
    // The trailing '\r' is expected because serve() keeps the CRLF of every line except the last.
    QCOMPARE(lines.front(), QByteArray("GET /home/download/GetversionSW.asp?nomesw=SW48230 HTTP/1.0\r"));
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray& line : lines.mid(1)) {
      const auto colon = line.indexOf(':');
      QVERIFY2(colon > 0, line.constData());
      // Names are lowercased, so the check does not depend on header case. trimmed() removes the
      // leading space and any trailing '\r'.
      headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    QCOMPARE(headers.value("accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(headers.value("host"), server.host().toLatin1());
    QVERIFY(!headers.contains("cookie"));
    // Exactly three headers means the getter sends nothing beyond Accept, User-Agent and Host.
    QCOMPARE(headers.size(), 3);
  }

  void onlyANewerVersionIsOffered_data() {
    QTest::addColumn<QByteArray>("reply");  // empty: the server keeps silent
    QTest::addColumn<bool>("newer");
    QTest::newRow("VER. 2.010") << ok("VER. 2.010") << true;
    QTest::newRow("VER. 2.007") << ok("VER. 2.007") << false;
    QTest::newRow("ver. 0.000") << ok("ver. 0.000") << false;
    QTest::newRow("VER. 10.01") << ok("VER. 10.01") << false;
    QTest::newRow("error status") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nVER. 9.999") << false;
    QTest::newRow("reply beyond the cap") << ok("VER. 9.999" + QByteArray(70 * 1024, ' ')) << false;
    QTest::newRow("no answer") << QByteArray() << false;
  }
  void onlyANewerVersionIsOffered() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, newer);
    VersionServer server;
    if (!reply.isEmpty()) server.replies = {reply, reply};
    QtHttpGetter http(server.host().toStdString(), Test_Timeout_Ms);
    QCOMPARE(Check_Version(http), newer);

    // The manual check of the options screen says the same.
    test::ProgramDir program;
    allow_update_check(program);
    test::FakeServices fakes;
    TFMain window(Services{fakes.boxes, fakes.programs, fakes.browser, http, fakes.serial_ports, fakes.echo,
                           fakes.clock, fakes.prober, fakes.files},
                  program.fs_path());
    window.show();
    QString shown;
    // The handler is registered before the click that opens the dialog and runs once the dialog
    // shows. It rejects the dialog so the click can return.
    test::when_dialog_shown([&](QDialog* dialog) {
      find<QTabWidget>(dialog, "PageControl")->setCurrentWidget(find<QWidget>(dialog, "TS_Con_Options"));
      QTest::mouseClick(find<QPushButton>(dialog, "Btn_Check_Update"), Qt::LeftButton);
      auto* result = find<QLabel>(dialog, "LL_Check_Update");
      // If the label is hidden, shown stays empty and the comparison below fails.
      shown = result->isVisible() ? result->accessibleName() : QString();
      if (newer) {
        click_link(result);
        QCOMPARE(fakes.browser.urls, QStringList{"http://" + server.host() + "/Home/download/download.asp#HD48230"});
      }
      dialog->reject();
    });
    QTest::mouseClick(find<QPushButton>(&window, "Btn_Opz"), Qt::LeftButton);
    QCOMPARE(shown, newer ? QStringLiteral("New Version Available. Click Here for more Details")
                          : QStringLiteral("No Update Available"));
    QCOMPARE(server.requests.size(), 2);
  }

  void aRefusedConnectionReadsAsNoNewerVersion() {
    QString host;
    {
      VersionServer closed;
      // The server is destroyed when the block ends, so nothing listens on that port any more and
      // the connection is refused.
      host = closed.host();
    }
    QtHttpGetter http(host.toStdString(), Test_Timeout_Ms);
    QCOMPARE(http.get("/", {}), std::string());
  }

  // The host's name is looked up, and each of its addresses tried in turn,
  // IPv6 as IPv4.
  void aHostIsReachedByNameOrAddressOfEitherFamily_data() {
    QTest::addColumn<QString>("name");  // %1: the server's port
    QTest::addColumn<bool>("ipv6");     // where the server listens
    QTest::newRow("IPv4 address") << "127.0.0.1:%1" << false;
    QTest::newRow("IPv6 address") << "[::1]:%1" << true;
    QTest::newRow("name, IPv4 server") << "localhost:%1" << false;
  }
  void aHostIsReachedByNameOrAddressOfEitherFamily() {
    QFETCH(QString, name);
    QFETCH(bool, ipv6);
    // A throwaway server tests whether the IPv6 loopback can be bound at all.
    if (ipv6 && !QTcpServer().listen(QHostAddress::LocalHostIPv6, 0)) QSKIP("this system has no IPv6 loopback");
    VersionServer server(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
    server.replies = {ok("VER. 2.010")};
    QtHttpGetter http(name.arg(server.port()).toStdString(), Test_Timeout_Ms);
    QCOMPARE(http.get("/v", {}), std::string("VER. 2.010"));
    QCOMPARE(server.requests.size(), 1);
  }

  // Whatever goes wrong, the request ends by its deadline with nothing.
  void aFailedRequestGivesNothingByItsDeadline_data() {
    QTest::addColumn<QByteArray>("reply");  // empty: the server keeps silent
    QTest::newRow("silent server") << QByteArray();
    QTest::newRow("reply over the limit") << ok(QByteArray(64 * 1024, 'x'));
    // Content-Length announces 20 bytes, but the server sends only 4 and then closes.
    QTest::newRow("reply cut short") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 20\r\n\r\nVER.");
    // A bare CRLF has no status line to parse.
    QTest::newRow("no reply at all") << QByteArray("\r\n");
  }
  void aFailedRequestGivesNothingByItsDeadline() {
    QFETCH(QByteArray, reply);
    VersionServer server;
    if (!reply.isEmpty()) server.replies = {reply};
    QtHttpGetter http(server.host().toStdString(), Test_Timeout_Ms);
    QElapsedTimer took;
    took.start();
    QCOMPARE(http.get("/v", {}), std::string());
    // Ten times the timeout, 3000 ms, leaves room for slow machines while still catching a request
    // that hangs.
    QVERIFY2(took.elapsed() < 10 * Test_Timeout_Ms, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(server.requests.size(), 1);
  }

  // A reply of exactly the limit is still taken.
  void aReplyUpToTheLimitIsTaken() {
    VersionServer server;
    const QByteArray head = ok(QByteArray());
    const QByteArray body(QtHttpGetter::Default_Reply_Limit - head.size(), 'v');
    server.replies = {head + body};
    QtHttpGetter http(server.host().toStdString(), Test_Timeout_Ms);
    QCOMPARE(http.get("/v", {}), body.toStdString());
  }

#ifdef __linux__
  // The look-up runs in a network of the test's own with no interface up,
  // so that no question leaves this computer.
  void aNameThatDoesNotResolveGivesNothing() {
    // The path is per thread because unshare() moves only the calling thread, and this handle is
    // needed to move it back.
    const int own_network = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    QVERIFY(own_network >= 0);
    // Creating a network namespace needs privileges or user namespaces, and not every system
    // allows it.
    if (::unshare(CLONE_NEWNET) != 0) {
      ::close(own_network);
      QSKIP("this user may not make a network of its own");
    }
    std::string got = "not asked";
    {
      // The inner block destroys the getter before the thread leaves the isolated network.
      QtHttpGetter http("sw48230-update.invalid:80", Test_Timeout_Ms);
      got = http.get("/v", {});
    }
    const bool back = ::setns(own_network, CLONE_NEWNET) == 0;
    ::close(own_network);
    // A failure here is fatal rather than a skip, because every later test would run without a
    // network.
    if (!back) qFatal("cannot return to the test's network");
    QCOMPARE(got, std::string());
  }
#endif

  void theWindowsKeepBeingServedWhileTheRequestWaits() {
    VersionServer silent;
    QtHttpGetter http(silent.host().toStdString(), Test_Timeout_Ms);
    bool returned = false;
    bool served_while_waiting = false;
    // The 20 ms timer can fire only if events are processed while Check_Version waits.
    // served_while_waiting records whether that happened before the call returned.
    QTimer::singleShot(20, [&] { served_while_waiting = !returned; });
    QVERIFY(!Check_Version(http));
    returned = true;
    QVERIFY(served_while_waiting);
    QCOMPARE(silent.requests.size(), 1);
  }

  void theTimerChecksEveryTwoHoursAfterTheFirstMinute() {
    VersionServer server;
    server.replies = {ok("VER. 2.010"), ok("VER. 2.007")};
    QtHttpGetter http(server.host().toStdString(), Test_Timeout_Ms);
    test::ProgramDir program;
    allow_update_check(program);
    test::FakeServices fakes;
    TFMain window(Services{fakes.boxes, fakes.programs, fakes.browser, http, fakes.serial_ports, fakes.echo,
                           fakes.clock, fakes.prober, fakes.files},
                  program.fs_path());
    window.show();
    auto* timer = find<QTimer>(&window, "Timer_Update");
    auto* notice = find<QLabel>(&window, "LL_Update");
    QVERIFY(timer->isActive());
    // 60000 ms is the first minute. After a check the interval becomes 7200000 ms, two hours.
    QCOMPARE(timer->interval(), 60000);
    QVERIFY(!notice->isVisible());

    // Emits the timer's signal at once, so the check runs without waiting the minute.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->accessibleName(), QStringLiteral("New Version Available. Click Here for more Details"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 7200000);
    click_link(notice);
    QCOMPARE(fakes.browser.urls, QStringList{"http://" + server.host() + "/Home/download/download.asp#HD48230"});

    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(server.requests.size(), 2);
    // The second queued reply, 2.007, is not newer, so the notice from the first check is hidden
    // again.
    QVERIFY(!notice->isVisible());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 7200000);
    QVERIFY(fakes.boxes.errors.isEmpty());
  }
};

// QTEST_MAIN creates the application and runs every private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
