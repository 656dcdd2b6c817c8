/*
 * Drives the Ethernet boot-update dialog "TFBootTCP" through fakes. Page 1 holds four address
 * fields and a Ping button, and Next moves to the option page only after a successful ping of the
 * address shown. Update writes Ethernet_Update.xml and then starts Ethernet_Update.exe with no
 * arguments. Most slots build an UpdateFixture with a remembered address, open the dialog with a
 * lambda, then compare the fake echo targets, error boxes and started programs. XmlCheckingStarter
 * captures the XML at the moment of each start, and ClickingClock clicks a button from inside the
 * ping's pause.
 */
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "core/i18n/message_table.h"
#include "gui/ui/texts.h"
#include "platform/program_starter.h"
#include "screen_test.h"
#include "update_fixture.h"

using namespace sw48230;
using test::click;
using test::default_text;
using test::find;
using test::shown;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing XML is recorded
// as empty instead of failing.
QByteArray read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of the four address fields, first octet first.
QStringList fields(QDialog* dialog) {
  QStringList texts;
  for (const char* name : {"E_IP1", "E_IP2", "E_IP3", "E_IP4"}) texts.append(find<QLineEdit>(dialog, name)->text());
  return texts;
}

// A widget passes only when it is shown on its own page and hidden on the other; the middle
// address fields are left out of the check.
bool on_page(QDialog* dialog, int page) {
  for (const char* name : {"L_IP_Address", "E_IP1", "E_IP4", "Btn_Ping", "LPing", "Btn_Cancel", "Btn_Next"}) {
    if (shown(dialog, name) != (page == 1)) return false;
  }
  for (const char* name : {"L_Options", "CB_Firmware", "CB_Read_Conf", "Btn_Update"}) {
    if (shown(dialog, name) != (page == 2)) return false;
  }
  return true;
}

QByteArray bytes_of(const Bytes& bytes) { return test::UpdateFixture::sample_image_bytes(bytes); }

// The sample bank2.bin, then with its IP address and its second read
// request's quantity changed.
test::HandoverScreen ethernet_handover() {
  // Only the address and the second read request's quantity differ from the sample. The review
  // lists those two, and of the 2 read and 1 write requests the other 2 count as unchanged.
  Bank2Image changed = test::sample_bank2();
  changed.general.IP_Address = {192, 168, 0, 20};
  // The second record is the read request with Cob-ID 2047, which has Quantity 64 in the sample.
  changed.records[1].Quantity = 63;
  return {"TFBootTCP",
          "1",
          QStringLiteral("Ethernet_Update.exe"),
          QStringLiteral("bank2.bin"),
          bytes_of(Serialize_Bank2(test::sample_bank2())),
          QStringLiteral("Settings:\n"
                         "  Image file bank2.bin\n"
                         "  CAN bit rate 250 kbit/s\n"
                         "  IP address 192.168.0.10\n"
                         "  Subnet mask 255.255.255.0\n"
                         "  Default gateway 192.168.0.1\n"
                         "  Modbus TCP port 502\n"
                         "  Time-out 70000 ms\n"
                         "Requests: 2 read, 1 write\n"),
          bytes_of(Serialize_Bank2(changed)),
          QStringLiteral("Settings:\n"
                         "  IP address 192.168.0.10 \u2192 192.168.0.20\n"
                         "Read requests:\n"
                         "  Cob-ID 2047 (0x7FF) changed: Quantity 64 \u2192 63\n"
                         "Requests unchanged: 2\n"),
          [](QDialog* dialog) {
            // Ping comes before Next because page 1 refuses Next until a ping succeeds.
            click(dialog, "Btn_Ping");
            click(dialog, "Btn_Next");
          }};
}

// Text colour of the ping label: red after a failed ping, dark green 0x008000 after an answer.
QColor text_color(QDialog* dialog) { return find<QLabel>(dialog, "LPing")->palette().color(QPalette::WindowText); }

// Records each start and what Ethernet_Update.xml held at that moment.
class XmlCheckingStarter final : public ProgramStarter {
 public:
  // Keeps only the path; the file is read at each Start_Program call.
  explicit XmlCheckingStarter(QString xml) : xml_(std::move(xml)) {}
  // Reads the XML at call time, so each Call shows what the screen wrote before that start. The
  // third parameter is kept as hidden, and a default ProgramRun is returned.
  ProgramRun Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo) override {
    calls.append({NomeSW, Parameter, tipo, read(xml_)});
    return {};
  }
  struct Call {
    QString program;
    QString arguments;
    bool hidden;
    QByteArray xml;
  };
  // One entry per start, in start order.
  QList<Call> calls;

 private:
  QString xml_;
};

