// The screens in each shipped language: nothing stays English, nothing is
// cut off.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "core/probe/prober.h"
#include "core/tables/request_table.h"
#include "core/tables/table_kind.h"
#include "gui/tables/request_table_model.h"
#include "gui/ui/elided_label.h"
#include "gui/ui/message_boxes.h"
#include "request_screen_fixture.h"
#include "screen_test.h"
#include "support/modbus_test_server.h"

using namespace sw48230;
using test::click;
using test::find;

namespace {

// A program folder with one open project of `device_type`, started in
// `language`, one of the shipped ones.
struct LanguageFixture : test::ProgramFixture {
  LanguageFixture(const QString& language, int device_type) {
    // The folder comes from the SW48230_SHIPPED_LANGUAGES build definition, so the test reads the
    // same language file the program ships. If the file cannot be opened, qFatal stops the whole
    // run instead of letting later checks fail for an unrelated reason.
    QFile shipped(QStringLiteral(SW48230_SHIPPED_LANGUAGES "/") + language + QStringLiteral(".lng"));
    if (!shipped.open(QIODevice::ReadOnly)) qFatal("cannot read the shipped %s", qPrintable(shipped.fileName()));
    // The program folder gets a byte-for-byte copy of the shipped text. Only this one language
    // file is written; a test that needs another language must add its own file.
    program.write("LANGUAGE/" + language + ".lng", shipped.readAll());
    // The open project's settings name the language, so the program starts in it without going
    // through the options.
    program.add_open_project("<lastlang><language>" + language.toUtf8() + "</language></lastlang>");
    // The device type is written exactly as given. The data rows use 0 and 1, and the column
    // checks below skip whatever columns the grid hides for that type.
    program.write("PROJECTS/Plant1/ParGen.xml",
                  "<G><Device_Type>" + QByteArray::number(device_type) + "</Device_Type></G>");
    // The longest values the cells hold.
    program.write("PROJECTS/Plant1/var.xml",
                  "<R><row Enable=\"Y\" COB=\"536870911\" CAN_Type=\"CAN 2.0B (29 bits)\" IP_Add_B1=\"255\" "
                  "IP_Add_B2=\"255\" IP_Add_B3=\"255\" IP_Add_B4=\"254\" Port=\"65535\" ID_Modbus=\"255\" Type=\"3\" "
                  "Address_Word=\"65535\" Quantity=\"125\" PollTime=\"60000\" MaxError=\"255\" Swap=\"Y\"/></R>");
    // The second table holds the same widest values as var.xml, except that Quantity is 123
    // instead of 125.
    program.write("PROJECTS/Plant1/var2.xml",
                  "<R><row Enable=\"Y\" COB=\"536870911\" CAN_Type=\"CAN 2.0B (29 bits)\" IP_Add_B1=\"255\" "
                  "IP_Add_B2=\"255\" IP_Add_B3=\"255\" IP_Add_B4=\"254\" Port=\"65535\" ID_Modbus=\"255\" Type=\"3\" "
                  "Address_Word=\"65535\" Quantity=\"123\" PollTime=\"60000\" MaxError=\"255\" Swap=\"Y\"/></R>");
  }
};

// The data rows cover every combination: three languages, two screens and two device types, which
// makes 12 rows with names such as "Deutsch, Btn_COB_Setting, type 0".
void languages_and_tables() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QByteArray>("step");
  QTest::addColumn<int>("device_type");
  for (const char* language : {"English", "Italiano", "Deutsch"}) {
    for (const char* step : {"Btn_COB_Request", "Btn_COB_Setting"}) {
      for (const int device_type : {0, 1}) {
        QTest::addRow("%s, %s, type %d", language, step, device_type)
            << QString::fromLatin1(language) << QByteArray(step) << device_type;
      }
    }
  }
}

