#include "gui/tables/request_test_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include "core/common/paths.h"
#include "core/probe/watch_record.h"
#include "gui/ui/elided_label.h"
#include "gui/ui/number_field.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {
namespace {

// How often a watch's answers reach the window: often enough to follow a
// value, seldom enough that 512 rows at their fastest cost little.
constexpr int Tick_Ms = 100;
constexpr int Longest_Write_Interval_Ms = 3'600'000;

}  // namespace

struct RequestTestPanel::Run {
  unsigned number = 0;
  // A stop cannot be taken back, so each run has its own.
  std::unique_ptr<ProbeStop> stop;
  std::thread thread;
};

// What the watch's thread and the window share. The record is handed over
// through a slot of its own: the thread writes a line under its lock, so the
// window can put a record in or take it out between two answers, and close
// it at once, without waiting for the next answer of a slow server.
struct RequestTestPanel::Answers {
  std::mutex mutex;
  std::vector<WatchAnswer> queued;
  struct RecordFailure {
    Failure failure;
    std::filesystem::path file;
    unsigned record = 0;
  };
  std::optional<RecordFailure> record_failure;

  // The record and the requests the window ended, under one lock, so that
  // no answer of an ended request follows the line that ends it, nor
  // reaches the window.
  std::mutex record_mutex;
  std::unique_ptr<WatchRecord> record;
  unsigned record_number = 0;  // of the record in the slot, counted from 1
  std::shared_ptr<WatchRetired> retired;

  // Writes `answer` to the record, and sets `failed` at the record's first
  // failure; false for an answer of an ended request, which is dropped.
  bool write(const WatchAnswer& answer, std::optional<RecordFailure>& failed) {
    const std::lock_guard lock(record_mutex);
    if (retired && retired->retired(answer.index)) return false;
    if (!record) return true;
    record->write(answer);
    if (!record->good()) failed = fail();
    return true;
  }
  // Ends the request at `index`, with a line of the record that says why;
  // the record's failure, if this was the first.
  std::optional<RecordFailure> end(std::size_t index, WatchRowEnd end) {
    const std::lock_guard lock(record_mutex);
    if (!retired || retired->retired(index)) return std::nullopt;
    retired->retire(index);
    if (!record) return std::nullopt;
    record->write_end(index, std::chrono::system_clock::now(), end);
    return record->good() ? std::nullopt : std::optional<RecordFailure>(fail());
  }
  // The record in the slot swapped for `next`.
  std::unique_ptr<WatchRecord> swap_record(std::unique_ptr<WatchRecord> next) {
    const std::lock_guard lock(record_mutex);
    std::swap(record, next);
    if (record) ++record_number;
    return next;
  }

 private:
  // The record that failed leaves the slot; the watch goes on.
  RecordFailure fail() {
    RecordFailure failed{*record->failure(), record->target(), record_number};
    record.reset();
    return failed;
  }
};

