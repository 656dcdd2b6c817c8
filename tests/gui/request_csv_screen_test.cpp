// Export... and Import... of the request screens.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/app/tf_main.h"
#include "request_screen_fixture.h"
#include "screen_test.h"

using namespace sw48230;
using test::cell;
using test::click;
using test::Fixture;

namespace {

// Maps the step button to the table file it edits: COB Request uses var.xml, and any other step
// var2.xml.
const char* file_of(const QByteArray& step) {
  return step == "Btn_COB_Request" ? "PROJECTS/Plant1/var.xml" : "PROJECTS/Plant1/var2.xml";
}

// Two requests that pass the checks of both tables on jumper hardware.
const QByteArray Two_Rows =
    "<R><row COB=\"385\" IP_Add_B1=\"10\" IP_Add_B2=\"0\" IP_Add_B3=\"0\" IP_Add_B4=\"1\" ID_Modbus=\"1\" Type=\"0\" "
    "Address_Word=\"0\" Quantity=\"1\" Mnemonic=\"Pump\"/>"
    "<row COB=\"386\" IP_Add_B1=\"10\" IP_Add_B2=\"0\" IP_Add_B3=\"0\" IP_Add_B4=\"2\" ID_Modbus=\"1\" Type=\"0\" "
    "Address_Word=\"0\" Quantity=\"1\" Mnemonic=\"Valve\"/></R>";

// A CSV of three requests as a spreadsheet saves it: semicolons, no byte
// order mark, LF, the columns in an order of its own, a quoted mnemonic.
const QByteArray Three_Rows =
    "Mnemonic;COB;IP_Add_B1;IP_Add_B2;IP_Add_B3;IP_Add_B4;ID_Modbus;Type;Address_Word;Quantity\n"
    "\"Tank; level\";512;192;168;0;20;3;0;100;2\n"
    "Boiler;513;192;168;0;21;3;0;0;1\n"
    "Fan;514;192;168;0;22;3;0;0;1\n";

// Reads `rows` cells of column `col`, counting rows from 1; e.g. rows = 3 reads rows 1 to 3, and
// an expected trailing "" is the empty row that follows the last request.
QStringList column(QTableView* view, int col, int rows) {
  QStringList cells;
  for (int row = 1; row <= rows; ++row) cells.append(cell(view, row, col));
  return cells;
}

// Looks up a push button by object name among the dialog's children, for checks of its enabled
// state.
QPushButton* button(QDialog* dialog, const char* name) {
  return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Data rows that run each data-driven case once per request screen; the case's QFETCH(step) gives
// the button that opens that screen.
void both_screens() {
  QTest::addColumn<QByteArray>("step");
  QTest::newRow("COB Request") << QByteArray("Btn_COB_Request");
  QTest::newRow("COB Setting") << QByteArray("Btn_COB_Setting");
}

}  // namespace

// Cases for Export… and Import… on both request screens, with file and message boxes answered and
// recorded by the fixture's fakes.
class RequestCsvScreenTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // What is exported is what the user sees, unsaved edits included, and an
  // import of it brings exactly those rows back.
  void anExportOfUnsavedEditsImportsBack_data() { both_screens(); }

