/*
 * A two-page modal screen for a serial update. Page 1 picks a serial port; page 2 holds the update
 * options and the Update button. Show_Page shows only one page at a time. Open stores the folders,
 * and Screen::Open then calls FormShow, which rescans the ports and returns to page 1. Next moves
 * on only when a port is chosen. Update checks the files, asks for a review when the configuration
 * is written, builds the command-line arguments for the chosen port and runs the updater. ports_
 * and CB_Com are filled together, so a row of the list is an index into ports_.
 */
#include "gui/update/tf_boot_ser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/paths.h"
#include "core/update/update_messages.h"
#include "gui/ui/icons.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"
#include "gui/update/run_updater.h"
#include "platform/serial_ports.h"

namespace sw48230 {
TFBootSer::TFBootSer(const Context& context, QWidget* parent)
    : Screen(context, parent),
      Page_Port(make_named<QWidget>(this, "Page_Port")),
      CB_Com(make_named<QComboBox>(Page_Port, "CB_Com")),
      Btn_COM_List(make_named<QPushButton>(Page_Port, "Btn_COM_List")),
      Btn_Cancel(make_named<QPushButton>(Page_Port, "Btn_Cancel")),
      Btn_Next(make_named<QPushButton>(Page_Port, "Btn_Next")),
      options_(this) {
  setObjectName("TFBootSer");

  auto* port_layout = new QVBoxLayout(Page_Port);
  port_layout->setContentsMargins(0, 0, 0, 0);
  // Each step label gets a name counted from 1: L_Steps1, L_Steps2 and so on.
  for (std::size_t i = 0; i < L_Steps.size(); ++i) {
    const std::string name = "L_Steps" + std::to_string(i + 1);
    L_Steps[i] = make_named<QLabel>(Page_Port, name.c_str());
    port_layout->addWidget(L_Steps[i]);
  }
  // The first step is drawn bold, as the page's heading.
  QFont heading = L_Steps[0]->font();
  heading.setBold(true);
  L_Steps[0]->setFont(heading);
  // The fourth step's label is the port list's buddy, so a mnemonic in its caption moves focus to
  // the list.
  L_Steps[3]->setBuddy(CB_Com);

  // The list is not editable: only a port from the last scan can be chosen, which keeps its index
  // valid for ports_.
  CB_Com->setEditable(false);
  CB_Com->setMinimumWidth(160);
  Btn_COM_List->setIcon(program_icon(IconKind::Refresh, 20));
  auto* port_row = new QHBoxLayout;
  port_row->addWidget(CB_Com);
  port_row->addWidget(Btn_COM_List);
  port_row->addStretch();
  port_layout->addLayout(port_row);
  port_layout->addLayout(button_row({Btn_Cancel, Btn_Next}));
  Btn_Next->setDefault(true);

  body()->addWidget(Page_Port);
  body()->addWidget(options_.page);
  // The window follows the page that is shown.
  body()->setSizeConstraint(QLayout::SetFixedSize);

  connect(Btn_COM_List, &QPushButton::clicked, this, &TFBootSer::update_ComPort);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootSer::reject);
  connect(Btn_Next, &QPushButton::clicked, this, &TFBootSer::Btn_NextClick);
  connect(options_.Btn_Update, &QPushButton::clicked, this, &TFBootSer::Btn_UpdateClick);

  // Page 2 stays hidden until Next accepts a port.
  Show_Page(1);
  Set_Lang();
}