// A clock that clicks a button at its first pause, as a user would while
// the ping runs.
class ClickingClock final : public Clock {
 public:
  // Time starts at 0 and moves only by the durations passed to pause, so the ping sees time pass
  // without waiting.
  std::chrono::milliseconds now() const override { return now_; }
  // At the first pause the target, if set, gets one left click and is cleared, so later pauses
  // click nothing.
  bool pause(std::chrono::milliseconds duration) override {
    if (target != nullptr) {
      QTest::mouseClick(target, Qt::LeftButton);
      target = nullptr;
    }
    now_ += duration;
    return true;
  }
  // Cleared after its click, so a null target afterwards proves that the ping paused at least
  // once.
  QAbstractButton* target = nullptr;

 private:
  std::chrono::milliseconds now_{0};
};

}  // namespace

class TFBootTCPTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  void theRememberedAddressFillsTheFieldsOnlyWhenValid_data() {
    QTest::addColumn<QByteArray>("last_ip");
    QTest::addColumn<QStringList>("expected");
    // Each row gives the remembered address text and the four expected fields. Any text that is
    // not four numbers from 0 to 255 leaves every field at "0".
    QTest::newRow("valid") << QByteArray("192.168.2.205") << QStringList{"192", "168", "2", "205"};
    // Blanks around each part are trimmed: " 10. 1 .2.3 " gives 10, 1, 2 and 3.
    QTest::newRow("blanks trimmed") << QByteArray(" 10. 1 .2.3 ") << QStringList{"10", "1", "2", "3"};
    QTest::newRow("three parts") << QByteArray("192.168.2") << QStringList{"0", "0", "0", "0"};
    QTest::newRow("part above 255") << QByteArray("192.168.2.256") << QStringList{"0", "0", "0", "0"};
    QTest::newRow("not a number") << QByteArray("192.168.b.1") << QStringList{"0", "0", "0", "0"};
    QTest::newRow("empty") << QByteArray() << QStringList{"0", "0", "0", "0"};
  }
  void theRememberedAddressFillsTheFieldsOnlyWhenValid() {
    QFETCH(QByteArray, last_ip);
    QFETCH(QStringList, expected);
    // The second argument is the remembered address the dialog starts from.
    test::UpdateFixture f("1", last_ip);
    f.start();
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      QVERIFY(on_page(dialog, 1));
      QCOMPARE(fields(dialog), expected);
      // The address caption is message 58 followed by " HD48230", and no ping result is shown yet.
      QCOMPARE(find<QLabel>(dialog, "L_IP_Address")->text(), default_text(58) + QStringLiteral(" HD48230"));
      QVERIFY(find<QLabel>(dialog, "LPing")->text().isEmpty());
    });
  }

  void theDotMovesToTheNextFieldAndIsDroppedInTheLast() {
    test::UpdateFixture f("1");
    f.start();
    f.open_update("TFBootTCP", [](QDialog* dialog) {
      auto* ip1 = find<QLineEdit>(dialog, "E_IP1");
      auto* ip4 = find<QLineEdit>(dialog, "E_IP4");
      ip1->setFocus();
      ip1->clear();
      // The dot is not kept in the field; it moves focus to E_IP2.
      QTest::keyClicks(ip1, "10.");
      QCOMPARE(ip1->text(), QStringLiteral("10"));
      QCOMPARE(dialog->focusWidget(), find(dialog, "E_IP2"));
      QTest::keyClick(dialog->focusWidget(), '.');
      QCOMPARE(dialog->focusWidget(), find(dialog, "E_IP3"));
      QTest::keyClick(dialog->focusWidget(), '.');
      QCOMPARE(dialog->focusWidget(), ip4);
      // With the cursor at the end, a dot typed in the last field is dropped and focus stays
      // there.
      ip4->end(false);
      QTest::keyClick(ip4, '.');
      QCOMPARE(ip4->text(), QStringLiteral("205"));
      QCOMPARE(dialog->focusWidget(), ip4);
      // Only E_IP1 was retyped; the other fields keep their remembered values.
      QCOMPARE(fields(dialog), (QStringList{"10", "168", "2", "205"}));
    });
  }

  void nextNeedsASuccessfulPingOfTheAddressShown() {
    test::UpdateFixture f("1", "10.1.2.3");
    f.start();
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      // Without any ping, Next shows message 72 and stays on page 1.
      click(dialog, "Btn_Next");
      QCOMPARE(f.fakes.boxes.errors, QStringList{default_text(72)});
      QVERIFY(on_page(dialog, 1));

      // A device that never answers.
      click(dialog, "Btn_Ping");
      // By default the fake echo gives no answer, so the label shows message 70 in red.
      QCOMPARE(find<QLabel>(dialog, "LPing")->text(), default_text(70));
      QCOMPARE(text_color(dialog), QColor(Qt::red));
      click(dialog, "Btn_Next");
      // Next after a failed ping shows message 72 a second time.
      QCOMPARE(f.fakes.boxes.errors.size(), 2);
      QVERIFY(on_page(dialog, 1));

      // The fake now answers with data, which gives message 69 in green and lets Next through.
      f.fakes.echo.answer = EchoReply::With_Data;
      click(dialog, "Btn_Ping");
      QCOMPARE(find<QLabel>(dialog, "LPing")->text(), default_text(69));
      QCOMPARE(text_color(dialog), QColor(0x00, 0x80, 0x00));
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 2));
    });
    QCOMPARE(f.fakes.boxes.errors.size(), 2);
    // The pinged address is remembered for the next opening.
    QCOMPARE(f.window->state().Last_IP_Address, std::string("10.1.2.3"));
    // Both pings went to the address shown in the fields.
    QCOMPARE(f.fakes.echo.targets, (std::vector<std::string>{"10.1.2.3", "10.1.2.3"}));
    // The device is pinged with its address text as the data.
    QCOMPARE(f.fakes.echo.payloads.back(), std::string("10.1.2.3"));
  }

  void anEditedAddressNeedsANewPing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pinged_again");
    QTest::newRow("first") << QStringLiteral("E_IP1") << QStringLiteral("109.1.2.3");
    QTest::newRow("second") << QStringLiteral("E_IP2") << QStringLiteral("10.19.2.3");
    QTest::newRow("third") << QStringLiteral("E_IP3") << QStringLiteral("10.1.29.3");
    QTest::newRow("fourth") << QStringLiteral("E_IP4") << QStringLiteral("10.1.2.39");
  }

  // A ping found the device at the address pinged: the updater must never be
  // sent to an address nobody pinged.
  void anEditedAddressNeedsANewPing() {
    QFETCH(QString, field);
    QFETCH(QString, pinged_again);
    test::UpdateFixture f("1", "10.1.2.3");
    f.fakes.echo.answer = EchoReply::With_Data;
    f.start();
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      click(dialog, "Btn_Ping");
      QCOMPARE(find<QLabel>(dialog, "LPing")->text(), default_text(69));
      auto* edited = find<QLineEdit>(dialog, field.toLatin1().constData());
      edited->setFocus();
      edited->end(false);
      QTest::keyClick(edited, Qt::Key_9);
      // Any keystroke in an address field clears the ping result, so the earlier success no longer
      // counts.
      QVERIFY(find<QLabel>(dialog, "LPing")->text().isEmpty());
      click(dialog, "Btn_Next");
      QCOMPARE(f.fakes.boxes.errors, QStringList{default_text(72)});
      QVERIFY(on_page(dialog, 1));

      // Taking the edit back is an edit too.
      QTest::keyClick(edited, Qt::Key_Backspace);
      click(dialog, "Btn_Next");
      QCOMPARE(f.fakes.boxes.errors.size(), 2);
      QTest::keyClick(edited, Qt::Key_9);

      // Only a new ping of the edited address unlocks Next.
      click(dialog, "Btn_Ping");
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 2));
    });
    // The edited address is both the last one pinged and the one remembered.
    QCOMPARE(QString::fromStdString(f.fakes.echo.targets.back()), pinged_again);
    QCOMPARE(QString::fromStdString(f.window->state().Last_IP_Address), pinged_again);
  }

  void aTargetThatCannotBePingedShowsMessage71() {
    test::UpdateFixture f("1", "10.1.2.3");
    // An open_error in the fake echo gives message 71 instead of 70.
    f.fakes.echo.open_error = "the system allows no ICMP socket";
    f.start();
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      click(dialog, "Btn_Ping");
      auto* result = find<QLabel>(dialog, "LPing");
      QCOMPARE(result->text(), default_text(71));
      // The failure's own text goes to the tooltip, not to a message box.
      QCOMPARE(result->toolTip(), QStringLiteral("the system allows no ICMP socket"));
      QCOMPARE(text_color(dialog), QColor(Qt::red));
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 1));
    });
    // Shown in the label only, then 72 for Next.
    QCOMPARE(f.fakes.boxes.errors, QStringList{default_text(72)});
  }

  void updateWritesTheXmlBeforeStartingTheUpdaterWithoutArguments() {
    test::UpdateFixture f("1", "10.1.2.3");
    // The starter reads the XML from the program folder at each start.
    XmlCheckingStarter starter(f.path("Ethernet_Update.xml"));
    f.fakes.echo.answer = EchoReply::With_Data;
    Services services = f.fakes.services();
    // Services in constructor order, with only the program starter replaced.
    f.start(Services{services.boxes, starter, services.browser, services.http, services.serial_ports, services.echo,
                     services.clock, services.prober, services.files});
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      click(dialog, "Btn_Ping");
      click(dialog, "Btn_Next");
      // First run: firmware write is unchecked, so only the configuration operation is written.
      click(dialog, "CB_Firmware");
      click(dialog, "Btn_Update");
      QVERIFY(on_page(dialog, 2));
      // Second run: firmware write is back on and configuration read-back is off, so there are two
      // operations, one read back and one not.
      click(dialog, "CB_Firmware");
      click(dialog, "CB_Read_Conf");
      click(dialog, "Btn_Update");
    });
    QCOMPARE(starter.calls.size(), 2);
    for (const auto& call : starter.calls) {
      QCOMPARE(call.program, f.native("Ethernet_Update.exe"));
      // The updater takes everything from the XML, so it gets no command-line arguments and is
      // started visibly.
      QVERIFY(call.arguments.isEmpty());
      QVERIFY(!call.hidden);
      QVERIFY(call.xml.startsWith("<Ethernet_Update><Version>1000</Version>"));
      // Both XML files carry the version header and the pinged device address.
      QVERIFY(call.xml.contains("<IP_Address_Dev>10.1.2.3</IP_Address_Dev>"));
    }
    // Configuration only, then both with the configuration not read back.
    const QByteArray image = "<Ope_FileName>" + f.native("PROJECTS/Plant1/bin/bank2.bin").toUtf8() + "</Ope_FileName>";
    const QByteArray firmware = "<Ope_FileName>" + f.native("MASTER/sim48230K.sim").toUtf8() + "</Ope_FileName>";
    QCOMPARE(starter.calls[0].xml.count("<Operation>"), 1);
    QVERIFY(starter.calls[0].xml.contains(image));
    QCOMPARE(starter.calls[1].xml.count("<Operation>"), 2);
    // The firmware operation is written before the image operation.
    QVERIFY(starter.calls[1].xml.indexOf(firmware) < starter.calls[1].xml.indexOf(image));
    QVERIFY(starter.calls[1].xml.contains("<Ope_Read_Back>1</Ope_Read_Back>"));
    QVERIFY(starter.calls[1].xml.contains("<Ope_Read_Back>0</Ope_Read_Back>"));
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  void aFileThatCannotBeWrittenIsShownAndNothingStarts() {
    test::UpdateFixture f("1", "10.1.2.3");
    f.fakes.echo.answer = EchoReply::With_Data;
    f.start();
    // A folder in its place cannot be replaced by a file.
    f.program.mkpath(QStringLiteral("Ethernet_Update.xml/keep"));
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      click(dialog, "Btn_Ping");
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Update");
      QVERIFY(dialog->isVisible());
    });
    // One error box and no start: the XML is written before the updater, and a failed write stops
    // there.
    QCOMPARE(f.fakes.boxes.errors.size(), 1);
    // The path, then the failure's own text, which names the file too.
    const QString& error = f.fakes.boxes.errors[0];
    // Form of the message: the native XML path, a newline, then the failure text, which repeats
    // the path followed by " cannot be written: ".
    QVERIFY2(error.startsWith(f.native("Ethernet_Update.xml") + QStringLiteral("\n")), qPrintable(error));
    QVERIFY2(error.contains(f.native("Ethernet_Update.xml") + QStringLiteral(" cannot be written: ")),
             qPrintable(error));
    QVERIFY(f.fakes.programs.calls.empty());
  }

  void aSecondShowingStartsOnPage1AndNeedsANewPing() {
    test::UpdateFixture f("1", "10.1.2.3");
    f.fakes.echo.answer = EchoReply::With_Data;
    f.start();
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      click(dialog, "Btn_Ping");
      click(dialog, "Btn_Next");
      click(dialog, "CB_Read_Firm");
      // Closes on page 2 after a successful ping, with firmware read-back unchecked.
      dialog->close();
    });
    // The device gives no answer during the second showing.
    f.fakes.echo.answer = EchoReply::None;
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      QVERIFY(on_page(dialog, 1));
      // The ping result is cleared, while the option boxes keep their state from the first
      // showing.
      QVERIFY(find<QLabel>(dialog, "LPing")->text().isEmpty());
      QVERIFY(!find<QCheckBox>(dialog, "CB_Read_Firm")->isChecked());
      QVERIFY(find<QCheckBox>(dialog, "CB_Firmware")->isChecked());
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 1));
    });
    // The only error comes from the second showing's Next: the first showing's ping does not carry
    // over.
    QCOMPARE(f.fakes.boxes.errors, QStringList{default_text(72)});
  }

  void clicksDuringThePingAreDropped() {
    test::UpdateFixture f("1", "10.1.2.3");
    // The fake echo gives no answer here, so the ping pauses on this clock before showing message
    // 70.
    ClickingClock clock;
    Services services = f.fakes.services();
    f.start(Services{services.boxes, services.programs, services.browser, services.http, services.serial_ports,
                     services.echo, clock, services.prober, services.files});
    f.open_update("TFBootTCP", [&](QDialog* dialog) {
      // Cancel is clicked from inside the ping's first pause.
      clock.target = find<QAbstractButton>(dialog, "Btn_Cancel");
      click(dialog, "Btn_Ping");
      QVERIFY(clock.target == nullptr);
      // That click was dropped: the dialog is still open and the ping ran to its result.
      QVERIFY(dialog->isVisible());
      QCOMPARE(find<QLabel>(dialog, "LPing")->text(), default_text(70));
      // Input works again afterwards.
      click(dialog, "Btn_Cancel");
      QVERIFY(!dialog->isVisible());
    });
  }

  void whatTheUpdateLacksIsSaidBeforeAnythingStarts_data() { test::missing_update_files_data(); }
  void whatTheUpdateLacksIsSaidBeforeAnythingStarts() {
    // The address and the answering echo let the lambda ping and reach page 2; this screen's
    // firmware file is sim48230K.sim.
    test::UpdateFixture f("1", "127.0.0.1");
    f.fakes.echo.answer = EchoReply::With_Data;
    test::check_missing_update_files("TFBootTCP", QStringLiteral("Ethernet_Update.exe"),
                                     QStringLiteral("MASTER/sim48230K.sim"), f, [](QDialog* dialog) {
                                       click(dialog, "Btn_Ping");
                                       click(dialog, "Btn_Next");
                                     });
  }

  void aFailedUpdaterRunIsReported_data() { test::updater_outcomes_data(); }
  void aFailedUpdaterRunIsReported() {
    test::UpdateFixture f("1", "127.0.0.1");
    f.fakes.echo.answer = EchoReply::With_Data;
    test::check_updater_outcome("TFBootTCP", QStringLiteral("Ethernet_Update.exe"), f, [](QDialog* dialog) {
      click(dialog, "Btn_Ping");
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Update");
    });
  }

  void theFirstReviewSummarisesTheImage_data() { test::earlier_handover_data(); }
  void theFirstReviewSummarisesTheImage() {
    // Each handover slot runs one shared check on the Ethernet screen description, and the
    // matching _data slot supplies that check's rows.
    test::HandoverFixture f(ethernet_handover());
    test::check_review_before_a_first_handover(f);
  }

  void theReviewNamesTheChangesSinceTheLastHandover() {
    test::HandoverFixture f(ethernet_handover());
    test::check_changes_against_the_last_handover(f);
  }

  void theRecordSaysHowTheUpdaterEnded_data() { test::handover_outcomes_data(); }
  void theRecordSaysHowTheUpdaterEnded() {
    test::HandoverFixture f(ethernet_handover());
    test::check_handover_outcome(f);
  }

  void aHandoverThatCannotBeRecordedStartsNothing_data() { test::unrecorded_handover_data(); }
  void aHandoverThatCannotBeRecordedStartsNothing() {
    test::HandoverFixture f(ethernet_handover());
    test::check_unrecorded_handover(f);
  }

  void onlyTheReviewedImageIsHandedOver_data() { test::image_changed_after_review_data(); }
  void onlyTheReviewedImageIsHandedOver() {
    test::HandoverFixture f(ethernet_handover());
    test::check_image_changed_after_review(f);
  }

  // Ethernet_Update.xml is written only for an updater that is started.
  void nothingIsHandedOverWithoutAReviewedImage_data() { test::nothing_handed_over_data(); }
  void nothingIsHandedOverWithoutAReviewedImage() {
    test::HandoverFixture f(ethernet_handover());
    test::check_nothing_handed_over(f);
    // started comes from the shared rows; the XML must exist exactly when the updater was started.
    QFETCH(bool, started);
    QCOMPARE(QFileInfo::exists(f.path("Ethernet_Update.xml")), started);
  }

  // A project whose device type changed: its bank.bin went to the serial
  // updater last, and now its bank2.bin goes over Ethernet.
  void anImageOfTheOtherLayoutIsComparedByWhatBothHold() {
    test::HandoverFixture f(ethernet_handover());
    // A serial bank.bin is added to the project and handed over first through TFBootSer, then the
    // Ethernet image is handed over a day later through f.update.
    f.write("PROJECTS/Plant1/bin/bank.bin", bytes_of(test::sample_bank()));
    f.clock.time = test::day_at_nine(0);
    f.open_update("TFBootSer", [](QDialog* dialog) {
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Update");
    });
    f.update(test::day_at_nine(1));
    // One review per handover; the second compares against the serial image.
    QCOMPARE(f.fakes.boxes.reviews.size(), 2);
    const QStringList lines = f.fakes.boxes.reviews[1].split(QLatin1Char('\n'));
    // The header names the time and the updater of the last handover, followed by message 635 and
    // the image file change.
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("Changes against the image handed over on ") +
                                               test::local_time_text(test::day_at_nine(0)) +
                                               QStringLiteral(" with Ser_48230_Update.exe:"),
                                           default_text(635), QStringLiteral("Settings:"),
                                           QStringLiteral("  Image file bank.bin \u2192 bank2.bin")}));
    // The address is the same in both; the time-out is not.
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^  IP address "))).isEmpty());
    QVERIFY(lines.contains(QStringLiteral("  Time-out 4464 ms \u2192 70000 ms")));
    // No request counts as unchanged between the two layouts, and the trailing newline leaves an
    // empty last line.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Requests unchanged: 0"), QString()}));
    // The serial image is no longer the one handed over last.
    test::expect_kept(f, f.screen.sample, "20260315T090000.000Z", 2);
    // One start per handover.
    QCOMPARE(f.fakes.programs.calls.size(), std::size_t{2});
  }

  void captionsAndHintsComeFromTheMessageTable() {
    test::UpdateFixture f("1");
    f.start();
    f.open_update("TFBootTCP", [](QDialog* dialog) {
      // The title and the description are both message 57, and the code label is fixed text.
      QCOMPARE(dialog->windowTitle(), default_text(57));
      QCOMPARE(find<QLabel>(dialog, "L_SW_Code")->text(), QStringLiteral("SW48230"));
      test::expect_texts(dialog, {
                                     {"L_SW_Desc", 57, -1},
                                     {"L_Ping", 59, -1},
                                     {"Btn_Ping", 60, 471},
                                     {"E_IP1", -1, 467},
                                     {"E_IP4", -1, 470},
                                     {"Btn_Cancel", 61, 472},
                                     {"Btn_Next", 62, 473},
                                     {"L_Options", 63, -1},
                                     {"CB_Firmware", 64, 474},
                                     {"CB_Read_Firm", 65, 475},
                                     {"CB_Conf", 66, 476},
                                     {"CB_Read_Conf", 67, 477},
                                     {"Btn_Update", 68, 478},
                                 });
    });
  }
};

// QTEST_MAIN supplies main and runs every private slot, with each _data slot feeding its test.
QTEST_MAIN(TFBootTCPTest)
#include "tf_boot_tcp_test.moc"