  void anExportOfUnsavedEditsImportsBack() {
    QFETCH(QByteArray, step);
    Fixture f(0);
    f.write(file_of(step), Two_Rows);
    const QString csv = f.program.path("PROJECTS/Plant1/table.csv");
    // The fake file dialog answers the next file dialog with this path.
    f.fakes.files.paths = {csv};
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      // Row 2's mnemonic is opened with F2, and End plus typing turns "Valve" into "Valve open"
      // while the editor is still open.
      test::select(view, 2, Col_Mnemonic);
      QTest::keyClick(view, Qt::Key_F2);
      QWidget* editor = view->indexWidget(test::at(view, 2, Col_Mnemonic));
      QVERIFY(editor != nullptr);
      QTest::keyClick(editor, Qt::Key_End);
      QTest::keyClicks(editor, " open");
      // Export takes the edit still open in the cell.
      click(dialog, "Btn_Export");
    });
    // Exactly one save dialog, offering commas first and semicolons second.
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{1});
    QVERIFY(f.fakes.files.calls[0].save);
    QCOMPARE(f.fakes.files.calls[0].filter,
             QStringLiteral("CSV files, separated by commas (*.csv);;CSV files, separated by semicolons (*.csv)"));
    // The start name is the table file with .csv for .xml, e.g. var.xml gives var.csv, inside the
    // project folder.
    const QString table_name = QString::fromLatin1(file_of(step)).section('/', -1).replace(".xml", ".csv");
    QCOMPARE(f.fakes.files.calls[0].start, QDir::toNativeSeparators(f.program.path("PROJECTS/Plant1/" + table_name)));
    const QByteArray exported = f.read("PROJECTS/Plant1/table.csv");
    // The exported file starts with the UTF-8 byte order mark.
    QVERIFY(exported.startsWith("\xEF\xBB\xBF"));
    // ",Valve open\r\n" shows a comma separator, CRLF line ends and the mnemonic as the last
    // column.
    QVERIFY2(exported.contains(",Valve open\r\n"), exported.constData());
    QVERIFY(!f.read(file_of(step)).contains("Valve open"));  // export saves nothing
    // The user is told where the file went, with the system's separators.
    QCOMPARE(f.fakes.boxes.informations,
             QStringList{QStringLiteral("The table was exported to:\n") + QDir::toNativeSeparators(csv)});

    // The same path is queued again for the Import dialog of the second opening.
    f.fakes.files.paths = {csv};
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      QCOMPARE(column(view, Col_Mnemonic, 2), (QStringList{"Pump", "Valve"}));
      click(dialog, "Btn_Import");
      // The screen was reopened from the saved file, so the imported "Valve open" proves the
      // export held the unsaved edit; the third row is the empty trailing one.
      QCOMPARE(column(view, Col_Mnemonic, 3), (QStringList{"Pump", "Valve open", ""}));
      click(dialog, "Btn_OK");
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(f.fakes.boxes.errors.isEmpty());
    QVERIFY(f.read(file_of(step)).contains("Mnemonic=\"Valve open\""));
  }

  // The imported rows replace the screen's as one step of the history, and
  // only OK saves them.
  void anImportIsOneStepToUndo_data() { both_screens(); }

  void anImportIsOneStepToUndo() {
    QFETCH(QByteArray, step);
    Fixture f(0);
    f.write(file_of(step), Two_Rows);
    f.write("three.csv", Three_Rows);
    f.fakes.files.paths = {f.program.path("three.csv")};
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      // Three_Rows uses its own column order and semicolons, and still lands in the screen's
      // columns.
      click(dialog, "Btn_Import");
      QVERIFY(f.fakes.boxes.errors.isEmpty());
      QCOMPARE(column(view, Col_COB, 4), (QStringList{"512", "513", "514", ""}));
      QCOMPARE(cell(view, 1, Col_Mnemonic), QStringLiteral("Tank; level"));
      // The four IP byte columns are shown together as dotted text in one cell.
      QCOMPARE(cell(view, 1, Col_IP), QStringLiteral("192.168.0.20"));
      // Import alone does not write the table file.
      QVERIFY(!f.read(file_of(step)).contains("512"));

      QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(column(view, Col_COB, 3), (QStringList{"385", "386", ""}));
      QCOMPARE(column(view, Col_Mnemonic, 2), (QStringList{"Pump", "Valve"}));
      // One Ctrl+Z restored the old rows and left nothing more to undo, so the import was one
      // history step.
      QVERIFY(!button(dialog, "Btn_Undo")->isEnabled());  // the whole import was one step
      QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
      QCOMPARE(column(view, Col_COB, 4), (QStringList{"512", "513", "514", ""}));
      click(dialog, "Btn_OK");
      QVERIFY(!dialog->isVisible());
    });
    const QByteArray saved = f.read(file_of(step));
    QVERIFY(saved.contains("COB=\"514\"") && saved.contains("Mnemonic=\"Tank; level\""));
    // The saved file holds the imported rows only; the old 385 row is gone.
    QVERIFY(!saved.contains("COB=\"385\""));
  }

  // A file with any failing line changes nothing; the box lists each
  // failing line with its column and reason, the first twenty of many.
  void aFailingImportChangesNothingAndListsTheLines_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("lines");
    const QByteArray header = "COB,IP_Add_B1,IP_Add_B2,IP_Add_B3,IP_Add_B4,ID_Modbus,Type,Address_Word,Quantity\r\n";
    QTest::newRow("two bad lines") << header +
                                          "300,10,0,0,1,1,0,0,1\r\n302,10,0,0,1,1,0,0,\x1B\r\n301,10,0,0,1,1,0,x,1\r\n"
                                   << QStringList{"Import failed, nothing was changed:",
                                                  "CSV line 3, column Quantity!! The value holds a character that a "
                                                  "project file cannot store: U+001B",
                                                  "CSV line 4, column Address_Word"};
    QTest::newRow("unknown column") << QByteArray("COB,Colour\r\n300,red\r\n")
                                    << QStringList{"Import failed, nothing was changed:",
                                                   "CSV line 1, column Colour!! Unknown column"};
    // The explicit size of 9 keeps the NUL byte and the bytes after it, which a C string would cut
    // off; the final CRLF is left out.
    QTest::newRow("binary file") << QByteArray("COB\r\n\x00\x01\x02\xFF\r\n", 9)
                                 << QStringList{"Import failed, nothing was changed:",
                                                "CSV line 2!! The file is not a text file"};
    QByteArray many = header;
    for (int i = 0; i < 25; ++i) many += QByteArray::number(300 + i) + ",10,0,0,1,1,0,0,x\r\n";
    QTest::newRow("25 bad lines") << many
                                  << QStringList{"Import failed, nothing was changed:", "CSV line 2, column Quantity",
                                                 "CSV line 21, column Quantity", "... and 5 more failing lines"};
  }

  void aFailingImportChangesNothingAndListsTheLines() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, lines);
    Fixture f(0);
    f.write("PROJECTS/Plant1/var.xml", Two_Rows);
    f.write("bad.csv", csv);
    const QString path = f.program.path("bad.csv");
    f.fakes.files.paths = {path};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Import");
      QCOMPARE(f.fakes.boxes.errors.size(), 1);
      // The box text is split into lines; the first is the file's native path.
      const QStringList shown = f.fakes.boxes.errors[0].split('\n');
      QCOMPARE(shown[0], QDir::toNativeSeparators(path));
      for (const QString& line : lines) {
        // Each expected text must begin some shown line, so an expected line can give only the
        // line number and column.
        QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.startsWith(line); }),
                 qPrintable(line + " not in:\n" + f.fakes.boxes.errors[0]));
      }
      QVERIFY(shown.size() <= 23);  // path, heading, twenty failures and the count
      // The rows are untouched and no undo step was added.
      QCOMPARE(column(view, Col_COB, 3), (QStringList{"385", "386", ""}));
      QVERIFY(!button(dialog, "Btn_Undo")->isEnabled());
    });
  }

  // Export goes up to the last request, a row without a Cob-ID before it
  // included; Import brings that row back at its place, and OK refuses the
  // gap as it does for a Cob-ID cleared by hand.
  void aRowWithoutACobIdComesBackAtItsPlace_data() { both_screens(); }

  // Export after clearing row 1's Cob-ID, undo on screen, then import the same file back.
  void aRowWithoutACobIdComesBackAtItsPlace() {
    QFETCH(QByteArray, step);
    Fixture f(0);
    f.write(file_of(step), Two_Rows);
    const QByteArray before = f.read(file_of(step));
    // One path for the Export dialog and one for the Import dialog.
    f.fakes.files.paths = {f.program.path("gap.csv"), f.program.path("gap.csv")};
    f.open(step.constData(), [&](QDialog* dialog, QTableView* view) {
      test::set_cell(view, 1, Col_COB, "");
      click(dialog, "Btn_Export");
      // Undoing restores 385 on screen, so the gap seen after Import can only have come from the
      // file.
      QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(column(view, Col_COB, 2), (QStringList{"385", "386"}));
      click(dialog, "Btn_Import");
      QVERIFY2(f.fakes.boxes.errors.isEmpty(), qPrintable(f.fakes.boxes.errors.join('\n')));
      // The gap comes back at row 1, and the mnemonics of both rows are kept.
      QCOMPARE(column(view, Col_COB, 3), (QStringList{"", "386", ""}));
      QCOMPARE(column(view, Col_Mnemonic, 2), (QStringList{"Pump", "Valve"}));
      click(dialog, "Btn_OK");
      // OK refuses the gap and keeps the dialog open; the error text follows, and the table file
      // stays byte for byte as before.
      QVERIFY(dialog->isVisible());
    });
    QCOMPARE(f.fakes.boxes.errors,
             QStringList{"Error row 1!! Cob-ID is empty, but rows below it hold requests, which would not be saved"});
    QCOMPARE(f.read(file_of(step)), before);
  }

  // A file of no requests would empty the table: Import asks first, and No
  // keeps the rows.
  void aFileWithoutRequestsAsksBeforeEmptying_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
  }

  void aFileWithoutRequestsAsksBeforeEmptying() {
    QFETCH(bool, yes);
    Fixture f(0);
    f.write("PROJECTS/Plant1/var.xml", Two_Rows);
    // Byte order mark, a header and a blank line: a file with no request rows.
    f.write("header.csv",
            "\xEF\xBB\xBF"
            "COB,Mnemonic\r\n\r\n");
    const QString path = f.program.path("header.csv");
    f.fakes.files.paths = {path};
    // The fake question box answers with `yes`.
    f.fakes.boxes.answers = {yes};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Import");
      // Yes empties both rows; No keeps 385 and 386.
      QCOMPARE(column(view, Col_COB, 2), yes ? (QStringList{"", ""}) : (QStringList{"385", "386"}));
    });
    QCOMPARE(f.fakes.boxes.questions,
             QStringList{QDir::toNativeSeparators(path) +
                         "\nThe file holds no requests: importing it empties the table. Empty the table?"});
    QVERIFY(f.fakes.boxes.errors.isEmpty());
  }

  // Export offers the separator that spreadsheets in the user's language
  // expect, as the type of file in its dialog; the type picked decides the
  // file's separator, and one picked other than the offered is offered from
  // then on, in the next run too.
  void exportOffersTheLanguagesSeparatorUntilOneIsPicked_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QByteArray>("other_name");
    QTest::newRow("English") << "English" << "CSV files, separated by commas (*.csv)"
                             << "CSV files, separated by semicolons (*.csv)" << QByteArray("semicolon");
    QTest::newRow("Italiano") << "Italiano" << "File CSV, separati da punto e virgola (*.csv)"
                              << "File CSV, separati da virgole (*.csv)" << QByteArray("comma");
    QTest::newRow("Deutsch") << "Deutsch" << "CSV-Dateien, durch Semikolons getrennt (*.csv)"
                             << "CSV-Dateien, durch Kommas getrennt (*.csv)" << QByteArray("comma");
  }

  void exportOffersTheLanguagesSeparatorUntilOneIsPicked() {
    QFETCH(QString, language);
    QFETCH(QString, offered);
    QFETCH(QString, other);
    QFETCH(QByteArray, other_name);
    test::ProgramFixture f;
    // The shipped language file is read from the folder given by SW48230_SHIPPED_LANGUAGES and
    // copied into the program's LANGUAGE folder.
    QFile shipped(QStringLiteral(SW48230_SHIPPED_LANGUAGES "/") + language + QStringLiteral(".lng"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    f.program.write("LANGUAGE/" + language + ".lng", shipped.readAll());
    f.program.add_open_project("<lastlang><language>" + language.toUtf8() + "</language></lastlang>");
    f.program.write("PROJECTS/Plant1/var.xml", Two_Rows);
    f.start();
    // Two paths for three exports; the last dialog gets none and counts as cancelled.
    f.fakes.files.paths = {f.program.path("PROJECTS/Plant1/offered.csv"), f.program.path("PROJECTS/Plant1/other.csv")};
    // The first dialog keeps the offered type (empty QString); the second picks the other one.
    f.fakes.files.types = {QString(), other};
    const auto export_three_times = [&](QDialog* dialog) {
      for (int i = 0; i < 3; ++i) click(dialog, "Btn_Export");  // the last one cancelled
    };
    f.open("Btn_COB_Request", nullptr, export_three_times);
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{3});
    QCOMPARE(f.fakes.files.calls[0].selected, offered);
    // Exactly two file types are offered, one of them the other separator.
    QCOMPARE(f.fakes.files.calls[0].filter.split(";;").size(), 2);
    QVERIFY(f.fakes.files.calls[0].filter.split(";;").contains(other));
    // The third dialog preselects the type picked in the second.
    QCOMPARE(f.fakes.files.calls[2].selected, other);
    // If the other type is commas, semicolons were offered; e.g. Italiano offers semicolons, so
    // offered.csv starts "Enable;COB;".
    const bool semicolon_offered = other_name == "comma";
    const QByteArray offered_start = semicolon_offered ? "Enable;COB;" : "Enable,COB,";
    const QByteArray other_start = semicolon_offered ? "Enable,COB," : "Enable;COB;";
    QVERIFY(f.program.read("PROJECTS/Plant1/offered.csv").startsWith("\xEF\xBB\xBF" + offered_start));
    QVERIFY(f.program.read("PROJECTS/Plant1/other.csv").startsWith("\xEF\xBB\xBF" + other_start));
    QVERIFY(f.fakes.boxes.errors.isEmpty());

    // Closing the window stores the picked separator in Velstrom.xml.
    QVERIFY(f.window->close());
    QVERIFY2(f.program.read("Velstrom.xml").contains("<separator>" + other_name + "</separator>"),
             f.program.read("Velstrom.xml").constData());
    // A new start reads the separator back, so the fourth dialog preselects the other type.
    f.start();
    f.open("Btn_COB_Request", nullptr, [&](QDialog* dialog) { click(dialog, "Btn_Export"); });
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{4});
    QCOMPARE(f.fakes.files.calls[3].selected, other);
  }

  // Text typed or pasted into a cell that the file could not hold is a
  // failed row check: OK and Test refuse it, naming the row and the column.
  void textTheFileCannotHoldFailsTheChecks_data() {
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("said");
    // An ESC in the middle of the text is refused by its code point.
    QTest::newRow("escape") << QStringLiteral("pump\x1B[1m")
                            << "Error row 2!! Mnemonic holds a character that a project file cannot store: U+001B";
    QTest::newRow("U+FFFF") << QString(QChar(0xFFFF))
                            << "Error row 2!! Mnemonic holds a character that a project file cannot store: U+FFFF";
    // 256 characters, one above the 255 limit.
    QTest::newRow("too long") << QString(256, QLatin1Char('x'))
                              << "Error row 2!! Mnemonic is longer than 255 characters";
  }

  void textTheFileCannotHoldFailsTheChecks() {
    QFETCH(QString, mnemonic);
    QFETCH(QString, said);
    Fixture f(0);
    f.write("PROJECTS/Plant1/var.xml", Two_Rows);
    const QByteArray before = f.read("PROJECTS/Plant1/var.xml");
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      test::set_cell(view, 2, Col_Mnemonic, mnemonic);
      // OK refuses and keeps the dialog open; Test then gives the same error, so two equal texts
      // are expected.
      click(dialog, "Btn_OK");
      QVERIFY(dialog->isVisible());
      click(dialog, "Btn_Test");
    });
    QCOMPARE(f.fakes.boxes.errors, (QStringList{said, said}));
    // Nothing was saved.
    QCOMPARE(f.read("PROJECTS/Plant1/var.xml"), before);
  }

  // Cancelling a dialog does nothing; a file that cannot be written is said.
  void cancelledDialogsAndUnwritableFiles() {
    Fixture f(0);
    f.write("PROJECTS/Plant1/var.xml", Two_Rows);
    const QString missing_dir = f.program.path("no such folder/out.csv");
    // The first two dialogs answer an empty path, which counts as cancel; the third gives a file
    // in a folder that does not exist.
    f.fakes.files.paths = {QString(), QString(), missing_dir};
    f.open("Btn_COB_Request", [&](QDialog* dialog, QTableView* view) {
      click(dialog, "Btn_Export");
      click(dialog, "Btn_Import");
      QVERIFY(f.fakes.boxes.errors.isEmpty());
      QCOMPARE(column(view, Col_COB, 2), (QStringList{"385", "386"}));
      click(dialog, "Btn_Export");
      QCOMPARE(f.fakes.boxes.errors.size(), 1);
      const QString path = QDir::toNativeSeparators(missing_dir);
      // The error starts with the native path on its own line, then the path again with " cannot
      // be written: " and the reason.
      QVERIFY2(f.fakes.boxes.errors[0].startsWith(path + "\n" + path + " cannot be written: "),
               qPrintable(f.fakes.boxes.errors[0]));
      // A failed export leaves the dialog open.
      QVERIFY(dialog->isVisible());
    });
    QCOMPARE(f.fakes.files.calls.size(), std::size_t{3});
    QVERIFY(!QFile::exists(missing_dir));
    // A failed export shows no "exported to" message.
    QVERIFY(f.fakes.boxes.informations.isEmpty());  // nothing was exported
  }
};

// QTEST_MAIN supplies main() for this suite, and the .moc include compiles the meta code of the
// Q_OBJECT class above.
QTEST_MAIN(RequestCsvScreenTest)
#include "request_csv_screen_test.moc"