void TFBootSer::Set_Lang() {
  setWindowTitle(text(Msg_Boot_Ser_Title));
  set_caption(L_SW_Desc, text(Msg_Boot_Ser_Description));
  for (std::size_t i = 0; i < L_Steps.size(); ++i)
    set_caption(L_Steps[i], text(Msg_Boot_Ser_First_Step + static_cast<int>(i)));
  set_hint(Btn_COM_List, text(Msg_Boot_Ser_Refresh_Hint));
  set_hint(CB_Com, text(Msg_Boot_Ser_Port_Hint));
  set_caption(options_.L_Options, text(Msg_Boot_Ser_Options));
  set_caption(options_.CB_Firmware, text(Msg_Boot_Ser_Firmware), text(Msg_Boot_Ser_Firmware_Hint));
  set_caption(options_.CB_Read_Firm, text(Msg_Boot_Ser_Read_Firmware), text(Msg_Boot_Ser_Read_Firmware_Hint));
  set_caption(options_.CB_Conf, text(Msg_Boot_Ser_Configuration), text(Msg_Boot_Ser_Configuration_Hint));
  set_caption(options_.CB_Read_Conf, text(Msg_Boot_Ser_Read_Configuration), text(Msg_Boot_Ser_Read_Configuration_Hint));
  set_caption(Btn_Cancel, text(Msg_Boot_Ser_Cancel), text(Msg_Boot_Ser_Cancel_Hint));
  set_caption(Btn_Next, text(Msg_Boot_Ser_Next), text(Msg_Boot_Ser_Next_Hint));
  set_caption(options_.Btn_Update, text(Msg_Boot_Ser_Update), text(Msg_Boot_Ser_Update_Hint));
}

// The check boxes are left as the user set them at the last opening.
int TFBootSer::Open(const UpdaterFolders& folders) {
  // Stored before Screen::Open runs FormShow and exec, so an update uses the folders of this
  // opening.
  folders_ = folders;
  return Screen::Open();
}

void TFBootSer::FormShow() {
  // The ports are rescanned at every opening, so a port added while the screen was closed is
  // listed.
  update_ComPort();
  Show_Page(1);
}

void TFBootSer::update_ComPort() {
  ports_ = context_.services.serial_ports.EnumPorts();
  CB_Com->clear();
  for (const SerialPort& port : ports_) CB_Com->addItem(to_qstring(port.name));
  // With no ports, nothing is selected; Next then refuses because the list's text is empty.
  CB_Com->setCurrentIndex(ports_.empty() ? -1 : 0);
}

void TFBootSer::Show_Page(int page) {
  Page_Port->setVisible(page == 1);
  options_.page->setVisible(page == 2);
}

void TFBootSer::Btn_NextClick() {
  // Empty text means no port is selected, as after a scan that found none.
  if (CB_Com->currentText().isEmpty()) {
    context_.services.boxes.error(this, text(Msg_Select_Port));
    return;
  }
  Show_Page(2);
  // Focus goes to Update, the only action on the page now shown.
  options_.Btn_Update->setFocus();
}

// The screen stays on this page afterwards, so the update can be run again.
void TFBootSer::Btn_UpdateClick() {
  const int selected = CB_Com->currentIndex();
  // Guards the lookup in ports_ below: -1, or any row with no matching port, does nothing.
  if (selected < 0 || static_cast<std::size_t>(selected) >= ports_.size()) return;
  const UpdateChoices choices = options_.choices();
  // The updater is taken from program_dir and the firmware from master_dir. Both are checked
  // before any review or hand-over.
  if (!Update_Files_Present(context_, this, Serial_Updater_Path(folders_.program_dir),
                            Serial_Firmware_Path(folders_.master_dir), choices)) {
    return;
  }
  // Only an update that writes the configuration hands the image over.
  std::optional<Handover> handover;
  if (choices.Conf) {
    // The serial update reviews the image of kind Bank.
    handover = Review_Handover(context_, this, folders_.project_dir, ImageKind::Bank);
    if (!handover) return;
  }
  // The arguments carry the port's device, not the name shown in the list.
  const std::string arguments = Serial_Update_Arguments(ports_[static_cast<std::size_t>(selected)].device, choices,
                                                        folders_.master_dir, folders_.project_dir);
  // The arguments are passed to the updater as its single parameter string.
  Run_Updater(context_, this, Serial_Updater_Path(folders_.program_dir), to_qstring(arguments), folders_.project_dir,
              handover);
}

}  // namespace sw48230
