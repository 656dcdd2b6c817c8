/*
 * Tests that the program's windows can be worked from the keyboard alone: each screen's Tab order,
 * typing over IP address rows, where focus lands at each opening, typing a whole request-table
 * row, Shift+Tab inside the grid, link labels opened by keys, and the fold buttons. Each test
 * builds a fixture, starts it, then opens a dialog through a main-window button or an update
 * screen and hands that dialog to a lambda that presses keys and checks the result. The helpers
 * send each key either to a named widget or to whatever holds the keyboard, and run the event loop
 * after each key so queued events settle as they would between real keystrokes. Each `_data` slot
 * feeds rows to the test slot of the same name, and `init` makes unexpected warnings fail.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "core/commsettings/comm_settings.h"
#include "core/commsettings/device_type.h"
#include "core/tables/request_table.h"
#include "request_screen_fixture.h"
#include "screen_test.h"
#include "update_fixture.h"

using namespace sw48230;

namespace {

// The controls Tab visits, by name, starting at `first` and going once
// round the window, pressing real Tab keys.
QStringList tab_chain(QWidget* first) {
  QWidget* window = first->window();
  // TabFocusReason makes the start look as if Tab brought the user there, so widgets that react to
  // tab focus, such as line edits selecting their text, behave as in real use.
  first->setFocus(Qt::TabFocusReason);
  QStringList chain;
  QWidget* current = window->focusWidget();
  // The cap of 60 steps stops a Tab cycle that never returns to `first` from looping forever; the
  // chain then ends with a marker, so the comparison fails and the message shows where Tab went.
  for (int step = 0; step < 60 && current != nullptr; ++step) {
    // Unnamed widgets are recorded by class name, so they still appear in the failure message.
    chain.append(current->objectName().isEmpty() ? QString::fromLatin1(current->metaObject()->className())
                                                 : current->objectName());
    QTest::keyClick(current, Qt::Key_Tab);
    current = window->focusWidget();
    // Returning before `first` is appended again keeps each control once in the chain.
    if (current == first) return chain;
  }
  chain.append(QStringLiteral("<never back at the start>"));
  return chain;
}

// Focus is given as Tab would give it, then one key goes straight to that widget rather than to
// whatever held focus before.
void press(QWidget* widget, Qt::Key key) {
  widget->setFocus(Qt::TabFocusReason);
  QTest::keyClick(widget, key);
}

// The Tab order of a request-table screen just opened, with ACG_Modbus between the Warnings and
// Test buttons; Btn_Undo is absent until an edit leaves something to undo.
const QStringList Request_Chain{"Btn_DelRow", "Btn_InsRow",   "Btn_CopyRow", "Btn_PasteRow", "Btn_Export",
                                "Btn_Import", "Btn_Warnings", "ACG_Modbus",  "Btn_Test",     "Btn_Watch",
                                "Btn_Record", "Btn_OK",       "Btn_Cancel"};
// Undo joins the chain, in its place, once there is something to undo.
const QStringList Request_Chain_After_Edit{"Btn_DelRow", "Btn_InsRow", "Btn_CopyRow",  "Btn_PasteRow", "Btn_Undo",
                                           "Btn_Export", "Btn_Import", "Btn_Warnings", "ACG_Modbus",   "Btn_Test",
                                           "Btn_Watch",  "Btn_Record", "Btn_OK",       "Btn_Cancel"};
// The write table's watch reads its rows back at an interval set beside it.
QStringList with_write_interval(QStringList chain) {
  // The interval field goes right after Btn_Record: Btn_Record sits at index 10 in Request_Chain,
  // so the field goes in at 11, before Btn_OK; in Request_Chain_After_Edit it goes in at 12.
  chain.insert(chain.indexOf(QStringLiteral("Btn_Record")) + 1, QStringLiteral("E_Write_Interval"));
  return chain;
}
// The Tab order of the update screens' page reached by Next, the same for the serial and the
// ethernet screen.
const QStringList Options_Page{"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"};

// Keys as the user types them: to whatever has the keyboard, an open
// drop-down list included, and with the events a key leaves behind handled
// before the next, as between two real keystrokes.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  // With a null widget QTest picks the target itself at each key (the keyboard grabber, an open
  // popup's focus widget, or the application's focus widget), so a key follows focus as it moves.
  QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
  // Running the event loop here lets focus moves and editor changes posted by this key happen
  // before the next key is sent.
  QTest::qWait(1);
}
void type(const QString& keys) {
  for (const QChar c : keys) {
    // A '\b' in the string stands for Backspace; every other character is sent as its Latin-1 key.
    if (c == QLatin1Char('\b')) {
      key(Qt::Key_Backspace);
    } else {
      QTest::keyClick(static_cast<QWidget*>(nullptr), c.toLatin1());
      QTest::qWait(1);
    }
  }
}

QString focus_name() {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? QStringLiteral("<none>") : focus->objectName();
}

// The dialog is activated before the wait, since key events go to the active window; QVERIFY
// returns only from this helper, so a failure is recorded and the caller runs on.
void wait_active(QDialog* dialog) {
  dialog->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(dialog));
}

// The four fields of an address row: `prefix` 1..4 `suffix`.
QList<QLineEdit*> address_row(QDialog* dialog, const QString& prefix, const QString& suffix) {
  // With prefix "E_IP" and suffix "_Modbus_TCP_Master" the names are E_IP1_Modbus_TCP_Master to
  // E_IP4_Modbus_TCP_Master; with an empty suffix they are E_IP1 to E_IP4.
  QList<QLineEdit*> fields;
  for (int i = 1; i <= 4; ++i) {
    fields.append(test::find<QLineEdit>(dialog, (prefix + QString::number(i) + suffix).toLatin1().constData()));
  }
  return fields;
}

// The fields' texts in row order, so one QCOMPARE checks the whole row against the expected list.
QStringList texts(const QList<QLineEdit*>& fields) {
  QStringList shown;
  for (const QLineEdit* field : fields) shown.append(field->text());
  return shown;
}

// How a row's drop-down cells are chosen from.
enum class Choice { End_Key, Open_List_Enter, Open_List_Tab, Mouse };

// The last entry of the drop-down list open in the grid, the way `how` says.
void choose_last(Choice how) {
  // The grid's editor for a drop-down cell must hold the keyboard; if not, the message names what
  // has it.
  auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
  QVERIFY2(list != nullptr, qPrintable(focus_name()));
  // Only the Mouse way uses `last`; the key ways reach the last entry with End.
  const int last = list->count() - 1;
  switch (how) {
    case Choice::End_Key:
      key(Qt::Key_End);
      return;
    case Choice::Open_List_Enter:
    case Choice::Open_List_Tab:
      key(Qt::Key_F4);
      // QTRY_VERIFY polls until the popup shows, since it opens through the event loop rather than
      // at once.
      QTRY_VERIFY(list->view()->isVisible());
      key(Qt::Key_End);
      // With Open_List_Tab the Tab both confirms the entry and moves on, so the caller sends no
      // second Tab for this way.
      key(how == Choice::Open_List_Enter ? Qt::Key_Return : Qt::Key_Tab);
      return;
    case Choice::Mouse: {
      QTest::mouseClick(list, Qt::LeftButton);
      QTRY_VERIFY(list->view()->isVisible());
      // A list takes no click as quick as a double click after it opened.
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      QAbstractItemView* view = list->view();
      // The click lands on the centre of the last row's rectangle, in viewport coordinates, which
      // is where the view maps clicks to rows.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                        view->visualRect(view->model()->index(last, 0)).center());
      QTest::qWait(1);
      return;
    }
  }
}

// What a row typed from the keyboard holds, column by column.
QString typed_value(int col) {
  switch (col) {
    case Col_COB:
      return QStringLiteral("385");
    case Col_IP:
      return QStringLiteral("10.0.0.7");
    case Col_Port:
      return QStringLiteral("1502");
    case Col_ID_Modbus:
      return QStringLiteral("17");
    case Col_Address:
      return QStringLiteral("40");
    case Col_NPoint:
      return QStringLiteral("3");
    case Col_Poll_Time:
      return QStringLiteral("250");
    case Col_Max_Error:
      return QStringLiteral("5");
    case Col_Mnemonic:
      return QStringLiteral("pump");
    default:
      return {};
  }
}

// Four rows: each table screen with each of the two device types, named after the button and the
// type's number.
void tables_and_devices() {
  QTest::addColumn<QByteArray>("step");
  QTest::addColumn<int>("device_type");
  for (const char* step : {"Btn_COB_Request", "Btn_COB_Setting"}) {
    for (const int device_type : {Device_Type_Jumper, Device_Type_Dip_Switch}) {
      QTest::addRow("%s, type %d", step, device_type) << QByteArray(step) << device_type;
    }
  }
}

}  // namespace

// QTEST_MAIN runs each private slot as a test, calling `init` before each one and each `_data`
// slot to supply the rows of its test.
class KeyboardTest : public sw48230::test::ScreenTest {
  Q_OBJECT

 private slots:
  // Any warning fails, except the offscreen platform's notes that it cannot
  // resize windows to their content, nor raise a drop-down list's popup or
  // let it grab the keyboard.
  void init() {
    ScreenTest::init();
    // The negative lookahead matches any message that does not begin with one of the three
    // offscreen notes, so only those three pass without failing the test.
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("^(?!This plugin does not support (propagateSizeHints|raise|grabbing the keyboard))")));
  }

  // Tab follows reading order: left to right, then down.
  void tabFollowsReadingOrderOnEveryScreen_data() {
    QTest::addColumn<QByteArray>("device_type");
    QTest::addColumn<QByteArray>("button");  // of the main window; empty for the main window itself
    QTest::addColumn<QByteArray>("page");    // the control whose key leads to the page checked, if any
    QTest::addColumn<int>("page_key");
    QTest::addColumn<int>("languages");  // language files in the program folder
    QTest::addColumn<QStringList>("chain");
    // For the main window the chain starts at its first control, Btn_Info, and no dialog is
    // opened.
    QTest::newRow("main window") << QByteArray("0") << QByteArray() << QByteArray() << 0 << 0
                                 << QStringList{"Btn_Info",      "Btn_Opz",     "Btn_Close",       "Btn_New",
                                                "Btn_Open",      "Btn_Prm_Gen", "Btn_COB_Request", "Btn_COB_Setting",
                                                "Btn_CreateBin", "Btn_History", "L_Norvane"};
    QTest::newRow("about") << QByteArray("0") << QByteArray("Btn_Info") << QByteArray() << 0 << 0
                           << QStringList{"Label4", "Btn_OK"};
    QTest::newRow("new project") << QByteArray("0") << QByteArray("Btn_New") << QByteArray() << 0 << 0
                                 << QStringList{"E_New_Proj", "Btn_OK", "Btn_Cancel"};
    QTest::newRow("open project") << QByteArray("0") << QByteArray("Btn_Open") << QByteArray() << 0 << 0
                                  << QStringList{"ListBox1", "Btn_OK", "Btn_Cancel"};
    // Seven language files are written for this row; the chain lists six language labels, then
    // Btn_Next.
    QTest::newRow("options, languages")
        << QByteArray("0") << QByteArray("Btn_Opz") << QByteArray() << 0 << 7
        << QStringList{"qt_tabwidget_tabbar", "L_L1", "L_L2", "L_L3", "L_L4", "L_L5", "L_L6", "Btn_Next", "Btn_OK",
                       "Btn_Cancel"};
    // Right on the focused tab bar switches to the next tab; the chain then starts from the tab
    // bar again.
    QTest::newRow("options, connection") << QByteArray("0") << QByteArray("Btn_Opz")
                                         << QByteArray("qt_tabwidget_tabbar") << int(Qt::Key_Right) << 0
                                         << QStringList{"qt_tabwidget_tabbar", "CB_En_Con", "Btn_OK", "Btn_Cancel"};
    // The dip-switch chain below differs only in lacking CB_CAN_Type, E_Port_Modbus_TCP_Master and
    // CB_Dont_Disconnect_Modbus_TCP_Master.
    QTest::newRow("communication, jumper") << QByteArray("0") << QByteArray("Btn_Prm_Gen") << QByteArray() << 0 << 0
                                           << QStringList{"Btn_Collapse_select_Device",
                                                          "CB_Select_Device",
                                                          "Btn_Collapse_CAN",
                                                          "CB_CAN_Baud",
                                                          "CB_CAN_Type",
                                                          "Btn_Collapse_Modbus_TCP_Master",
                                                          "E_IP1_Modbus_TCP_Master",
                                                          "E_IP2_Modbus_TCP_Master",
                                                          "E_IP3_Modbus_TCP_Master",
                                                          "E_IP4_Modbus_TCP_Master",
                                                          "E_SM1_Modbus_TCP_Master",
                                                          "E_SM2_Modbus_TCP_Master",
                                                          "E_SM3_Modbus_TCP_Master",
                                                          "E_SM4_Modbus_TCP_Master",
                                                          "CB_En_GAT_Modbus_TCP_Master",
                                                          "E_GAT1_Modbus_TCP_Master",
                                                          "E_GAT2_Modbus_TCP_Master",
                                                          "E_GAT3_Modbus_TCP_Master",
                                                          "E_GAT4_Modbus_TCP_Master",
                                                          "E_Port_Modbus_TCP_Master",
                                                          "E_TO_Modbus_TCP_Master",
                                                          "CB_Dont_Disconnect_Modbus_TCP_Master",
                                                          "Btn_OK",
                                                          "Btn_Cancel"};
    QTest::newRow("communication, dip-switch") << QByteArray("1") << QByteArray("Btn_Prm_Gen") << QByteArray() << 0 << 0
                                               << QStringList{"Btn_Collapse_select_Device",
                                                              "CB_Select_Device",
                                                              "Btn_Collapse_CAN",
                                                              "CB_CAN_Baud",
                                                              "Btn_Collapse_Modbus_TCP_Master",
                                                              "E_IP1_Modbus_TCP_Master",
                                                              "E_IP2_Modbus_TCP_Master",
                                                              "E_IP3_Modbus_TCP_Master",
                                                              "E_IP4_Modbus_TCP_Master",
                                                              "E_SM1_Modbus_TCP_Master",
                                                              "E_SM2_Modbus_TCP_Master",
                                                              "E_SM3_Modbus_TCP_Master",
                                                              "E_SM4_Modbus_TCP_Master",
                                                              "CB_En_GAT_Modbus_TCP_Master",
                                                              "E_GAT1_Modbus_TCP_Master",
                                                              "E_GAT2_Modbus_TCP_Master",
                                                              "E_GAT3_Modbus_TCP_Master",
                                                              "E_GAT4_Modbus_TCP_Master",
                                                              "E_TO_Modbus_TCP_Master",
                                                              "Btn_OK",
                                                              "Btn_Cancel"};
    QTest::newRow("COB Request") << QByteArray("0") << QByteArray("Btn_COB_Request") << QByteArray() << 0 << 0
                                 << Request_Chain;
    QTest::newRow("COB Setting") << QByteArray("0") << QByteArray("Btn_COB_Setting") << QByteArray() << 0 << 0
                                 << with_write_interval(Request_Chain);
    // Space on Btn_InsRow inserts a row, which gives Undo something to undo, so Btn_Undo joins the
    // chain.
    QTest::newRow("COB Request, after a change")
        << QByteArray("0") << QByteArray("Btn_COB_Request") << QByteArray("Btn_InsRow") << int(Qt::Key_Space) << 0
        << Request_Chain_After_Edit;
    QTest::newRow("COB Setting, after a change")
        << QByteArray("1") << QByteArray("Btn_COB_Setting") << QByteArray("Btn_InsRow") << int(Qt::Key_Space) << 0
        << with_write_interval(Request_Chain_After_Edit);
    // Names starting with "TF" are update screens opened through `open_update`, not buttons of the
    // main window.
    QTest::newRow("serial update, port") << QByteArray("0") << QByteArray("TFBootSer") << QByteArray() << 0 << 0
                                         << QStringList{"CB_Com", "Btn_COM_List", "Btn_Cancel", "Btn_Next"};
    QTest::newRow("serial update, options") << QByteArray("0") << QByteArray("TFBootSer") << QByteArray("Btn_Next")
                                            << int(Qt::Key_Space) << 0 << Options_Page;
    QTest::newRow("ethernet update, address")
        << QByteArray("1") << QByteArray("TFBootTCP") << QByteArray() << 0 << 0
        << QStringList{"E_IP1", "E_IP2", "E_IP3", "E_IP4", "Btn_Ping", "Btn_Cancel", "Btn_Next"};
    QTest::newRow("ethernet update, options") << QByteArray("1") << QByteArray("TFBootTCP") << QByteArray("Btn_Next")
                                              << int(Qt::Key_Space) << 0 << Options_Page;
  }

  void tabFollowsReadingOrderOnEveryScreen() {
    QFETCH(QByteArray, device_type);
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, page);
    QFETCH(int, page_key);
    QFETCH(int, languages);
    QFETCH(QStringList, chain);
    test::UpdateFixture f(device_type, "127.0.0.1");
    f.program.mkpath(QStringLiteral("LANGUAGE"));
    // Each language file holds a single line, enough for the file to exist and be read.
    for (int i = 0; i < languages; ++i) f.write(QStringLiteral("LANGUAGE/Lang%1.lng").arg(i), "STR0 = x\r\n");
    f.fakes.serial_ports.ports = {{"COM3", R"(\\.\COM3)"}};
    f.fakes.echo.answer = EchoReply::With_Data;
    f.start();
    // Keys go to the active window, so nothing is pressed until the main window is active.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    if (button.isEmpty()) {
      const QStringList actual = tab_chain(test::find(f.window.get(), chain.first().toLatin1().constData()));
      // On a mismatch the message lists the chain Tab actually took.
      QVERIFY2(actual == chain, qPrintable(actual.join(QStringLiteral(", "))));
      return;
    }
    // `check` first moves to the page under test, if the row names one, then walks its Tab chain.
    const auto check = [&](QDialog* dialog) {
      if (!page.isEmpty()) {
        // Ping first where Next needs it, from the keyboard as well.
        if (auto* ping = dialog->findChild<QAbstractButton*>(QStringLiteral("Btn_Ping"))) press(ping, Qt::Key_Space);
        // The row's page key is sent to the control that leads to the page, e.g. Space on Btn_Next
        // or Right on the tab bar.
        press(test::find(dialog, page.constData()), Qt::Key(page_key));
      }
      const QStringList actual = tab_chain(test::find(dialog, chain.first().toLatin1().constData()));
      QVERIFY2(actual == chain, qPrintable(actual.join(QStringLiteral(", "))));
    };
    if (button.startsWith("TF")) {
      f.open_update(button.constData(), check);
    } else {
      f.open(button.constData(), nullptr, check);
    }
  }

  // "." moves on to the next byte with its text selected, so that an
  // address typed over an old one replaces it byte by byte, in every address
  // row of both screens; a "." never goes into a field.
  void addressesTypedOverOldOnesReplaceThem_data() {
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QByteArray>("device_type");
    QTest::addColumn<QString>("row");  // the fields' names before their number
    QTest::addColumn<QString>("keys");  // \b is Backspace
    QTest::addColumn<int>("disabled");  // a field the test disables, from 0; -1 for none
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("focus");  // the field that has the keyboard at the end
    const QByteArray pargen("TFParGen");
    const QByteArray update("TFBootTCP");
    // Old values: 192.168.0.10, 255.255.255.0, 192.168.0.1 and, on the
    // update screen, 192.168.2.205.
    QTest::newRow("IP") << pargen << QByteArray("0") << "E_IP" << "127.0.0.1" << -1
                        << QStringList{"127", "0", "0", "1"} << 3;
    QTest::newRow("IP, dip-switch") << pargen << QByteArray("1") << "E_IP" << "127.0.0.1" << -1
                                    << QStringList{"127", "0", "0", "1"} << 3;
    QTest::newRow("subnet mask") << pargen << QByteArray("0") << "E_SM" << "255.255.0.0" << -1
                                 << QStringList{"255", "255", "0", "0"} << 3;
    QTest::newRow("gateway") << pargen << QByteArray("0") << "E_GAT" << "10.0.0.254" << -1
                             << QStringList{"10", "0", "0", "254"} << 3;
    QTest::newRow("update") << update << QByteArray("1") << "E_IP" << "127.0.0.1" << -1
                            << QStringList{"127", "0", "0", "1"} << 3;
    QTest::newRow("dot in the last field") << pargen << QByteArray("0") << "E_IP" << "10.1.2.3.4" << -1
                                           << QStringList{"10", "1", "2", "34"} << 3;
    QTest::newRow("update, dot in the last field") << update << QByteArray("1") << "E_IP" << "10.1.2.3.4" << -1
                                                   << QStringList{"10", "1", "2", "34"} << 3;
    // Backspace clears the selected "192", "." moves on to the second byte with "168" selected,
    // and "5" replaces it; the keyboard stays in field 1.
    QTest::newRow("emptied by Backspace") << pargen << QByteArray("0") << "E_IP" << "\b.5" << -1
                                          << QStringList{"", "5", "0", "10"} << 1;
    QTest::newRow("update, emptied by Backspace") << update << QByteArray("1") << "E_IP" << "\b.5" << -1
                                                  << QStringList{"", "5", "2", "205"} << 1;
    QTest::newRow("a byte left as it was") << pargen << QByteArray("0") << "E_SM" << "..0" << -1
                                           << QStringList{"255", "255", "0", "0"} << 2;
    // With field 2 disabled the "." after "1" does not move on and is dropped, so "2" and "3" join
    // field 1 as "123"; field 2 keeps its old "0".
    QTest::newRow("disabled field") << pargen << QByteArray("0") << "E_GAT" << "10.1.2.3" << 2
                                    << QStringList{"10", "123", "0", "1"} << 1;
    QTest::newRow("update, disabled field") << update << QByteArray("1") << "E_IP" << "10.1.2.3" << 2
                                            << QStringList{"10", "123", "2", "205"} << 1;
  }

  void addressesTypedOverOldOnesReplaceThem() {
    QFETCH(QByteArray, screen);
    QFETCH(QByteArray, device_type);
    QFETCH(QString, row);
    QFETCH(QString, keys);
    QFETCH(int, disabled);
    QFETCH(QStringList, expected);
    QFETCH(int, focus);
    test::UpdateFixture f(device_type);
    CommSettings settings;
    settings.Device_Type = device_type.toInt();
    // The project file is written from default settings with only the row's device type changed.
    f.write(QStringLiteral("PROJECTS/Plant1/ParGen.xml"), QByteArray::fromStdString(ParGen_Document(settings)));
    f.start();
    const auto act = [&](QDialog* dialog) {
      wait_active(dialog);
      const QList<QLineEdit*> fields =
          address_row(dialog, row, screen == "TFParGen" ? QStringLiteral("_Modbus_TCP_Master") : QString());
      // Disabling happens before focus enters the row, so the "." handling meets a field already
      // disabled.
      if (disabled >= 0) fields[disabled]->setEnabled(false);
      // As Tab brings the user into the row.
      fields[0]->setFocus(Qt::TabFocusReason);
      type(keys);
      QCOMPARE(texts(fields), expected);
      QCOMPARE(QApplication::focusWidget(), fields[focus]);
    };
    if (screen == "TFParGen") {
      f.open("Btn_Prm_Gen", "TFParGen", act);
    } else {
      f.open_update("TFBootTCP", act);
    }
  }

  // The keyboard starts where typing starts, at every opening: in the first
  // field with its text selected, so that typing replaces it, or in the
  // table's first Cob-ID.
  void typingStartsInTheFirstFieldAtEveryOpening_data() {
    QTest::addColumn<QByteArray>("device_type");
    QTest::addColumn<QByteArray>("button");  // of the main window, or the update screen's name
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("communication, jumper") << QByteArray("0") << QByteArray("Btn_Prm_Gen")
                                           << QByteArray("E_IP1_Modbus_TCP_Master");
    QTest::newRow("communication, dip-switch") << QByteArray("1") << QByteArray("Btn_Prm_Gen")
                                               << QByteArray("E_IP1_Modbus_TCP_Master");
    QTest::newRow("ethernet update") << QByteArray("1") << QByteArray("TFBootTCP") << QByteArray("E_IP1");
    QTest::newRow("COB Request") << QByteArray("0") << QByteArray("Btn_COB_Request") << QByteArray("ACG_Modbus");
    QTest::newRow("COB Setting") << QByteArray("1") << QByteArray("Btn_COB_Setting") << QByteArray("ACG_Modbus");
  }

  void typingStartsInTheFirstFieldAtEveryOpening() {
    QFETCH(QByteArray, device_type);
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, field);
    test::UpdateFixture f(device_type);
    f.start();
    // The second opening checks that focus is set again at each opening, not only the first time.
    for (int opening = 1; opening <= 2; ++opening) {
      const auto act = [&](QDialog* dialog) {
        wait_active(dialog);
        QCOMPARE(focus_name(), QString::fromLatin1(field));
        if (auto* grid = qobject_cast<QTableView*>(QApplication::focusWidget())) {
          // In the grid the current cell must be the first Cob-ID, row 1 of column Col_COB, before
          // anything is typed.
          QCOMPARE(grid->currentIndex(), test::at(grid, 1, Col_COB));
          type(QStringLiteral("7"));
          // Return commits the edit, so the model holds "7" when the cell is read.
          key(Qt::Key_Return);
          QCOMPARE(test::cell(grid, 1, Col_COB), QStringLiteral("7"));
          // The cell is emptied through the model, so the second pass types into an empty cell
          // again.
          grid->model()->setData(test::at(grid, 1, Col_COB), QString(), Qt::EditRole);
        } else {
          type(QStringLiteral("7"));
          QCOMPARE(test::find<QLineEdit>(dialog, field.constData())->text(), QStringLiteral("7"));
        }
        // Left elsewhere, the keyboard does not stay there for the next opening.
        test::find(dialog, "Btn_Cancel")->setFocus(Qt::TabFocusReason);
        // Rejecting closes the dialog; the loop then opens it a second time.
        dialog->done(QDialog::Rejected);
      };
      if (button.startsWith("TF")) {
        f.open_update(button.constData(), act);
      } else {
        f.open(button.constData(), nullptr, act);
      }
    }
  }

  // A row is typed from its Cob-ID to its Mnemonic with the keyboard alone:
  // Tab goes on from a drop-down cell, however its entry was chosen, as it
  // does from a text cell, and from a check box reached by Tab.
  void aWholeRowIsTypedWithTheKeyboardAlone_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("device_type");
    QTest::addColumn<int>("how");
    const struct {
      const char* name;
      Choice how;
    } ways[] = {{"End key", Choice::End_Key},
                {"open list, Enter", Choice::Open_List_Enter},
                {"open list, Tab", Choice::Open_List_Tab},
                {"mouse", Choice::Mouse}};
    for (const char* step : {"Btn_COB_Request", "Btn_COB_Setting"}) {
      for (const int device_type : {Device_Type_Jumper, Device_Type_Dip_Switch}) {
        for (const auto& way : ways) {
          // Two screens, two device types and four ways give sixteen rows.
          QTest::addRow("%s, type %d, %s", step, device_type, way.name)
              << QByteArray(step) << device_type << static_cast<int>(way.how);
        }
      }
    }
  }

  void aWholeRowIsTypedWithTheKeyboardAlone() {
    QFETCH(QByteArray, step);
    QFETCH(int, device_type);
    QFETCH(int, how);
    test::Fixture f(device_type);
    f.open(step.constData(), [&](QDialog*, QTableView* grid) {
      // On opening the grid itself holds the keyboard, ready for the first cell.
      QCOMPARE(QApplication::focusWidget(), grid);
      QStringList expected;
      QStringList columns;
      for (int col = Col_COB; col <= Col_Mnemonic; ++col) {
        // Hidden columns are skipped, as Tab skips them, and are left out of both `columns` and
        // `expected`.
        if (grid->isColumnHidden(col)) continue;
        columns.append(QString::number(col));
        // Before each column the current cell must be that column of row 1, which proves the
        // previous Tab moved exactly one visible cell.
        QCOMPARE(grid->currentIndex(), test::at(grid, 1, col));
        if (col == Col_CAN_Type || col == Col_Type) {
          choose_last(static_cast<Choice>(how));
          // Open_List_Tab already moved on with its own Tab; every other way needs one here.
          if (static_cast<Choice>(how) != Choice::Open_List_Tab) key(Qt::Key_Tab);
          // The last entry is CAN_Type_29_Bits in the CAN type column, and in the type column
          // "Input Register" on the request screen but "Holding Register" on the setting screen.
          expected.append(col == Col_CAN_Type ? QString::fromLatin1(CAN_Type_29_Bits)
                                              : (step == "Btn_COB_Request" ? QStringLiteral("Input Register")
                                                                           : QStringLiteral("Holding Register")));
        } else if (col == Col_Swap) {
          // Space toggles the check box, which then reads "Y".
          key(Qt::Key_Space);
          key(Qt::Key_Tab);
          expected.append(QStringLiteral("Y"));
        } else {
          type(typed_value(col));
          key(Qt::Key_Tab);
          expected.append(typed_value(col));
        }
      }
      // After the last column, on to the next row's first cell.
      const int first = device_type == Device_Type_Jumper ? Col_COB : Col_Enable;
      QCOMPARE(grid->currentIndex(), test::at(grid, 2, first));
      // Escape drops any editor opened on the next row, so row 1 is read as committed.
      key(Qt::Key_Escape);
      QStringList typed;
      // Column numbers were kept as strings and are turned back into numbers to read the cells.
      for (const QString& col : columns) typed.append(test::cell(grid, 1, col.toInt()));
      QCOMPARE(typed, expected);
    });
  }

  // Shift+Tab goes back from a drop-down cell after a choice, and Tab goes
  // on from a list left as it was; at the table's first cell Tab leaves the
  // grid again for the buttons.
  void shiftTabGoesBackAfterAChoice_data() { tables_and_devices(); }

  void shiftTabGoesBackAfterAChoice() {
    QFETCH(QByteArray, step);
    QFETCH(int, device_type);
    test::Fixture f(device_type);
    f.open(step.constData(), [&](QDialog* dialog, QTableView* grid) {
      test::select(grid, 1, Col_Type);
      grid->setFocus(Qt::OtherFocusReason);
      // F2 opens the editor on the selected Col_Type cell, giving the focused drop-down that
      // `choose_last` needs.
      key(Qt::Key_F2);
      choose_last(Choice::End_Key);
      const QString chosen = test::cell(grid, 1, Col_Type);
      QVERIFY(!chosen.isEmpty());
      // Shift+Tab from the type cell must land on Col_ID_Modbus, the visible column before it.
      key(Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(grid->currentIndex(), test::at(grid, 1, Col_ID_Modbus));
      type(QStringLiteral("9"));
      key(Qt::Key_Tab);
      QCOMPARE(grid->currentIndex(), test::at(grid, 1, Col_Type));
      QVERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()) != nullptr);
      // The list is left as it was, and Tab still moves on, to Col_Address.
      key(Qt::Key_Tab);
      QCOMPARE(grid->currentIndex(), test::at(grid, 1, Col_Address));
      key(Qt::Key_Escape);
      // Both the typed "9" and the entry chosen earlier must survive the moves away from their
      // cells.
      QCOMPARE(test::cell(grid, 1, Col_ID_Modbus), QStringLiteral("9"));
      QCOMPARE(test::cell(grid, 1, Col_Type), chosen);
      // Without an edit under way, Tab leaves the grid.
      key(Qt::Key_Tab);
      // Focus must be neither the grid nor inside it, yet still inside the dialog.
      QVERIFY2(!grid->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != grid,
               qPrintable(focus_name()));
      QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    });
  }

  void theHomePageLinksOpenWithEnterOrSpace() {
    test::UpdateFixture f;
    f.start();
    auto* link = test::find(f.window.get(), "L_Norvane");
    // The link must take Tab focus, or the keys below could not reach it from the keyboard.
    QCOMPARE(link->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    press(link, Qt::Key_Return);
    press(link, Qt::Key_Space);
    // A is sent to show that other keys do not open the link: Return and Space give two opened
    // addresses.
    press(link, Qt::Key_A);
    QCOMPARE(f.fakes.browser.urls.size(), 2);
    f.open("Btn_Info", nullptr, [&](QDialog* about) {
      // Enter and Space on the About label open two more addresses, and Space on OK closes the
      // dialog.
      press(test::find(about, "Label4"), Qt::Key_Enter);
      press(test::find(about, "Label4"), Qt::Key_Space);
      press(test::find(about, "Btn_OK"), Qt::Key_Space);
      QVERIFY(!about->isVisible());
    });
    // Two addresses from the home page and two from About make four.
    QCOMPARE(f.fakes.browser.urls.size(), 4);
    // Every address opened, from either window, ends with the same page path.
    for (const QString& url : f.fakes.browser.urls) QVERIFY(url.endsWith("/HOME/default.asp?frompg=SW48230"));
  }

  // The fold controls of Set Communication work from the keyboard, and the
  // focus stays where the user is.
  void groupsFoldAndUnfoldFromTheKeyboard() {
    test::UpdateFixture f;
    f.start();
    f.open("Btn_Prm_Gen", nullptr, [](QDialog* dialog) {
      auto* fold = test::find(dialog, "Btn_Collapse_CAN");
      // Space on the collapse button hides the CAN group; focus then moves to Btn_Expande_CAN
      // instead of being lost.
      press(fold, Qt::Key_Space);
      QVERIFY(!test::shown(dialog, "CB_CAN_Baud"));
      QCOMPARE(dialog->focusWidget(), test::find(dialog, "Btn_Expande_CAN"));
      // The key goes straight to the widget that has focus now, the expand button.
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
      QVERIFY(test::shown(dialog, "CB_CAN_Baud"));
      // Unfolding gives focus back to the collapse button.
      QCOMPARE(dialog->focusWidget(), fold);
    });
  }
};

// QTEST_MAIN creates the application and runs the slots; the .moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