RequestTestPanel::RequestTestPanel(QWidget* parent, Prober& prober, Hooks hooks)
    : QWidget(parent),
      prober_(prober),
      hooks_(std::move(hooks)),
      Btn_Test(make_named<QPushButton>(this, "Btn_Test")),
      Btn_Watch(make_named<QPushButton>(this, "Btn_Watch")),
      Btn_Record(make_named<QPushButton>(this, "Btn_Record")),
      L_Record_File(make_named<ElidedLabel>(this, "L_Record_File")),
      L_Write_Interval(make_named<QLabel>(this, "L_Write_Interval")),
      E_Write_Interval(new NumberField(this, static_cast<int>(Shortest_Watch_Interval_Ms), Longest_Write_Interval_Ms,
                                       static_cast<int>(Default_Write_Watch_Interval_Ms))),
      L_Test_Scope(make_named<QLabel>(this, "L_Test_Scope")),
      progress_(make_named<QProgressBar>(this, "PB_Test")),
      L_Test_Summary(make_named<ElidedLabel>(this, "L_Test_Summary")),
      Btn_Stop(make_named<QPushButton>(this, "Btn_Stop")),
      started_by_(Btn_Watch),
      tick_(new QTimer(this)) {
  for (QPushButton* button : {Btn_Test, Btn_Watch, Btn_Record, Btn_Stop}) {
    button->setAutoDefault(false);  // Enter belongs to the grid
  }
  E_Write_Interval->setObjectName(QStringLiteral("E_Write_Interval"));
  L_Write_Interval->setBuddy(E_Write_Interval);
  // The summary can be copied into a report; a long one is cut short in the
  // line rather than widening the window, and shows whole as its hint.
  L_Test_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A record's folder and name both matter; the middle of a long path least.
  L_Record_File->Set_Elide_Mode(Qt::ElideMiddle);
  L_Record_File->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // What shows while a run goes on asks the window for no more width than
  // the idle line: the progress bar takes what is left, Stop keeps its place.
  progress_->setSizePolicy(QSizePolicy::Ignored, progress_->sizePolicy().verticalPolicy());
  QSizePolicy stop_place = Btn_Stop->sizePolicy();
  stop_place.setRetainSizeWhenHidden(true);
  Btn_Stop->setSizePolicy(stop_place);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : {static_cast<QWidget*>(Btn_Test), static_cast<QWidget*>(Btn_Watch),
                          static_cast<QWidget*>(Btn_Record), static_cast<QWidget*>(L_Record_File),
                          static_cast<QWidget*>(L_Write_Interval),
                          static_cast<QWidget*>(E_Write_Interval), static_cast<QWidget*>(L_Test_Scope)}) {
    layout->addWidget(widget);
  }
  layout->setStretchFactor(L_Record_File, 1);
  layout->addWidget(progress_, 1);
  layout->addWidget(L_Test_Summary, 1);
  layout->addWidget(Btn_Stop);
  connect(Btn_Stop, &QPushButton::clicked, this, &RequestTestPanel::Stop);
  tick_->setInterval(Tick_Ms);
  connect(tick_, &QTimer::timeout, this, &RequestTestPanel::Take_Answers);
  Show_Write_Interval(false);
  Show_Idle();
}

RequestTestPanel::~RequestTestPanel() {
  for (Run& run : runs_) run.stop->request();
  for (Run& run : runs_) run.thread.join();
}

void RequestTestPanel::Set_Texts(const Texts& texts) {
  texts_ = texts;
  set_caption(Btn_Test, texts.test, texts.test_hint);
  set_caption(Btn_Watch, texts.watch, texts.watch_hint);
  Show_Recording();
  set_caption(Btn_Stop, texts.stop, texts.stop_hint);
  set_caption(L_Write_Interval, texts.write_interval, texts.write_interval_hint);
  set_hint(E_Write_Interval, texts.write_interval_hint);
  E_Write_Interval->setAccessibleName(texts.write_interval);
  progress_text_ = texts.progress;
  Show_Progress();
}

void RequestTestPanel::Show_Scope(const QString& scope) { set_caption(L_Test_Scope, scope); }

void RequestTestPanel::Show_Summary(const QString& summary) { L_Test_Summary->Set_Text(summary); }

void RequestTestPanel::Show_Write_Interval(bool shown) {
  L_Write_Interval->setVisible(shown);
  E_Write_Interval->setVisible(shown);
}

QWidget* RequestTestPanel::write_interval() const { return E_Write_Interval; }

std::uint32_t RequestTestPanel::Write_Interval_Ms() const {
  return static_cast<std::uint32_t>(E_Write_Interval->value());
}

RequestTestPanel::Run& RequestTestPanel::New_Run() {
  Stop();
  Run& run = runs_.emplace_back();
  run.number = ++run_;
  run.stop = std::make_unique<ProbeStop>();
  running_ = true;
  return run;
}

