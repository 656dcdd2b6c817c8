#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "core/probe/prober.h"
#include "core/probe/watch_record.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace sw48230 {

class ElidedLabel;
class NumberField;
class WatchRecord;

// The Test, Watch and Record buttons of a request screen and what shows a
// run under way: a progress bar (Test) and a Stop button; beside the buttons
// what Test or Watch will send, and how the run went. The requests are sent
// on a thread of their own, so the screen keeps painting and stays usable.
// A test's results are handed to the screen on its own thread one by one as
// they come; a watch's answers in batches, a few times a second, so that a
// watch of 512 rows does not flood the window.
class RequestTestPanel final : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void(const ProbeResult&)> result;
    // A batch of a watch's answers, in order; also empty, at each tick of a
    // watch, so that what the screen marks for a moment can fade.
    std::function<void(const std::vector<WatchAnswer>&)> answers;
    // A run ended, by itself or by Stop.
    std::function<void()> ended;
    // A record could not be written, for the failure's reason: the
    // recording has ended, the watch goes on. `file` is the record's.
    std::function<void(const Failure&, const std::filesystem::path& file)> record_failed;
  };

  struct Texts {
    QString test, test_hint, watch, watch_hint, record, record_hint, stop, stop_hint;
    // Record during a watch, and while it records; %1 is the record's path.
    QString record_now_hint, record_stop, record_stop_hint, recording;
    QString progress;  // %1 rows tested of %2
    QString write_interval, write_interval_hint;
  };

  RequestTestPanel(QWidget* parent, Prober& prober, Hooks hooks);
  // Stops what still runs and waits for the threads, which a stop ends at
  // once.
  ~RequestTestPanel() override;

  QPushButton* test_button() const { return Btn_Test; }
  QPushButton* watch_button() const { return Btn_Watch; }
  QPushButton* record_button() const { return Btn_Record; }
  QPushButton* stop_button() const { return Btn_Stop; }
  QWidget* write_interval() const;
  // How often a watch reads back a write row.
  std::uint32_t Write_Interval_Ms() const;

  void Set_Texts(const Texts& texts);
  // What Test would test now; how the last run went.
  void Show_Scope(const QString& scope);
  void Show_Summary(const QString& summary);
  // The interval of the write rows shows only for a table of them.
  void Show_Write_Interval(bool shown);

  void Start(std::vector<ProbeRequest> requests, ProbeOptions options);
  // A watch until Stop; each answer is also written to `record` when given.
  void Start_Watch(std::vector<WatchedRequest> requests, WatchOptions options, std::unique_ptr<WatchRecord> record);
  // Ends the run at once: its thread is told to stop and left to finish on
  // its own, and nothing it still reports is shown; a record is closed.
  // Nothing when none runs.
  void Stop();
  bool Running() const { return running_; }
  bool Watching() const { return running_ && watching_; }
  // The watch under way writes its answers to `record` from its next one
  // on, in place of a record it wrote so far (which is closed).
  void Start_Record(std::unique_ptr<WatchRecord> record);
  // Closes the record at once; the watch goes on. The first failure of its
  // writing, its closing included.
  std::optional<Failure> Stop_Record();
  bool Recording() const { return recording_; }
  // Stops sending the watch's request at `index` (in the order Start_Watch
  // took them) and drops its answers still to come; the record, if any,
  // says why in a line of its own. Once per request; nothing when no watch
  // runs.
  void End_Request(std::size_t index, WatchRowEnd end);

 private:
  struct Run;
  struct Answers;

  Run& New_Run();
  void Result_Arrived(unsigned run, const ProbeResult& result);
  void Take_Answers();
  void Finished(unsigned run);
  void Show_Idle();
  void Show_Running();
  void Show_Progress();
  void Show_Recording();

  Prober& prober_;
  Hooks hooks_;
  QPushButton* Btn_Test;
  QPushButton* Btn_Watch;
  QPushButton* Btn_Record;
  ElidedLabel* L_Record_File;
  QLabel* L_Write_Interval;
  NumberField* E_Write_Interval;
  QLabel* L_Test_Scope;
  QProgressBar* progress_;
  ElidedLabel* L_Test_Summary;
  QPushButton* Btn_Stop;
  // Where the keyboard goes back when a run ends while Stop has it.
  QPushButton* started_by_;
  QTimer* tick_;
  QString progress_text_;
  int done_ = 0;
  int total_ = 0;
  // Results still queued from an earlier run are told apart by its number.
  unsigned run_ = 0;
  bool running_ = false;
  bool watching_ = false;
  bool recording_ = false;
  std::filesystem::path record_file_;  // of the record started last
  Texts texts_;
  // The answers of the watch under way, taken from its thread at each tick.
  std::shared_ptr<Answers> answers_;
  // The run under way and those stopped whose threads have not ended yet.
  std::list<Run> runs_;
};

}  // namespace sw48230
