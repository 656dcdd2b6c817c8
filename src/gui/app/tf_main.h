#pragma once

#include <QWidget>
#include <filesystem>
#include <optional>

#include "core/app/app_state.h"
#include "core/common/failure.h"
#include "core/i18n/message_table.h"
#include "core/image/image_build.h"
#include "gui/i18n/qt_translation.h"
#include "gui/ui/context.h"

class QLabel;
class QPushButton;
class QTimer;

namespace sw48230 {

class RequestScreen;
class TFAbout;
struct TableKind;
class TFNew_Project;
class TFOpenConf;
class TFHistory;
class TFParGen;
class TFCOBRequest;
class TFCOBSetting;
class TFSoftOptions;
class TFBootTCP;
class TFBootSer;

// The main window: owns the application state and the message table,
// makes each screen when it is first opened and keeps it for the rest of the
// run, and leads the user through the five steps.
class TFMain final : public QWidget {
  Q_OBJECT
 public:
  TFMain(const Services& services, const std::filesystem::path& program_dir);

  const AppState& state() const { return state_; }

  // Re-captions the main window, every screen made so far, and Qt's own
  // dialogs, after the language changed to `language`; a screen made later
  // takes the language in force when it is made.
  void Change_Language(const std::string& language);

  // The last part of Update Device, once the image is written: the Ethernet
  // update for a bank2.bin image (dip-switch hardware), else the serial update.
  void Show_Update_Screen(ImageKind built);

  // Ends the program as the close box does: open dialogs and message boxes
  // are dropped without asking and the settings saved. Used for SIGINT and
  // SIGTERM.
  void Terminate();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Update_Device();
  void Open_Settings();
  void Open_Table(RequestScreen& screen, const TableKind& kind);
  void FormCreate(const std::filesystem::path& program_dir);
  // Each screen, made at its first use: a start shows the main window only.
  TFNew_Project& New_Project_Screen();
  TFOpenConf& Open_Conf_Screen();
  TFAbout& About_Screen();
  TFSoftOptions& Soft_Options_Screen();
  TFBootTCP& Boot_TCP_Screen();
  TFBootSer& Boot_Ser_Screen();
  TFHistory& History_Screen();
  TFParGen& ParGen_Screen();
  TFCOBRequest& COB_Request_Screen();
  TFCOBSetting& COB_Setting_Screen();
  void Set_Lang();
  void Show_Project_Labels();
  void Btn_COB_RequestClick();
  void Create_New_Project();
  void Open_Project();
  std::optional<Failure> Save_Setting();
  void Set_Update_Timer();
  void Timer_UpdateTimer();
  void L_NorvaneClick();

  AppState state_;
  MessageTable messages_;
  // The two image buffers live for the whole run: a build overwrites only
  // the buffer of its own kind, and a buffer is written only into the
  // project it was built for.
  ImageBuffers image_buffers_;
  Context context_;
  QtTranslation qt_translation_;

  QLabel* L_SW_Code;
  QLabel* L_SW_Desc;
  QPushButton* Btn_Info;
  QPushButton* Btn_Opz;
  QPushButton* Btn_Close;
  QLabel* LL_Update;
  QLabel* L_Begin;
  QLabel* L_Name_Conf;
  QLabel* L_Name_Conf_L2;
  QLabel* L_Step[9];  // 1..8 used; 6..8 stay hidden
  QPushButton* Btn_New;
  QPushButton* Btn_Open;
  QPushButton* Btn_Prm_Gen;
  QPushButton* Btn_COB_Request;
  QPushButton* Btn_COB_Setting;
  QPushButton* Btn_CreateBin;
  QPushButton* Btn_History;
  QLabel* L_Norvane;
  QTimer* Timer_Update;

  // Null until first opened.
  TFNew_Project* FNew_Project = nullptr;
  TFOpenConf* FOpenConf = nullptr;
  TFAbout* FAbout = nullptr;
  TFParGen* FParGen = nullptr;
  TFCOBRequest* FCOBRequest = nullptr;
  TFCOBSetting* FCOBSetting = nullptr;
  TFSoftOptions* FSoftOptions = nullptr;
  TFBootTCP* FBootTCP = nullptr;
  TFBootSer* FBootSer = nullptr;
  TFHistory* FHistory = nullptr;
};

}  // namespace sw48230