void RequestTestPanel::Start(std::vector<ProbeRequest> requests, ProbeOptions options) {
  Run& run = New_Run();
  watching_ = false;
  done_ = 0;
  total_ = static_cast<int>(requests.size());
  progress_->setRange(0, total_);
  Show_Running();
  Show_Progress();
  const unsigned number = run.number;
  ProbeStop* stop = run.stop.get();
  // The posted calls reach this panel only while it lives: the destructor
  // joins the threads before the panel goes, and Qt drops calls queued for
  // an object that is gone.
  run.thread = std::thread([this, number, stop, options, requests = std::move(requests)] {
    prober_.run(requests, options, *stop, [this, number](const ProbeResult& result) {
      QMetaObject::invokeMethod(
          this, [this, number, result] { Result_Arrived(number, result); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this, [this, number] { Finished(number); }, Qt::QueuedConnection);
  });
}

void RequestTestPanel::Start_Watch(std::vector<WatchedRequest> requests, WatchOptions options,
                                   std::unique_ptr<WatchRecord> record) {
  Run& run = New_Run();
  watching_ = true;
  answers_ = std::make_shared<Answers>();
  answers_->retired = std::make_shared<WatchRetired>(requests.size());
  options.retired = answers_->retired;
  Show_Running();
  if (record) Start_Record(std::move(record));
  tick_->start();
  const unsigned number = run.number;
  ProbeStop* stop = run.stop.get();
  // The record is written on the watch's thread, so that it keeps every
  // answer however busy the window is.
  run.thread = std::thread([this, number, stop, options, answers = answers_, requests = std::move(requests)] {
    prober_.watch(requests, options, *stop, [&answers](const WatchAnswer& answer) {
      std::optional<Answers::RecordFailure> failure;
      if (!answers->write(answer, failure)) return;
      const std::lock_guard lock(answers->mutex);
      if (failure && !answers->record_failure) answers->record_failure = std::move(failure);
      answers->queued.push_back(answer);
    });
    answers->swap_record(nullptr);  // closed before the window hears of the end
    QMetaObject::invokeMethod(
        this, [this, number] { Finished(number); }, Qt::QueuedConnection);
  });
}

void RequestTestPanel::Start_Record(std::unique_ptr<WatchRecord> record) {
  if (!Watching() || !record) return;
  record_file_ = record->target();
  // A record swapped out is closed here, not on the watch's thread.
  answers_->swap_record(std::move(record));
  recording_ = true;
  Show_Recording();
}

std::optional<Failure> RequestTestPanel::Stop_Record() {
  if (!recording_) return std::nullopt;
  recording_ = false;
  Show_Recording();
  if (!answers_) return std::nullopt;
  std::unique_ptr<WatchRecord> record = answers_->swap_record(nullptr);
  // One that failed has left the slot already; its failure comes at the
  // next tick.
  return record ? record->close() : std::nullopt;
}

// The line that ends the request is written here, on the window's thread,
// at once: a request ended may not be due again for a long while.
void RequestTestPanel::End_Request(std::size_t index, WatchRowEnd end) {
  if (!Watching() || !answers_) return;
  std::optional<Answers::RecordFailure> failure = answers_->end(index, end);
  // Said, and the recording ended, at the next tick, as a failed answer's line.
  if (!failure) return;
  const std::lock_guard lock(answers_->mutex);
  if (!answers_->record_failure) answers_->record_failure = std::move(failure);
}

// The thread may wait on a server for a while yet; the window must not.
void RequestTestPanel::Stop() {
  if (!running_) return;
  // The record is whole at once, whatever the thread still waits for; a
  // failure the thread met since the last tick is still told.
  std::optional<Failure> closed = Stop_Record();
  std::filesystem::path closed_file = record_file_;
  if (answers_) {
    const std::lock_guard lock(answers_->mutex);
    if (answers_->record_failure && !closed) {
      closed = answers_->record_failure->failure;
      closed_file = answers_->record_failure->file;
    }
  }
  running_ = false;
  tick_->stop();
  answers_.reset();
  for (Run& run : runs_) {
    if (run.number == run_) run.stop->request();
  }
  Show_Idle();
  if (hooks_.ended) hooks_.ended();
  if (closed && hooks_.record_failed) hooks_.record_failed(*closed, closed_file);
}

void RequestTestPanel::Result_Arrived(unsigned run, const ProbeResult& result) {
  if (run != run_ || !running_) return;
  ++done_;
  Show_Progress();
  if (hooks_.result) hooks_.result(result);
}

void RequestTestPanel::Take_Answers() {
  if (!answers_) return;
  std::vector<WatchAnswer> taken;
  std::optional<Answers::RecordFailure> record_failure;
  {
    const std::lock_guard lock(answers_->mutex);
    taken.swap(answers_->queued);
    record_failure.swap(answers_->record_failure);
  }
  if (hooks_.answers) hooks_.answers(taken);
  if (!record_failure) return;
  // A record started since then goes on; the one that failed has ended.
  if (answers_ && record_failure->record == answers_->record_number) {
    recording_ = false;
    Show_Recording();
  }
  if (hooks_.record_failed) hooks_.record_failed(record_failure->failure, record_failure->file);
}

void RequestTestPanel::Finished(unsigned number) {
  const auto run = std::find_if(runs_.begin(), runs_.end(), [number](const Run& r) { return r.number == number; });
  if (run == runs_.end()) return;
  run->thread.join();  // its last step was posting this call
  runs_.erase(run);
  if (number != run_ || !running_) return;
  // What the watch answered last, and a failed record, still count.
  Take_Answers();
  if (!running_) return;
  running_ = false;
  recording_ = false;
  tick_->stop();
  answers_.reset();
  Show_Idle();
  if (hooks_.ended) hooks_.ended();
}

// Stop hands the keyboard back to the button that started the run, never on
// to OK, where the next Space would save and close the screen.
void RequestTestPanel::Show_Idle() {
  for (QPushButton* button : {Btn_Test, Btn_Watch, Btn_Record}) button->setEnabled(true);
  E_Write_Interval->setEnabled(true);
  Show_Recording();
  if (Btn_Stop->hasFocus()) started_by_->setFocus(Qt::OtherFocusReason);
  Btn_Stop->setVisible(false);
  progress_->setVisible(false);
  L_Test_Summary->setVisible(true);
}

// A start button that had the keyboard gives it to Stop before it goes grey;
// left to itself, the focus would move on to OK.
void RequestTestPanel::Show_Running() {
  started_by_ = watching_ ? Btn_Watch : Btn_Test;
  Btn_Stop->setVisible(true);
  for (QPushButton* button : {Btn_Test, Btn_Watch, Btn_Record}) {
    if (!button->hasFocus()) continue;
    started_by_ = button;
    Btn_Stop->setFocus(Qt::OtherFocusReason);
  }
  if (E_Write_Interval->hasFocus()) Btn_Stop->setFocus(Qt::OtherFocusReason);
  for (QPushButton* button : {Btn_Test, Btn_Watch}) button->setEnabled(false);
  // A watch can start and end a record as it goes on.
  Btn_Record->setEnabled(watching_);
  E_Write_Interval->setEnabled(false);
  Show_Recording();
  progress_->setVisible(!watching_);
  // A watch tells how it goes in its summary.
  L_Test_Summary->setVisible(watching_);
  if (!watching_) L_Test_Summary->clear();
}

void RequestTestPanel::Show_Progress() {
  progress_->setValue(done_);
  // A language file may leave a number out, which arg() would warn about.
  progress_->setFormat(QString(progress_text_)
                           .replace(QLatin1String("%1"), QString::number(done_))
                           .replace(QLatin1String("%2"), QString::number(total_)));
}

// Record reads Stop recording while it records; the line beside it says
// where to.
void RequestTestPanel::Show_Recording() {
  if (recording_) {
    set_caption(Btn_Record, texts_.record_stop, texts_.record_stop_hint);
  } else {
    set_caption(Btn_Record, texts_.record, Watching() ? texts_.record_now_hint : texts_.record_hint);
  }
  L_Record_File->setVisible(recording_);
  if (!recording_) return;
  const QString path = to_qstring(path_to_utf8(record_file_));
  L_Record_File->Set_Text(QString(texts_.recording).replace(QLatin1String("%1"), path));
  L_Record_File->setToolTip(path);
}

}  // namespace sw48230