// Answers every request at once with a time-out, as a network without the
// servers would after a while.
class SilentNetwork final : public Prober {
 public:
  // One result is built for each request, in the same order, with the table and row copied so each
  // result matches its request. The options and the stop flag are ignored, so the call returns at
  // once. An empty request list gives an empty result.
  std::vector<ProbeResult> run(const std::vector<ProbeRequest>& requests, const ProbeOptions&, ProbeStop&,
                               const ProbeProgress& progress) override {
    std::vector<ProbeResult> results;
    for (const ProbeRequest& request : requests) {
      ProbeResult result;
      result.table = request.table;
      result.row = request.row;
      result.status = ProbeStatus::Timeout;
      result.reason = "no answer";
      // Each result is reported to the progress callback, when one is set, before it is collected,
      // as a real run would report rows one at a time.
      if (progress) progress(result);
      results.push_back(result);
    }
    return results;
  }
  // Watching never reports anything, so a watch run on this network shows no values.
  void watch(const std::vector<WatchedRequest>&, const WatchOptions&, ProbeStop&, const WatchReport&) override {}
};

// What a cell's text needs, its margins included, as the grid draws it: by
// the text's exact width, which the grid compares before cutting it short.
int cell_needs(const QTableView* grid, const QString& text) {
  // The exact advance of the text is a fraction; it is rounded up so that a width of, say, 40.3
  // needs 41 pixels. Then the focus-frame margin plus one is added on each side. With a margin of
  // 2, that gives 41 + 2 × 3 = 47.
  return static_cast<int>(std::ceil(QFontMetricsF(grid->font()).horizontalAdvance(text))) +
         2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
}

// There are four rows: English and German, each on the read screen and on the write screen.
void english_and_german() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QByteArray>("step");
  for (const char* language : {"English", "Deutsch"}) {
    for (const char* step : {"Btn_COB_Request", "Btn_COB_Setting"}) {
      QTest::addRow("%s, %s", language, step) << QString::fromLatin1(language) << QByteArray(step);
    }
  }
}

// A read table of one row of `quantity` holding registers at a port of
// this computer.
QByteArray one_read_row(std::uint16_t port, int quantity) {
  return "<R><row Enable=\"Y\" COB=\"256\" CAN_Type=\"CAN 2.0A (11 bits)\" IP_Add_B1=\"127\" IP_Add_B2=\"0\" "
         "IP_Add_B3=\"0\" IP_Add_B4=\"1\" Port=\"" +
         QByteArray::number(port) + "\" ID_Modbus=\"1\" Type=\"2\" Address_Word=\"2\" Quantity=\"" +
         QByteArray::number(quantity) + "\" PollTime=\"100\" MaxError=\"0\" Swap=\"N\"/></R>";
}

}  // namespace

// Each test builds its own fixture in the wanted language, starts the program and opens a screen
// through the object name of the main window's button. The checks run inside the callback while
// that screen is open.
class ScreenLanguageTest : public test::ScreenTest {
  Q_OBJECT

