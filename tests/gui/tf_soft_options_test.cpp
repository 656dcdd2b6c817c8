/*
 * Tests the options screen, TFSoftOptions, reached through Btn_Opz on the main window. The tests
 * cover paging, sorting and flags in the language list, and confirming a language change that
 * recaptions every made screen at once. They also cover the internet and update checkboxes with
 * the main window's update timer, what OK and Cancel write to the settings file, and a manual
 * update check against a fake HTTP service. The Program fixture creates LANGUAGE before start.
 * Each visit rereads that folder, so files added between visits appear on the next one.
 */
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/app/main_window_messages.h"
#include "core/common/file_read.h"
#include "core/i18n/message_table.h"
#include "gui/app/tf_main.h"
#include "gui/ui/screen.h"
#include "gui/ui/texts.h"
#include "screen_test.h"

using namespace sw48230;

namespace {

// Every text of the table, as "<tag><index>", so that a screen left out of a
// language change keeps an English caption and shows it.
QByteArray tagged_language(const char* tag) {
  // One "STRn = <tag>n" line per table index from 0 to Default_Message_Count − 1, each ending in
  // CRLF. For tag "IT", index 0 gives "STR0 = IT0\r\n".
  QByteArray bytes;
  for (int index = 0; index < Default_Message_Count; ++index) {
    bytes += "STR" + QByteArray::number(index) + " = " + tag + QByteArray::number(index) + "\r\n";
  }
  return bytes;
}

using test::click;
using test::default_text;
using test::find;

// The names in the language slots that are shown, slot 1 to 6.
QStringList shown_languages(QDialog* dialog) {
  QStringList names;
  // A page has six slots, named L_L1 to L_L6.
  for (int slot = 1; slot <= 6; ++slot) {
    auto* label = find<QLabel>(dialog, QByteArray("L_L" + QByteArray::number(slot)).constData());
    // isVisible needs the dialog itself to be shown, which holds inside the options callback.
    if (label->isVisible()) names.append(label->text());
  }
  return names;
}

struct Program : test::ProgramFixture {
  Program() { program.mkpath("LANGUAGE"); }
  QString file(const QString& name) const { return program.path(name); }
  QByteArray read(const QString& name) const { return program.read(name); }
  void write(const QString& name, const QByteArray& bytes) const { program.write(name, bytes); }
  // The default content is a single text line, enough for the file to count as a language.
  void add_language(const QString& name, const QByteArray& bytes = "STR0 = x\r\n") { write("LANGUAGE/" + name, bytes); }
  // Opens the options from the main window and lets `act` drive them.
  void options(const std::function<void(QDialog*)>& act) { open("Btn_Opz", "TFSoftOptions", act); }
  // The update timer belongs to the main window, not to the options screen.
  QTimer* timer() const { return find<QTimer>(window.get(), "Timer_Update"); }
};

}  // namespace

class TFSoftOptionsTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // Six names per page, so 7 languages make 2 pages with 1 name on the second, and 13 make 3
  // pages. No languages still reads "Page 1 / 1" with no slot shown.
  void pagesFollowTheNumberOfLanguages_data() {
    QTest::addColumn<int>("languages");
    QTest::addColumn<int>("page");  // reached with Btn_Next from page 1
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::newRow("6, page 1") << 6 << 1 << "Page 1 / 1" << 6 << false << false;
    QTest::newRow("7, page 1") << 7 << 1 << "Page 1 / 2" << 6 << false << true;
    QTest::newRow("7, page 2") << 7 << 2 << "Page 2 / 2" << 1 << true << false;
    QTest::newRow("13, page 1") << 13 << 1 << "Page 1 / 3" << 6 << false << true;
    QTest::newRow("13, page 2") << 13 << 2 << "Page 2 / 3" << 6 << true << true;
    QTest::newRow("13, page 3") << 13 << 3 << "Page 3 / 3" << 1 << true << false;
    QTest::newRow("none") << 0 << 1 << "Page 1 / 1" << 0 << false << false;
  }
  void pagesFollowTheNumberOfLanguages() {
    QFETCH(int, languages);
    QFETCH(int, page);
    QFETCH(QString, indicator);
    QFETCH(int, shown);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    Program program;
    // Two-digit names such as L01 to L13 sort in numeric order.
    for (int n = 1; n <= languages; ++n) program.add_language(QStringLiteral("L%1.lng").arg(n, 2, 10, QChar('0')));
    program.start();
    program.options([&](QDialog* dialog) {
      QVERIFY(find<QTabWidget>(dialog, "PageControl")->currentWidget() == find<QWidget>(dialog, "TS_Language"));
      for (int turn = 1; turn < page; ++turn) click(dialog, "Btn_Next");
      QCOMPARE(find<QLabel>(dialog, "L_Page_Lang")->text(), indicator);
      QCOMPARE(shown_languages(dialog).size(), shown);
      if (shown > 0) {
        // The first name on page p has number (p − 1) × 6 + 1, so page 3 starts at L13.
        QCOMPARE(shown_languages(dialog).first(), QStringLiteral("L%1").arg((page - 1) * 6 + 1, 2, 10, QChar('0')));
      }
      QCOMPARE(find<QPushButton>(dialog, "Btn_Prev")->isVisible(), prev);
      QCOMPARE(find<QPushButton>(dialog, "Btn_Next")->isVisible(), next);
      QCOMPARE(find<QLabel>(dialog, "L_Sel_Lang")->text(), QStringLiteral("Selected Language : English"));
    });
  }

  void pagingBackAndReopeningStartAtPageOne() {
    Program program;
    for (int n = 1; n <= 13; ++n) program.add_language(QStringLiteral("L%1.lng").arg(n, 2, 10, QChar('0')));
    program.start();
    program.options([](QDialog* dialog) {
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Prev");
      QCOMPARE(find<QLabel>(dialog, "L_Page_Lang")->text(), QStringLiteral("Page 2 / 3"));
      // Two steps forward and one back lands on page 2, which starts at L07.
      QCOMPARE(shown_languages(dialog).first(), QStringLiteral("L07"));
    });
    // A language added while the program runs shows up at the next visit.
    program.add_language("L14.lng");
    program.options([](QDialog* dialog) {
      // A new visit starts on page 1 and rereads the folder. With 14 files there are still 3
      // pages, and the last holds L13 and L14.
      QCOMPARE(find<QLabel>(dialog, "L_Page_Lang")->text(), QStringLiteral("Page 1 / 3"));
      click(dialog, "Btn_Next");
      click(dialog, "Btn_Next");
      QCOMPARE(shown_languages(dialog), (QStringList{"L13", "L14"}));
    });
  }

  void languagesAreSortedIgnoringCase() {
    Program program;
    // Only regular .lng files count, shown without the extension and sorted ignoring case: A, b,
    // c. A folder named Folder.lng is skipped.
    for (const char* name : {"c.lng", "b.lng", "A.lng", "readme.txt", "A.bmp"}) program.add_language(name);
    QDir(program.file("LANGUAGE")).mkdir("Folder.lng");
    program.start();
    program.options([](QDialog* dialog) { QCOMPARE(shown_languages(dialog), (QStringList{"A", "b", "c"})); });
  }

  // Slot 1 shows Italiano.bmp when it exists, then DefaultFlag.bmp, then no image. The name label
  // is shown each time, and the image's accessible name is the language.
  void flagIsTheLanguagesOwnElseTheDefaultElseNone() {
    Program program;
    program.add_language("Italiano.lng");
    QVERIFY(QImage(20, 12, QImage::Format_RGB32).save(program.file("LANGUAGE/Italiano.bmp"), "BMP"));
    QVERIFY(QImage(16, 10, QImage::Format_RGB32).save(program.file("LANGUAGE/DefaultFlag.bmp"), "BMP"));
    program.start();
    const auto flag_of_slot_1 = [&](QSize expected) {
      program.options([&](QDialog* dialog) {
        auto* image = find<QLabel>(dialog, "I_L1");
        QCOMPARE(image->isVisible(), expected.isValid());
        if (expected.isValid()) QCOMPARE(image->pixmap().size(), expected);
        QVERIFY(find<QLabel>(dialog, "L_L1")->isVisible());
        QCOMPARE(image->accessibleName(), QStringLiteral("Italiano"));
      });
    };
    flag_of_slot_1(QSize(20, 12));
    QVERIFY(QFile::remove(program.file("LANGUAGE/Italiano.bmp")));
    flag_of_slot_1(QSize(16, 10));
    QVERIFY(QFile::remove(program.file("LANGUAGE/DefaultFlag.bmp")));
    flag_of_slot_1(QSize());
  }

  // A flag is read whole only up to the limit of the language files: a
  // larger "bitmap" is some other file and shows no image.
  void aFlagOverTheLimitShowsNoImage() {
    Program program;
    program.add_language("Italiano.lng");
    QVERIFY(QImage(20, 12, QImage::Format_RGB32).save(program.file("LANGUAGE/Italiano.bmp"), "BMP"));
    QFile flag(program.file("LANGUAGE/Italiano.bmp"));
    QVERIFY(flag.open(QIODevice::Append));
    // Appending Language_File_Limit zero bytes pushes the file over the limit.
    QVERIFY(flag.write(QByteArray(static_cast<qsizetype>(Language_File_Limit), '\0')) > 0);
    flag.close();
    program.start();
    program.options([](QDialog* dialog) {
      QVERIFY(!find<QLabel>(dialog, "I_L1")->isVisible());
      QVERIFY(find<QLabel>(dialog, "L_L1")->isVisible());
    });
  }

  // The update box is enabled only while internet access is ticked, and the check button only
  // while both are ticked. Unticking internet leaves the update mark in place.
  void updateChoicesFollowInternetAccess() {
    Program program;
    program.start();
    program.options([](QDialog* dialog) {
      auto* internet = find<QCheckBox>(dialog, "CB_En_Con");
      auto* update = find<QCheckBox>(dialog, "CB_Update");
      auto* check = find<QPushButton>(dialog, "Btn_Check_Update");
      const auto state = [&] {
        return QList<bool>{internet->isChecked(), update->isEnabled(), update->isChecked(), check->isEnabled()};
      };
      find<QTabWidget>(dialog, "PageControl")->setCurrentWidget(find<QWidget>(dialog, "TS_Con_Options"));
      QCOMPARE(state(), (QList<bool>{false, false, false, false}));
      click(internet);
      QCOMPARE(state(), (QList<bool>{true, true, false, false}));
      click(update);
      QCOMPARE(state(), (QList<bool>{true, true, true, true}));
      click(internet);
      QCOMPARE(state(), (QList<bool>{false, false, true, false}));  // the mark stays
      click(internet);
      QCOMPARE(state(), (QList<bool>{true, true, true, true}));
    });
  }

  // Every screen already exists when the language changes, so each must be recaptioned. Cancel
  // afterwards keeps the committed name, writes nothing, and leaves the new captions shown.
  void choosingALanguageRecaptionsEveryScreenAndCancelKeepsTheName() {
    Program program;
    program.add_language("Italiano.lng", tagged_language("IT"));
    program.program.add_open_project();
    program.start();
    // Every screen is made before the change, so each must follow it.
    test::open_every_screen(*program.window);
    const QByteArray settings = program.read("Velstrom.xml");
    auto* begin = find<QLabel>(program.window.get(), "L_Begin");
    auto* project_label = find<QLabel>(program.window.get(), "L_Name_Conf");
    program.options([&](QDialog* dialog) {
      // No: nothing changes.
      click(dialog, "L_L1");
      QCOMPARE(program.fakes.boxes.questions,
               QStringList{"Do you want to change the Language from English to Italiano?"});
      QCOMPARE(begin->text(), QStringLiteral("Begin"));

      program.fakes.boxes.answers = {true};
      // Clicking the flag image selects the language just as clicking the name does.
      click(dialog, "I_L1");
      QCOMPARE(begin->text(), QStringLiteral("IT0"));
      QCOMPARE(find<QPushButton>(program.window.get(), "Btn_New")->toolTip(), QStringLiteral("IT253"));
      const QList<Screen*> screens = program.window->findChildren<Screen*>();
      // Nine Screen children. The About box is a dialog but not a Screen.
      QCOMPARE(screens.size(), 9);
      for (Screen* screen : screens) {
        QVERIFY2(screen->windowTitle().startsWith("IT"), qPrintable(screen->objectName()));
        QVERIFY2(find<QLabel>(screen, "L_SW_Desc")->text().startsWith("IT"), qPrintable(screen->objectName()));
      }
      // Each caption is built from the tagged texts. Text 42 precedes the name, and the page line
      // is text 43, "1", text 44, "1".
      QCOMPARE(find<QLabel>(dialog, "L_Sel_Lang")->text(), QStringLiteral("IT42Italiano"));
      QCOMPARE(find<QLabel>(dialog, "L_Page_Lang")->text(), QStringLiteral("IT431IT441"));
      QCOMPARE(find<QPushButton>(dialog, "Btn_OK")->text(), QStringLiteral("IT50"));
      // The project labels change only with the project.
      QCOMPARE(project_label->text(), default_text(Msg_Main_Project_Opened));

      // The question is asked for the language in use as well.
      program.fakes.boxes.answers = {true};
      click(dialog, "L_L1");
      // The question for a language already in use is built from texts 54, 55 and 56 around the
      // names.
      QCOMPARE(program.fakes.boxes.questions.last(), QStringLiteral("IT54ItalianoIT55ItalianoIT56"));
      click(dialog, "Btn_Cancel");
    });
    // Cancel leaves English as the committed language, even though the captions stay Italian.
    QCOMPARE(program.window->state().Language_Name, std::string("English"));
    QCOMPARE(begin->text(), QStringLiteral("IT0"));
    QCOMPARE(program.read("Velstrom.xml"), settings);  // Cancel wrote nothing

    // The next visit starts from the committed name, in the texts in force.
    program.options(
        [](QDialog* dialog) { QCOMPARE(find<QLabel>(dialog, "L_Sel_Lang")->text(), QStringLiteral("IT42English")); });
    program.window->close();
    // Closing the window writes English, not the language that was only previewed.
    QVERIFY(program.read("Velstrom.xml").contains("<language>English</language>"));
  }

  // Screens are made when first opened: one first opened after a change
  // takes the language then in force.
  void aScreenFirstOpenedAfterALanguageChangeIsInThatLanguage() {
    Program program;
    program.add_language("Italiano.lng", tagged_language("IT"));
    program.program.add_open_project();
    program.start();
    // Choosing and then OK commits Italiano.
    program.options([&](QDialog* dialog) {
      program.fakes.boxes.answers = {true};
      click(dialog, "I_L1");
      click(dialog, "Btn_OK");
    });
    QCOMPARE(program.window->state().Language_Name, std::string("Italiano"));
    QStringList english;
    int screens = 0;
    test::open_every_screen(*program.window, [&](QDialog* dialog) {
      auto* screen = qobject_cast<Screen*>(dialog);
      // Skipped here, so only Screen instances are counted.
      if (screen == nullptr) return;  // the About box has no texts of the table
      ++screens;
      if (!screen->windowTitle().startsWith("IT") || !find<QLabel>(screen, "L_SW_Desc")->text().startsWith("IT")) {
        english.append(screen->objectName());
      }
    });
    QCOMPARE(screens, 9);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
  }

  // OK writes the settings file at once, without waiting for the window to close.
  void okCommitsTheChoicesAndTheSettingsAreWrittenAtOnce() {
    Program program;
    program.add_language("Deutsch.lng", "STR0 = Anfang\r\n");
    program.start();
    QVERIFY(!program.timer()->isActive());

    // The reply is queued before the visit and answers the language question.
    program.fakes.boxes.answers = {true};
    program.options([](QDialog* dialog) {
      click(dialog, "L_L1");
      click(dialog, "CB_En_Con");
      click(dialog, "CB_Soft_Set_Jump_Table");
      click(dialog, "Btn_OK");
    });
    QCOMPARE(program.read("Velstrom.xml"),
             QByteArray("<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                        "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                        "<lastlang><language>Deutsch</language></lastlang>"
                        "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                        "<enable_jump_field_tables>1</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                        "<lastfolders><csv></csv><record></record></lastfolders>"
                        "<lastcsv><separator></separator></lastcsv></Conf_Settings>"));
    // Internet access alone leaves the timer stopped.
    QVERIFY(!program.timer()->isActive());

    program.options([](QDialog* dialog) {
      QCOMPARE(find<QLabel>(dialog, "L_Sel_Lang")->text(), QStringLiteral("Selected Language : Deutsch"));
      QVERIFY(find<QCheckBox>(dialog, "CB_En_Con")->isChecked());
      QVERIFY(find<QCheckBox>(dialog, "CB_Soft_Set_Jump_Table")->isChecked());
      click(dialog, "CB_Update");
      click(dialog, "CB_DoubleClick_Auto_Size");
      click(dialog, "Btn_OK");
    });
    // With both internet and update ticked, the timer runs at 60000 ms.
    QVERIFY(program.timer()->isActive());
    QCOMPARE(program.timer()->interval(), 60000);
    QVERIFY(program.read("Velstrom.xml").contains("<enable_update>1</enable_update>"));
    QVERIFY(program.read("Velstrom.xml").contains("<Double_Click_Auto_Size>1</Double_Click_Auto_Size>"));

    // Cancel drops the changes of the visit.
    const QByteArray saved = program.read("Velstrom.xml");
    // A visit that ends with Cancel changes neither the state, the timer nor the file.
    program.options([](QDialog* dialog) {
      click(dialog, "CB_En_Con");
      click(dialog, "Btn_Cancel");
    });
    QVERIFY(program.window->state().enable_internet);
    QVERIFY(program.timer()->isActive());
    QCOMPARE(program.read("Velstrom.xml"), saved);

    // Without internet access the timer stops; the update choice is kept.
    program.options([](QDialog* dialog) {
      click(dialog, "CB_En_Con");
      click(dialog, "Btn_OK");
    });
    QVERIFY(!program.timer()->isActive());
    // Internet is now 0 while the update choice stays 1.
    QVERIFY(program.read("Velstrom.xml").contains("<enable_internet>0</enable_internet><enable_update>1"));
  }

  // The fake replies are used in order. The newer version first shows a clickable result, and the
  // equal one then gives plain text. A later visit hides the result again.
  void manualCheckShowsTheResultUntilTheNextVisit() {
    Program program;
    program.write(
        "Velstrom.xml",
        "<C><lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update></lastinternet></C>");
    program.fakes.http.replies = {"VER. 2.010", "VER. 2.007"};
    program.start();
    program.options([&](QDialog* dialog) {
      auto* result = find<QLabel>(dialog, "LL_Check_Update");
      find<QTabWidget>(dialog, "PageControl")->setCurrentWidget(find<QWidget>(dialog, "TS_Con_Options"));
      QVERIFY(!result->isVisible());
      click(dialog, "Btn_Check_Update");
      QVERIFY(result->isVisible());
      QCOMPARE(result->accessibleName(), QStringLiteral("New Version Available. Click Here for more Details"));
      // The click lands near the left edge at half height, so it hits the link text.
      QTest::mouseClick(result, Qt::LeftButton, {}, QPoint(4, result->height() / 2));
      QCOMPARE(program.fakes.browser.urls, QStringList{"http://127.0.0.1:8080/Home/download/download.asp#HD48230"});

      click(dialog, "Btn_Check_Update");
      QCOMPARE(result->text(), QStringLiteral("No Update Available"));
      QCOMPARE(result->textFormat(), Qt::PlainText);
    });
    // Two checks made two requests, and the first went to the version query path with the program
    // code.
    QCOMPARE(program.fakes.http.targets.size(), std::size_t{2});
    QCOMPARE(program.fakes.http.targets.front(), std::string("/home/download/GetversionSW.asp?nomesw=SW48230"));
    program.options([](QDialog* dialog) { QVERIFY(!find<QLabel>(dialog, "LL_Check_Update")->isVisible()); });
  }
};

QTEST_MAIN(TFSoftOptionsTest)
#include "tf_soft_options_test.moc"
