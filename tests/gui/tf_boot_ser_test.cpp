/*
 * Drives the serial boot-update dialog "TFBootSer" through fakes and checks what it passes to the
 * serial updater. Page 1 picks a port from an enumerated list. Page 2 picks four options, and
 * Update starts Ser_48230_Update.exe with one quoted argument string built from the port's device
 * path, one flag per option, the firmware file and the image folder. Each slot builds its own
 * UpdateFixture and opens the dialog through open_update with a lambda that acts on it, then
 * compares the recorded starts and error boxes. The review-box slots use the real QtMessageBoxes,
 * and the last slot runs a helper executable to see how the argument string is split.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>

#include "core/i18n/message_table.h"
#include "gui/ui/message_boxes.h"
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

// Returns the item texts in list order, so a comparison also catches a wrong order or an extra
// item; an empty combo box gives an empty list.
QStringList items(QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts.append(list->itemText(i));
  return texts;
}

// Both images in serial_handover go through this one conversion, so the first and the changed
// image differ only in the bank content passed in.
QByteArray bytes_of(const Bytes& bytes) { return test::UpdateFixture::sample_image_bytes(bytes); }

// The sample bank.bin, then with its IP address and its second read
// request's quantity changed.
test::HandoverScreen serial_handover() {
  // The expected review for the changed image names only what differs: the address goes from .10
  // to .20 and the second read request's quantity from 64 to 63. Of the 2 read and 2 write
  // requests, the other 3 count as unchanged.
  Bank_Params params = test::sample_bank_params();
  params.IP_Address = {192, 168, 0, 20};
  std::vector<Bank_Row> requests = test::sample_bank_request_rows();
  // Index 1 is the read request that the review names by Cob-ID 512; the sample row holds Quantity
  // 64, so 63 is a change.
  requests[1].Quantity = 63;
  // The final lambda brings the dialog to page 2 for the shared handover checks; this screen needs
  // only Next, with no ping.
  return {"TFBootSer",
          "0",
          QStringLiteral("Ser_48230_Update.exe"),
          QStringLiteral("bank.bin"),
          bytes_of(test::sample_bank()),
          QStringLiteral("Settings:\n"
                         "  Image file bank.bin\n"
                         "  CAN bit rate 250 kbit/s\n"
                         "  CAN identifiers 29-bit\n"
                         "  IP address 192.168.0.10\n"
                         "  Subnet mask 255.255.255.0\n"
                         "  Default gateway none\n"
                         "  Modbus TCP port 502\n"
                         "  Time-out 4464 ms\n"
                         "  Keep sockets connected yes\n"
                         "Requests: 2 read, 2 write\n"),
          bytes_of(test::bank_bytes(requests, test::sample_bank_setting_rows(), params)),
          QStringLiteral("Settings:\n"
                         "  IP address 192.168.0.10 \u2192 192.168.0.20\n"
                         "Read requests:\n"
                         "  Cob-ID 512 (0x00000200) changed: Quantity 64 \u2192 63\n"
                         "Requests unchanged: 3\n"),
          [](QDialog* dialog) { click(dialog, "Btn_Next"); }};
}

// Each port pairs a shown name with a device path; the combo box shows the name, and the updater's
// arguments carry the path, such as \\.\COM3.
const std::vector<SerialPort> Two_Ports = {{"COM3", R"(\\.\COM3)"}, {"COM7", R"(\\.\COM7)"}};

// A few widgets per page are enough for on_page to tell the pages apart; no widget appears in both
// lists.
constexpr const char* Page_1[] = {"L_Steps1", "L_Steps5", "CB_Com", "Btn_COM_List", "Btn_Cancel", "Btn_Next"};
constexpr const char* Page_2[] = {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"};

// True only when every Page_1 widget is shown exactly when page is 1 and every Page_2 widget
// exactly when page is 2. A widget left visible on the wrong page therefore fails, and for any
// other page number all of them must be hidden.
bool on_page(QDialog* dialog, int page) {
  for (const char* name : Page_1) {
    if (shown(dialog, name) != (page == 1)) return false;
  }
  for (const char* name : Page_2) {
    if (shown(dialog, name) != (page == 2)) return false;
  }
  return true;
}

// The update screens with the program's own message boxes, the rest fakes.
void start_with_boxes(test::UpdateFixture& f, MessageBoxes& boxes) {
  // The ports are set before start so they are in place when the dialog enumerates them. The
  // Services copy keeps every fake but replaces the boxes with the caller's, in the Services
  // constructor's order.
  f.fakes.serial_ports.ports = Two_Ports;
  const Services fake = f.fakes.services();
  f.start(Services{boxes, fake.programs, fake.browser, fake.http, fake.serial_ports, fake.echo, fake.clock,
                   fake.prober, fake.files});
}

}  // namespace

class TFBootSerTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  void updateRunsTheSerialUpdaterWithItsCommandLine() {
    test::UpdateFixture f;
    // Set before start, so that opening the dialog finds COM3 and COM7.
    f.fakes.serial_ports.ports = Two_Ports;
    f.start();
    f.open_update("TFBootSer", [&](QDialog* dialog) {
      QVERIFY(on_page(dialog, 1));
      auto* ports = find<QComboBox>(dialog, "CB_Com");
      // The combo box lists names in enumeration order, not device paths, with the first one
      // selected.
      QCOMPARE(items(ports), (QStringList{"COM3", "COM7"}));
      QCOMPARE(ports->currentIndex(), 0);
      // All four options start checked, which is why the expected arguments carry FW FR PW PR.
      for (const char* name : {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"}) {
        QVERIFY2(find<QCheckBox>(dialog, name)->isChecked(), name);
      }
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 2));
      // Next only changes the page; nothing is started until Update is clicked.
      QVERIFY(f.fakes.programs.calls.empty());

      // Update is clicked twice to show that the dialog stays on page 2 and can run again; this
      // gives the two recorded calls checked below.
      click(dialog, "Btn_Update");
      // Nothing is shown afterwards; the update can be run again.
      QVERIFY(dialog->isVisible());
      QVERIFY(on_page(dialog, 2));
      click(dialog, "Btn_Update");
    });
    // Quoted by the Windows rules: a backslash before the closing quote is
    // doubled, so the image folder ends in bin\\" on Windows.
    QString image_folder = f.native("PROJECTS/Plant1/bin/");
    // For example, a native folder ending in "bin\" becomes "bin\\", so the closing quote that
    // follows is not escaped. With forward slashes nothing is added.
    if (image_folder.endsWith('\\')) image_folder += '\\';
    // Expected form: device path, the four option flags, then the firmware file and the image
    // folder, each in double quotes, all separated by single spaces.
    const QString expected = QStringLiteral("\\\\.\\COM3 FW FR PW PR \"") + f.native("MASTER/sim48230.sim") +
                             QStringLiteral("\" \"") + image_folder + QStringLiteral("\"");
    QCOMPARE(f.fakes.programs.calls.size(), std::size_t{2});
    for (const auto& call : f.fakes.programs.calls) {
      QCOMPARE(call.program, f.native("Ser_48230_Update.exe"));
      QCOMPARE(call.arguments, expected);
      // The serial updater is started visibly, not hidden.
      QVERIFY(!call.hidden);
    }
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  void nextWithoutAPortShowsMessage89() {
    test::UpdateFixture f;
    f.start();
    f.open_update("TFBootSer", [&](QDialog* dialog) {
      // No ports were set in the fakes, so the list starts empty and Next must refuse.
      QCOMPARE(find<QComboBox>(dialog, "CB_Com")->count(), 0);
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 1));
      QVERIFY(dialog->isVisible());

      // A port plugged in meanwhile appears on the list button.
      f.fakes.serial_ports.ports = {{"ttyUSB0", "/dev/ttyUSB0"}};
      click(dialog, "Btn_COM_List");
      // The list button enumerates again and selects the port it finds.
      QCOMPARE(find<QComboBox>(dialog, "CB_Com")->currentText(), QStringLiteral("ttyUSB0"));
      click(dialog, "Btn_Next");
      QVERIFY(on_page(dialog, 2));
      // The device path, not the name, goes to the updater.
      click(dialog, "CB_Conf");
      click(dialog, "Btn_Update");
    });
    // Message 89 was shown once, for the first Next; the second Next, made with a port, showed
    // nothing.
    QCOMPARE(f.fakes.boxes.errors, QStringList{default_text(89)});
    QCOMPARE(f.fakes.programs.calls.size(), std::size_t{1});
    QVERIFY(f.fakes.programs.calls[0].arguments.startsWith(QStringLiteral("/dev/ttyUSB0 FW FR NO PR \"")));
  }

  void aSecondShowingStartsOnPage1WithTheBoxesAsLeft() {
    test::UpdateFixture f;
    f.fakes.serial_ports.ports = Two_Ports;
    f.start();
    f.open_update("TFBootSer", [&](QDialog* dialog) {
      // Choosing COM7 does not carry over: the second showing lists only what a new enumeration
      // finds.
      find<QComboBox>(dialog, "CB_Com")->setCurrentIndex(1);
      click(dialog, "Btn_Next");
      // Firmware write and configuration read are unchecked here, and the second showing must keep
      // exactly these two off.
      click(dialog, "CB_Firmware");
      click(dialog, "CB_Read_Conf");
      dialog->close();  // page 2 has no Cancel: the close box ends it
      QVERIFY(!dialog->isVisible());
      QCOMPARE(dialog->result(), int(QDialog::Rejected));
    });
    f.fakes.serial_ports.ports = {{"COM4", R"(\\.\COM4)"}};
    f.open_update("TFBootSer", [&](QDialog* dialog) {
      QVERIFY(on_page(dialog, 1));
      QCOMPARE(items(find<QComboBox>(dialog, "CB_Com")), QStringList{"COM4"});
      QVERIFY(!find<QCheckBox>(dialog, "CB_Firmware")->isChecked());
      QVERIFY(find<QCheckBox>(dialog, "CB_Read_Firm")->isChecked());
      QVERIFY(find<QCheckBox>(dialog, "CB_Conf")->isChecked());
      QVERIFY(!find<QCheckBox>(dialog, "CB_Read_Conf")->isChecked());
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Update");
    });
    // One enumeration per showing; the list button is never clicked in this test.
    QCOMPARE(f.fakes.serial_ports.enumerations, 2);
    QCOMPARE(f.fakes.programs.calls.size(), std::size_t{1});
    // The kept options give NO FR PW NO, and the only port, COM4, is passed by its device path.
    QVERIFY(f.fakes.programs.calls[0].arguments.startsWith(QStringLiteral("\\\\.\\COM4 NO FR PW NO \"")));
  }

  void cancelClosesWithoutRunningAnything() {
    test::UpdateFixture f;
    f.fakes.serial_ports.ports = Two_Ports;
    f.start();
    f.open_update("TFBootSer", [](QDialog* dialog) {
      // Cancel on page 1 closes the dialog as rejected.
      click(dialog, "Btn_Cancel");
      QVERIFY(!dialog->isVisible());
      QCOMPARE(dialog->result(), int(QDialog::Rejected));
    });
    QVERIFY(f.fakes.programs.calls.empty());
  }

  void captionsAndHintsComeFromTheMessageTable() {
    test::UpdateFixture f;
    f.start();
    f.open_update("TFBootSer", [](QDialog* dialog) {
      // The title is message 73 and the code label is fixed text; the other widgets are checked by
      // message number through expect_texts.
      QCOMPARE(dialog->windowTitle(), default_text(73));
      QCOMPARE(find<QLabel>(dialog, "L_SW_Code")->text(), QStringLiteral("SW48230"));
      test::expect_texts(dialog, {
                                     {"L_SW_Desc", 74, -1},
                                     {"L_Steps1", 75, -1},
                                     {"L_Steps5", 79, -1},
                                     {"Btn_COM_List", -1, 80},
                                     {"CB_Com", -1, 459},
                                     {"L_Options", 81, -1},
                                     {"CB_Firmware", 82, 462},
                                     {"CB_Read_Firm", 83, 463},
                                     {"CB_Conf", 84, 464},
                                     {"CB_Read_Conf", 85, 465},
                                     {"Btn_Cancel", 86, 460},
                                     {"Btn_Next", 87, 461},
                                     {"Btn_Update", 88, 466},
                                 });
    });
  }

  void whatTheUpdateLacksIsSaidBeforeAnythingStarts_data() { test::missing_update_files_data(); }
  void whatTheUpdateLacksIsSaidBeforeAnythingStarts() {
    test::UpdateFixture f;
    f.fakes.serial_ports.ports = Two_Ports;
    // The lambda reaches page 2 with Next; the shared check is given this screen's updater and
    // firmware file.
    test::check_missing_update_files("TFBootSer", QStringLiteral("Ser_48230_Update.exe"),
                                     QStringLiteral("MASTER/sim48230.sim"), f,
                                     [](QDialog* dialog) { click(dialog, "Btn_Next"); });
  }

  void aFailedUpdaterRunIsReported_data() { test::updater_outcomes_data(); }
  void aFailedUpdaterRunIsReported() {
    test::UpdateFixture f;
    f.fakes.serial_ports.ports = Two_Ports;
    // The lambda reaches page 2 and clicks Update, so each outcome row comes from a real Update
    // click.
    test::check_updater_outcome("TFBootSer", QStringLiteral("Ser_48230_Update.exe"), f, [](QDialog* dialog) {
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Update");
    });
  }

  void theFirstReviewSummarisesTheImage_data() { test::earlier_handover_data(); }
  void theFirstReviewSummarisesTheImage() {
    // Each handover slot runs one shared check on the serial screen description, and the matching
    // _data slot supplies that check's rows.
    test::HandoverFixture f(serial_handover());
    test::check_review_before_a_first_handover(f);
  }

  void theReviewNamesTheChangesSinceTheLastHandover() {
    test::HandoverFixture f(serial_handover());
    test::check_changes_against_the_last_handover(f);
  }

  void theRecordSaysHowTheUpdaterEnded_data() { test::handover_outcomes_data(); }
  void theRecordSaysHowTheUpdaterEnded() {
    test::HandoverFixture f(serial_handover());
    test::check_handover_outcome(f);
  }

  void aHandoverThatCannotBeRecordedStartsNothing_data() { test::unrecorded_handover_data(); }
  void aHandoverThatCannotBeRecordedStartsNothing() {
    test::HandoverFixture f(serial_handover());
    test::check_unrecorded_handover(f);
  }

  void onlyTheReviewedImageIsHandedOver_data() { test::image_changed_after_review_data(); }
  void onlyTheReviewedImageIsHandedOver() {
    test::HandoverFixture f(serial_handover());
    test::check_image_changed_after_review(f);
  }

  void nothingIsHandedOverWithoutAReviewedImage_data() { test::nothing_handed_over_data(); }
  void nothingIsHandedOverWithoutAReviewedImage() {
    test::HandoverFixture f(serial_handover());
    test::check_nothing_handed_over(f);
  }

  void theReviewBoxStartsTheUpdaterOnlyOnStart_data() {
    // answer names how the review box is left; started says whether the updater must have run.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("started");
    QTest::newRow("Start") << QStringLiteral("Btn_Start") << true;
    QTest::newRow("Cancel") << QStringLiteral("Btn_Cancel") << false;
    // Going on takes a decision: Enter alone takes the default, Cancel.
    QTest::newRow("Enter") << QStringLiteral("Enter") << false;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("close box") << QStringLiteral("close box") << false;
  }
  // The review wraps its lines at the box's width, and a box the user made
  // larger opens as large the next time.
  void theReviewWrapsAndKeepsItsSize() {
    // The real QtMessageBoxes make the review a real dialog with a size; all other services stay
    // fakes.
    test::UpdateFixture f;
    QtMessageBoxes boxes;
    start_with_boxes(f, boxes);
    QList<QSize> sizes;
    f.open_update("TFBootSer", [&](QDialog* dialog) {
      click(dialog, "Btn_Next");
      for (int run = 0; run < 2; ++run) {
        // The handler is registered before Update is clicked because the review box is modal, and
        // the click returns only after the box closes.
        test::when_dialog_shown([&](QDialog* review) {
          auto* text = find<QPlainTextEdit>(review, "M_Review");
          QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
          // A horizontal scroll range of 0 shows that no line runs past the box width.
          QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
          sizes.append(review->size());
          // Only the first run enlarges the box, by 150 by 90; the second run records the size the
          // box opened with.
          if (run == 0) review->resize(review->size() + QSize(150, 90));
          click(review, "Btn_Cancel");
        });
        click(dialog, "Btn_Update");
      }
    });
    QCOMPARE(sizes.size(), 2);
    // For example, if the first box opened at 500 by 300, the second must open at 650 by 390.
    QCOMPARE(sizes[1], sizes[0] + QSize(150, 90));
    // Cancel was chosen both times, so no updater started.
    QVERIFY(f.fakes.programs.calls.empty());
  }

  void theReviewBoxStartsTheUpdaterOnlyOnStart() {
    QFETCH(QString, answer);
    QFETCH(bool, started);
    test::UpdateFixture f;
    QtMessageBoxes boxes;
    // The real message boxes let keys and the close box act on a real review dialog.
    start_with_boxes(f, boxes);
    bool seen = false;
    QString said;
    f.open_update("TFBootSer", [&](QDialog* dialog) {
      click(dialog, "Btn_Next");
      test::when_dialog_shown([&](QDialog* review) {
        seen = true;
        // The review is found by the object name "Review", and its texts come from messages 641 to
        // 644.
        QCOMPARE(review->objectName(), QStringLiteral("Review"));
        QCOMPARE(review->windowTitle(), default_text(642));
        QCOMPARE(find<QPushButton>(review, "Btn_Start")->text(), default_text(643));
        QCOMPARE(find<QPushButton>(review, "Btn_Cancel")->text(), default_text(644));
        auto* text = find<QPlainTextEdit>(review, "M_Review");
        QVERIFY(text->isReadOnly());
        QVERIFY2(text->toPlainText().startsWith(default_text(641) + QStringLiteral("\n")),
                 qPrintable(text->toPlainText()));
        // Focus is on the text, so the Return and Escape key clicks below reach the box through
        // it.
        QCOMPARE(review->focusWidget(), text);
        if (answer == QStringLiteral("Enter")) {
          QTest::keyClick(text, Qt::Key_Return);
        } else if (answer == QStringLiteral("Escape")) {
          QTest::keyClick(text, Qt::Key_Escape);
        } else if (answer == QStringLiteral("close box")) {
          review->close();
        } else {
          // The remaining answers are button object names: Btn_Start or Btn_Cancel.
          click(review, answer.toLatin1().constData());
        }
        QVERIFY(!review->isVisible());
        // With no updater started, no further box follows.
        if (!started) return;
        // The updater that ended well is said so in a box of its own.
        auto* watcher = new QTimer(dialog);
        watcher->setInterval(5);
        QObject::connect(watcher, &QTimer::timeout, [&said, watcher] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (box == nullptr || !box->isVisible()) return;
          watcher->stop();
          said = box->text();
          box->button(QMessageBox::Ok)->click();
        });
        watcher->start();
      });
      click(dialog, "Btn_Update");
      // After a run, the dialog stays open.
      QVERIFY(dialog->isVisible());
    });
    QVERIFY(seen);
    // For example, a successful run shows Msg_Update_Succeeded, a newline and the native updater
    // path. With no run, nothing was shown and said stays empty.
    QCOMPARE(said, started ? default_text(Msg_Update_Succeeded) + QLatin1Char('\n') + f.native("Ser_48230_Update.exe") : QString());
    QCOMPARE(f.fakes.programs.calls.size(), std::size_t{started ? 1u : 0u});
    // The handed_over record in the project folder exists only after a started run.
    QCOMPARE(QFileInfo::exists(f.path(QStringLiteral("PROJECTS/Plant1/handed_over"))), started);
  }

  // The whole hand-over: the updater program in the program folder gets the
  // argument string split as its own runtime would split it.
  void theRealUpdaterGetsTheArgumentsOneByOne() {
    test::UpdateFixture f;
    // The fixture's updater file is replaced by the helper at FAKE_UPDATER_PATH, under the name
    // the screen starts.
    QVERIFY(QFile::remove(f.path("Ser_48230_Update.exe")));
    QVERIFY(QFile::copy(QStringLiteral(FAKE_UPDATER_PATH), f.path("Ser_48230_Update.exe")));
    const QString record = f.program.root().filePath(QStringLiteral("record"));
    // The helper writes its record to the path in FAKE_UPDATER_RECORD. FAKE_UPDATER_SLEEP_MS is
    // cleared so that a value set elsewhere cannot change this run.
    qputenv("FAKE_UPDATER_RECORD", QFile::encodeName(record));
    qunsetenv("FAKE_UPDATER_SLEEP_MS");
    // The system starter passes the command line to the operating system; every other service
    // stays a fake.
    SystemProgramStarter starter;
    Services services = f.fakes.services();
    f.fakes.serial_ports.ports = Two_Ports;
    f.start(Services{services.boxes, starter, services.browser, services.http, services.serial_ports, services.echo,
                     services.clock, services.prober, services.files});
    f.open_update("TFBootSer", [](QDialog* dialog) {
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Update");
    });
    // A missing record.done file is taken to mean that the helper did not finish.
    QVERIFY2(QFileInfo::exists(record + QStringLiteral(".done")), "the updater did not run to its end");
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The record lists each argument as "<length> <bytes>".
    QByteArray expected;
    // There are eight arguments, with the program first. The quotes are gone and the image folder
    // keeps a single trailing separator, so the doubled backslash collapsed back. For example,
    // "FW" is written as "2 FW" and a newline.
    for (const QString& argument :
         {f.native("Ser_48230_Update.exe"), QStringLiteral(R"(\\.\COM3)"), QStringLiteral("FW"), QStringLiteral("FR"),
          QStringLiteral("PW"), QStringLiteral("PR"), f.native("MASTER/sim48230.sim"),
          f.native("PROJECTS/Plant1/bin/")}) {
      const QByteArray bytes = argument.toUtf8();
      expected += QByteArray::number(bytes.size()) + ' ' + bytes + '\n';
    }
    // The record must contain argc 8 directly followed by all eight entries, in order.
    QVERIFY2(content.contains("argc 8\n" + expected), content.constData());
  }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot, with
// each _data slot feeding its test.
QTEST_MAIN(TFBootSerTest)
#include "tf_boot_ser_test.moc"