 private slots:
  // The real boxes, as a user meets them: Cancel on a changed table asks.
  void questionBoxesAnswerInTheLanguageOfTheirText_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    // These are the captions expected on the two answer buttons of a question box in each
    // language.
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Yes") << QStringLiteral("No");
    QTest::newRow("Italiano") << QStringLiteral("Italiano") << QStringLiteral("Sì") << QStringLiteral("No");
    QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << QStringLiteral("Ja") << QStringLiteral("Nein");
  }

  // The program is started with the real Qt message boxes, so an actual QMessageBox appears. Its
  // button captions are then compared with the expected Yes and No of the language.
  void questionBoxesAnswerInTheLanguageOfTheirText() {
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    LanguageFixture f(language, 1);
    QtMessageBoxes boxes;
    const Services fake = f.fakes.services();
    // Every service comes from the fakes except the boxes slot, which gets the real boxes.
    f.start(Services{boxes, fake.programs, fake.browser, fake.http, fake.serial_ports, fake.echo, fake.clock,
                     fake.prober, fake.files});
    QStringList captions;
    f.open("Btn_COB_Request", nullptr, [&](QDialog* screen) {
      // Inserting a row changes the table, so the later Cancel has to ask before discarding the
      // change.
      click(screen, "Btn_InsRow");
      // The handler is set up before the click that shows the box. It records every caption and
      // answers No.
      test::when_dialog_shown([&](QDialog* shown) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        QVERIFY(box != nullptr);
        for (QAbstractButton* button : box->buttons()) captions.append(button->text());
        click(box->button(QMessageBox::No));
      });
      click(screen, "Btn_Cancel");
      // Answering No must leave the screen open, which also proves the box was really answered.
      QVERIFY2(screen->isVisible(), "No must keep the screen open");
    });
    // Both lists are sorted, so the comparison does not depend on the order in which the style
    // lays out the buttons.
    captions.sort();
    QStringList expected{yes, no};
    expected.sort();
    QCOMPARE(captions, expected);
  }

  // Qt's own texts (its standard buttons, the file dialogs) follow the
  // language, at the start and when the options switch it.
  void qtOwnTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Italiano") << QStringLiteral("Italiano") << QStringLiteral("Annulla");
    QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << QStringLiteral("Abbrechen");
  }

  void qtOwnTextsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    // Only Italiano and Deutsch rows exist, so every language other than German maps to the
    // Italian code.
    const QString code = language == QStringLiteral("Deutsch") ? QStringLiteral("de") : QStringLiteral("it");
    const QString qm =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + code + QStringLiteral(".qm");
    // Qt's own translations come from its installed qtbase file. Without that file the expected
    // captions cannot appear, so the test is skipped rather than failed.
    if (!QFileInfo::exists(qm)) QSKIP(qPrintable(qm + QStringLiteral(" is not installed (qt6-translations-l10n)")));
    // A fresh box is made on each call, so its Cancel text reflects whatever translators are
    // installed at that moment.
    const auto cancel_text = [] {
      QMessageBox box;
      box.setStandardButtons(QMessageBox::Cancel);
      return box.button(QMessageBox::Cancel)->text();
    };
    // Before the program starts, the caption must be English. This proves the later translated
    // caption comes from the program's start-up.
    QCOMPARE(cancel_text(), QStringLiteral("Cancel"));
    {
      LanguageFixture f(language, 1);
      // An English language file is added beside the chosen one, so the options have English to
      // switch to.
      f.program.write("LANGUAGE/English.lng", "English\r\n");
      f.start();
      QCOMPARE(cancel_text(), cancel);
      QFileDialog dialog;
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // A non-native dialog is built from Qt widgets, so its button box can be found and read.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      const auto* buttons = dialog.findChild<QDialogButtonBox*>();
      QVERIFY(buttons != nullptr);
      QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);

      // Back to English in the options: Qt's texts go with it.
      f.open("Btn_Opz", "TFSoftOptions", [&](QDialog* options) {
        // The switch asks one question, and it is answered yes. The check below makes sure exactly
        // one question was asked.
        f.fakes.boxes.answers = {true};
        QByteArray english;
        // The six language slots L_L1 to L_L6 are searched for the one labelled English. If
        // several matched, the last one would be clicked.
        for (int slot = 1; slot <= 6; ++slot) {
          const QByteArray name = "L_L" + QByteArray::number(slot);
          if (find<QLabel>(options, name.constData())->text() == QStringLiteral("English")) english = name;
        }
        QVERIFY(!english.isEmpty());
        click(options, english.constData());
        QCOMPARE(f.fakes.boxes.questions.size(), 1);
        // Qt's captions must be English again immediately after the click, before the options
        // close.
        QCOMPARE(cancel_text(), QStringLiteral("Cancel"));
        click(options, "Btn_Cancel");
      });
    }
    // The translator goes with the window that installed it.
    QCOMPARE(cancel_text(), QStringLiteral("Cancel"));
  }

  // A Test against a closed port on this computer, in German: the reason
  // of the system is German as well, not the system's English words.
  void aRefusedConnectionIsSaidInTheLanguageOfTheScreen() {
    // The German screen tests a single row pointed at a port with nothing listening on this
    // computer. The refused connection must be reported in German.
    LanguageFixture f(QStringLiteral("Deutsch"), 1);
    const test::ClosedPort closed;
    f.program.write("PROJECTS/Plant1/var.xml", one_read_row(closed.port(), 1));
    f.start();
    QString shown;
    f.open("Btn_COB_Request", nullptr, [&](QDialog* screen) {
      auto* view = find<QTableView>(screen, "ACG_Modbus");
      click(screen, "Btn_Test");
      // The poll waits until Test is enabled again, which marks the end of the run. Only then is
      // the result cell of row 0 read.
      QTRY_VERIFY(find<QPushButton>(screen, "Btn_Test")->isEnabled());
      shown = view->model()->index(0, RequestTableModel::Col_Result).data().toString();
    });
    // The expected text is the German wording for both the status and the system's reason.
    QCOMPARE(shown, QStringLiteral("abgewiesen: Verbindung abgewiesen"));
  }

  // The lists of the watch's view bar show each choice whole, in every
  // language: the list is as wide as its longest choice.
  void theViewBarsChoicesShowWhole_data() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"English", "Italiano", "Deutsch"}) QTest::newRow(language) << QString(language);
  }

  // A watch is started on a row aimed at a closed port so that the view bar appears. Then every
  // item of both lists is measured against the text area of its list.
  void theViewBarsChoicesShowWhole() {
    QFETCH(QString, language);
    LanguageFixture f(language, 1);
    const test::ClosedPort closed;
    f.program.write("PROJECTS/Plant1/var.xml", one_read_row(closed.port(), 2));
    f.start();
    f.open("Btn_COB_Request", nullptr, [&](QDialog* screen) {
      // A fixed 1366 by 700 size keeps the room given to the lists the same on every machine.
      screen->resize(1366, 700);
      click(screen, "Btn_Watch");
      // The poll waits until the watch has put a result in row 0, so the view pane has been shown.
      QTRY_VERIFY(!screen->findChild<QTableView*>("ACG_Modbus")->model()->index(0, RequestTableModel::Col_Result)
                       .data()
                       .toString()
                       .isEmpty());
      QVERIFY(find<QWidget>(screen, "Pane_Watch_View")->isVisible());
      for (const char* name : {"CB_View_Format", "CB_View_Word_Order"}) {
        auto* list = find<QComboBox>(screen, name);
        QStyleOptionComboBox option;
        option.initFrom(list);
        // The option is marked non-editable, so the style returns the text area of a plain
        // drop-down list, which is where a chosen item is drawn.
        option.editable = false;
        const int room =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
        for (int i = 0; i < list->count(); ++i) {
          const int needed = list->fontMetrics().horizontalAdvance(list->itemText(i));
          QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1: \"%2\" needs %3, has %4")
                                                  .arg(name, list->itemText(i))
                                                  .arg(needed)
                                                  .arg(room)));
        }
      }
      // The watch is stopped before Cancel closes the screen.
      click(screen, "Btn_Stop");
      click(screen, "Btn_Cancel");
    });
  }

  // Every column title, every choice of a drop-down list and the longest
  // values a cell holds are shown whole: the cell's text margins included,
  // as the grid draws them.
  void everyTitleChoiceAndValueFitsItsColumn_data() { languages_and_tables(); }

  // Row 0 holds the longest values from the fixture. For each visible column, the title must fit
  // with the header margins, and Text and Number values must fit with the cell margins. The Type
  // choices, and the CAN choices when that column is shown, must fit as well.
  void everyTitleChoiceAndValueFitsItsColumn() {
    QFETCH(QString, language);
    QFETCH(QByteArray, step);
    QFETCH(int, device_type);
    LanguageFixture f(language, device_type);
    f.start();
    // The list of Type choices comes from the table kind that matches the screen: read requests
    // for Btn_COB_Request, write requests otherwise.
    const TableKind& kind = step == "Btn_COB_Request" ? Read_Requests() : Write_Requests();
    f.open(step.constData(), nullptr, [&](QDialog* screen) {
      auto* grid = find<QTableView>(screen, "ACG_Modbus");
      QHeaderView* header = grid->horizontalHeader();
      // The header margin is added on both sides of the title.
      const int title_margins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      // These are the same cell margins that cell_needs uses. Here, though, the integer advance of
      // QFontMetrics is taken instead of the rounded-up fractional one.
      const int cell_margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
      const auto fits = [&](int col, const QFontMetrics& metrics, const QString& text, int margins) {
        const int needed = metrics.horizontalAdvance(text) + margins;
        QVERIFY2(needed <= grid->columnWidth(col), qPrintable(QStringLiteral("column %1: \"%2\" needs %3, has %4")
                                                                  .arg(col)
                                                                  .arg(text)
                                                                  .arg(needed)
                                                                  .arg(grid->columnWidth(col))));
      };
      for (int col = 0; col < RequestTable::ColCount; ++col) {
        if (grid->isColumnHidden(col)) continue;
        fits(col, header->fontMetrics(), grid->model()->headerData(col, Qt::Horizontal).toString(), title_margins);
        // Only Text and Number columns have their row 0 value measured. Columns of drop-down
        // choices are checked by their lists of choices below.
        if (RequestTable::kind(col) == ColumnKind::Text || RequestTable::kind(col) == ColumnKind::Number) {
          fits(col, grid->fontMetrics(), grid->model()->index(0, col).data().toString(), cell_margins);
        }
      }
      // Every Type choice must fit, not only the one in row 0, because the user can pick any of
      // them.
      for (const std::string& choice : kind.type_texts) {
        fits(Col_Type, grid->fontMetrics(), QString::fromStdString(choice), cell_margins);
      }
      if (!grid->isColumnHidden(Col_CAN_Type)) {
        // Both CAN choices are measured only when the column is visible, since a hidden column has
        // no width to meet.
        for (const char* choice : {CAN_Type_11_Bits, CAN_Type_29_Bits}) {
          fits(Col_CAN_Type, grid->fontMetrics(), QString::fromLatin1(choice), cell_margins);
        }
      }
    });
  }

  // The value that needs the most room fits its column wherever its row is,
  // shown at the opening or far down the table.
  void theWidestValueOfAnyRowFitsItsColumn_data() {
    QTest::addColumn<int>("wide_row");
    QTest::addColumn<QString>("wide");
    QTest::newRow("far down") << 390 << QStringLiteral("WWWWWWWWWWWWWW");
    // The row uses a letter outside ASCII, so the column width must be measured on the real text
    // and not on a count of characters.
    QTest::newRow("beyond ASCII, far down")
        << 377
        << QStringLiteral("\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6\u00d6");
    QTest::newRow("shown at the opening") << 2 << QStringLiteral("MMMMMMMMMMMMMM");
  }
  // The table has 400 rows. The wide mnemonic sits at wide_row and the largest COB at the row
  // after it, so the widest values can lie beyond the first screenful. For example, with 390, row
  // 390 holds the W text, row 391 holds COB 536870911, and every other row holds a COB equal to
  // its number and a mnemonic "p" followed by that number.
  void theWidestValueOfAnyRowFitsItsColumn() {
    QFETCH(int, wide_row);
    QFETCH(QString, wide);
    LanguageFixture f(QStringLiteral("English"), 1);
    QByteArray rows = "<R>";
    for (int row = 1; row <= 400; ++row) {
      const QString mnemonic = row == wide_row ? wide : QStringLiteral("p%1").arg(row);
      const QByteArray cob = row == wide_row + 1 ? "536870911" : QByteArray::number(row);
      rows += "<row Enable=\"Y\" COB=\"" + cob + "\" Mnemonic=\"" + mnemonic.toUtf8() + "\"/>";
    }
    f.program.write("PROJECTS/Plant1/var.xml", rows + "</R>");
    f.start();
    f.open("Btn_COB_Request", nullptr, [&](QDialog* screen) {
      auto* grid = find<QTableView>(screen, "ACG_Modbus");
      // The last row visible at opening is below 300, so rows 377 and 390 are not drawn yet. The
      // columns must still have been sized for them.
      QVERIFY(grid->rowAt(grid->viewport()->height()) < 300);  // the wide rows are out of sight
      const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
      // The widest text is searched over all 400 rows of both columns, and the widest one must
      // fit.
      for (const int col : {static_cast<int>(Col_COB), static_cast<int>(Col_Mnemonic)}) {
        int needed = 0;
        for (int row = 0; row < 400; ++row) {
          const QString text = grid->model()->index(row, col).data().toString();
          needed = std::max(needed, grid->fontMetrics().horizontalAdvance(text) + margins);
        }
        QVERIFY2(
            needed <= grid->columnWidth(col),
            qPrintable(QStringLiteral("column %1 needs %2, has %3").arg(col).arg(needed).arg(grid->columnWidth(col))));
      }
    });
  }

  // A window changes its size only when the user resizes it: the summary of
  // a test fits the width the window has, and its whole text is the line's
  // hint.
  void aTestLeavesTheWindowItsWidth_data() { english_and_german(); }

  // Both tables get one row aimed at port 502 on this computer. Because the network answers every
  // request with a time-out at once, the test finishes immediately. The window's width must not
  // change, and the summary line must show its text whole or shortened with an ellipsis, within
  // its width.
  void aTestLeavesTheWindowItsWidth() {
    QFETCH(QString, language);
    QFETCH(QByteArray, step);
    LanguageFixture f(language, 1);
    for (const char* table : {"var.xml", "var2.xml"}) {
      f.program.write(QStringLiteral("PROJECTS/Plant1/") + QLatin1String(table),
                      "<R><row Enable=\"Y\" COB=\"385\" CAN_Type=\"CAN 2.0A (11 bits)\" IP_Add_B1=\"127\" "
                      "IP_Add_B2=\"0\" IP_Add_B3=\"0\" IP_Add_B4=\"1\" Port=\"502\" ID_Modbus=\"1\" Type=\"1\" "
                      "Address_Word=\"0\" Quantity=\"2\" PollTime=\"100\" MaxError=\"0\" Swap=\"N\"/></R>");
    }
    SilentNetwork network;
    const Services fake = f.fakes.services();
    f.start(Services{fake.boxes, fake.programs, fake.browser, fake.http, fake.serial_ports, fake.echo, fake.clock,
                     network, fake.files});
    f.open(step.constData(), nullptr, [&](QDialog* screen) {
      QVERIFY(QTest::qWaitForWindowExposed(screen));
      const int width = screen->width();
      auto* summary = find<ElidedLabel>(screen, "L_Test_Summary");
      click(screen, "Btn_Test");
      // A test that times out must not raise any error box; any error texts are printed when this
      // fails.
      QVERIFY2(f.fakes.boxes.errors.isEmpty(), qPrintable(f.fakes.boxes.errors.join(QLatin1Char('\n'))));
      QTRY_VERIFY(!summary->text().isEmpty());
      // The wait gives the layout time to settle, so a late resize caused by the summary would
      // show in the width check.
      QTest::qWait(50);  // the layout settles
      QCOMPARE(screen->width(), width);
      QCOMPARE(summary->toolTip(), summary->text());
      QCOMPARE(summary->accessibleDescription(), summary->text());
      const QString shown = summary->shown_text();
      // The shown text is either the whole text, or a beginning of it followed by an ellipsis. For
      // example, "abcdef" may show as "abc…", and chopping the last character leaves "abc", which
      // must start the full text.
      QVERIFY2(shown == summary->text() ||
                   (shown.endsWith(QChar(0x2026)) && summary->text().startsWith(shown.chopped(1))),
               qPrintable(shown + QStringLiteral(" / ") + summary->text()));
      QVERIFY2(summary->fontMetrics().horizontalAdvance(shown) <= summary->width(),
               qPrintable(QStringLiteral("%1 > %2").arg(summary->fontMetrics().horizontalAdvance(shown)).arg(summary->width())));
      // Narrower, the window keeps the line within it.
      screen->resize(screen->minimumSizeHint().width(), screen->height());
      // The wait lets the layout follow the narrower size before the line is measured again.
      QTest::qWait(50);
      QVERIFY(summary->fontMetrics().horizontalAdvance(summary->shown_text()) <= summary->width());
      QVERIFY(f.fakes.boxes.errors.isEmpty());
    });
  }

  // A column grows when an edit commits a longer value than it shows.
  void aValueTypedWiderThanItsColumnWidensIt_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("value");
    QTest::newRow("read, Port") << QByteArray("Btn_COB_Request") << int(Col_Port) << QStringLiteral("65535");
    QTest::newRow("read, Cob-ID") << QByteArray("Btn_COB_Request") << int(Col_COB) << QStringLiteral("536870911");
    QTest::newRow("read, Poll Time") << QByteArray("Btn_COB_Request") << int(Col_Poll_Time) << QStringLiteral("60000");
    QTest::newRow("write, Port") << QByteArray("Btn_COB_Setting") << int(Col_Port) << QStringLiteral("65535");
    QTest::newRow("write, address") << QByteArray("Btn_COB_Setting") << int(Col_IP)
                                    << QStringLiteral("255.255.255.254");
  }

  // One cell of row 3 is edited by typing the value and pressing Return. The committed text must
  // equal what was typed, and the column must now be at least as wide as cell_needs says the value
  // needs.
  void aValueTypedWiderThanItsColumnWidensIt() {
    QFETCH(QByteArray, step);
    QFETCH(int, col);
    QFETCH(QString, value);
    test::Fixture f(1);
    f.open(step.constData(), [&](QDialog*, QTableView* grid) {
      test::select(grid, 3, col);
      grid->setFocus(Qt::OtherFocusReason);
      // The first key goes to the grid, and the rest go to whatever widget has focus after it. The
      // rest therefore reach the editor only if the first key opened one.
      QTest::keyClicks(grid, value.left(1));
      QTest::keyClicks(QApplication::focusWidget(), value.mid(1));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      // The value must be stored exactly as typed, so width is checked on the text the cell really
      // shows.
      QCOMPARE(test::cell(grid, 3, col), value);
      QVERIFY2(cell_needs(grid, value) <= grid->columnWidth(col),
               qPrintable(QStringLiteral("needs %1, has %2").arg(cell_needs(grid, value)).arg(grid->columnWidth(col))));
    });
  }

  // On a screen 1366 pixels wide, a table opens wide enough to show every
  // column up to the Mnemonic, and no wider than the screen. The test runs
  // on such a screen under its own name (see the CMake file); elsewhere it
  // is skipped.
  void theOpeningWidthShowsEveryColumnUpToMnemonic_data() { languages_and_tables(); }

  void theOpeningWidthShowsEveryColumnUpToMnemonic() {
    QFETCH(QString, language);
    QFETCH(QByteArray, step);
    QFETCH(int, device_type);
    // The test runs only on a primary screen with an available width of exactly 1366 pixels, and
    // only in English. Any other setup skips it.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (available.width() != 1366) QSKIP("needs a screen 1366 pixels wide");
    if (language != QStringLiteral("English")) QSKIP("the longer titles of other languages may need scrolling");
    LanguageFixture f(language, device_type);
    f.start();
    f.open(step.constData(), nullptr, [&](QDialog* screen) {
      QVERIFY(QTest::qWaitForWindowExposed(screen));
      auto* grid = find<QTableView>(screen, "ACG_Modbus");
      // The frame width is compared, so the window's border and title bar are counted as well.
      QVERIFY2(screen->frameGeometry().width() <= available.width(),
               qPrintable(QString::number(screen->frameGeometry().width())));
      // The section's size hint is the room the Mnemonic title needs, which may be more than the
      // section is currently given.
      const int title = grid->horizontalHeader()->sectionSizeHint(Col_Mnemonic);
      const int left = grid->columnViewportPosition(Col_Mnemonic);
      // A negative position would mean the column starts scrolled out of sight to the left.
      QVERIFY2(left >= 0 && left + title <= grid->viewport()->width(),
               qPrintable(QStringLiteral("Mnemonic at %1, %2 wide, in %3").arg(left).arg(title).arg(
                   grid->viewport()->width())));
      // A horizontal scroll bar maximum of 0 means the table opens with no horizontal scrolling at
      // all.
      QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    });
  }

  // Every dialog opens at least as wide as its title needs, in every
  // language: the title in bold beside the frame's three buttons.
  void titlesFitTheirWindows_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("button");
    for (const char* language : {"English", "Italiano", "Deutsch"}) {
      for (const char* button : {"Btn_New", "Btn_Open", "Btn_Opz", "Btn_Prm_Gen", "Btn_COB_Request",
                                 "Btn_COB_Setting", "Btn_History", "Btn_Info"}) {
        QTest::addRow("%s, %s", language, button) << QString::fromLatin1(language) << QByteArray(button);
      }
    }
  }

  // Each of the eight main-window buttons is opened in each of the three languages, 24 rows in
  // all. The dialog must be at least as wide as its title drawn in the bold application font, plus
  // room for the frame's buttons.
  void titlesFitTheirWindows() {
    QFETCH(QString, language);
    QFETCH(QByteArray, button);
    LanguageFixture f(language, 1);
    f.start();
    f.open(button.constData(), nullptr, [&](QDialog* dialog) {
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      QFont bold = QApplication::font();
      bold.setBold(true);
      // Each of the three frame buttons is counted as one title-bar height wide.
      const int buttons = 3 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
      const int needed = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + buttons;
      QVERIFY2(dialog->width() >= needed, qPrintable(QStringLiteral("\"%1\" needs %2, has %3")
                                                        .arg(dialog->windowTitle())
                                                        .arg(needed)
                                                        .arg(dialog->width())));
    });
  }
};

// QTEST_MAIN provides main, which builds the application and runs every private slot in order. The
// moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ScreenLanguageTest)
#include "screen_language_test.moc"
