// Opening the read requests screen on a project with 512 read requests, as
// the main window opens it: the project read, the screen opened on it, shown
// until its first paint, and cancelled.
//
// BM_First_Opening builds the screen first, as the first click of a run
//   does now that screens are made when first opened.
// BM_First_Opening_Of_A_Built_Screen opens a screen built beforehand for
//   the first time: the first click when all screens were made at start
//   (its window, too, is made and laid out at its first showing).
// BM_Later_Opening reopens a screen that was opened before: every later
//   click.
//
// Runs on Qt's offscreen platform unless a display is given (Xvfb).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "core/commsettings/comm_settings.h"
#include "core/i18n/message_table.h"
#include "core/project/project.h"
#include "core/tables/request_file.h"
#include "full_table.h"
#include "gui/fakes.h"
#include "gui/tables/tf_request_screen.h"

namespace sw48230 {
namespace {

// A dip-switch project whose read table holds 512 rows; removed at exit.
class BenchProject {
 public:
  BenchProject() {
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() / ("sw48230-bench-" + std::to_string(seed()));
    dir_ = root_ / "Plant1";
    std::filesystem::create_directories(dir_);
    CommSettings settings;
    settings.Device_Type = Device_Type_Dip_Switch;
    std::ofstream(dir_ / "ParGen.xml") << ParGen_Document(settings);
    written_ = !Save_Requests(Read_Requests(), dir_ / "var.xml", bench::full_table());
  }
  ~BenchProject() { std::filesystem::remove_all(root_); }
  BenchProject(const BenchProject&) = delete;
  BenchProject& operator=(const BenchProject&) = delete;

  bool written() const { return written_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path dir_;
  bool written_ = false;
};

// Cancels the screen once it has painted itself.
class CloseWhenPainted final : public QObject {
 public:
  explicit CloseWhenPainted(QDialog& screen) : screen_(screen) { screen.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &screen_ && event->type() == QEvent::Paint) {
      QTimer::singleShot(0, &screen_, [this] { screen_.reject(); });
    }
    return false;
  }

 private:
  QDialog& screen_;
};

// One opening as the main window does it; the table is loaded whole.
void open_once(RequestScreen& screen, const BenchProject& project) {
  const CloseWhenPainted closer(screen);
  screen.Open(Load_Project(project.dir()), [](const RequestTable&) { return std::optional<Failure>(); }, {});
  if (screen.table().cell(RequestTable::Data_Rows, Col_COB).empty()) std::abort();
}

struct ScreenServices {
  ScreenServices() { messages.Default_Messages(); }
  MessageTable messages;
  test::FakeServices fakes;
  RowCopyBuffer copied;
  FileChoices files;
  Context context() { return {messages, fakes.services()}; }
};

// Opens a new screen in each iteration, its building timed or not.
void open_new_screens(benchmark::State& state, bool time_building) {
  const BenchProject project;
  if (!project.written()) {
    state.SkipWithError("cannot write the project");
    return;
  }
  ScreenServices services;
  for (auto _ : state) {
    if (!time_building) state.PauseTiming();
    auto screen = std::make_unique<TFCOBRequest>(services.context(), services.copied, services.files, nullptr);
    if (!time_building) state.ResumeTiming();
    open_once(*screen, project);
    state.PauseTiming();
    screen.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_First_Opening(benchmark::State& state) { open_new_screens(state, true); }
void BM_First_Opening_Of_A_Built_Screen(benchmark::State& state) { open_new_screens(state, false); }

void BM_Later_Opening(benchmark::State& state) {
  const BenchProject project;
  if (!project.written()) {
    state.SkipWithError("cannot write the project");
    return;
  }
  ScreenServices services;
  TFCOBRequest screen(services.context(), services.copied, services.files, nullptr);
  open_once(screen, project);
  for (auto _ : state) open_once(screen, project);
}

BENCHMARK(BM_First_Opening)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_First_Opening_Of_A_Built_Screen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Later_Opening)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sw48230

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
