// Watch on the read requests screen with a full table: 512 rows of 4
// registers polled every 100 ms against 8 local Modbus TCP servers (in a
// process of their own), the screen's plot showing every row it can (32
// lines, stacked, with the cursors on). Asked:
// 5120 answers per second. Reported: the answers per second the screen
// counted, the program's CPU use, how late the window's event loop ran a
// 10 ms timer at worst and on average (the window keeps redrawing and taking
// input only while that stays small), and the resident memory at 10 s and at
// the end, which must stay under the screen's sample budget.
//
// BM_Watch_Screen_10s is the quick run; BM_Watch_Screen_60s the long one
// (--benchmark_filter=60s). BM_Watch_Screen_Record_10s starts a record 2 s
// into the watch, as Record does during one, and also reports the lines it
// wrote per second of recording: the record is written on the watch's
// thread, and must cost the window nothing. Runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/commsettings/comm_settings.h"
#include "core/i18n/message_table.h"
#include "core/probe/watch_plot_layout.h"
#include "core/probe/watch_series.h"
#include "core/tables/request_file.h"
#include "gui/fakes.h"
#include "gui/tables/tf_request_screen.h"
#include "server_process.h"


namespace sw48230 {
namespace {

constexpr int Rows = 512;
constexpr int Servers = 8;
constexpr int Registers_Per_Row = 4;

#ifndef _WIN32

// A dip-switch project whose read table holds 512 rows spread over the
// servers.
std::filesystem::path write_project(const std::filesystem::path& dir, const std::vector<std::string>& addresses,
                                    const std::vector<std::uint16_t>& ports) {
  std::filesystem::create_directories(dir);
  CommSettings settings;
  settings.Device_Type = Device_Type_Dip_Switch;
  settings.Time_Out = "1000";
  std::ofstream(dir / "ParGen.xml") << ParGen_Document(settings);
  RequestTable table;
  for (int row = 1; row <= Rows; ++row) {
    const auto server = static_cast<std::size_t>(row % Servers);
    const std::string& address = addresses[server];
    const std::vector<std::string> cells = {"Y",
                                            std::to_string(row),
                                            CAN_Type_11_Bits,
                                            address,
                                            std::to_string(ports[server]),
                                            "1",
                                            "Holding Register",
                                            std::to_string(row % (test::Test_Points - Registers_Per_Row)),
                                            std::to_string(Registers_Per_Row),
                                            "100",
                                            "0",
                                            "N",
                                            "row " + std::to_string(row)};
    for (int col = 1; col < RequestTable::ColCount; ++col) {
      table.cell(row, col) = cells[static_cast<std::size_t>(col - 1)];
    }
  }
  if (Save_Requests(Read_Requests(), dir / "var.xml", table)) return {};
  return dir;
}

void watch_screen_for(benchmark::State& state, std::chrono::seconds duration, bool record = false) {
  using bench::cpu_seconds;
  using bench::resident_mib;
  std::vector<std::string> addresses;
  for (int s = 1; s <= Servers; ++s) addresses.push_back("127.0.0." + std::to_string(s));
  const bench::ServerProcess servers(addresses);
  if (servers.ports().size() != addresses.size()) {
    state.SkipWithError("the servers did not start");
    return;
  }
  std::random_device seed;
  const auto folder = std::filesystem::temp_directory_path() / ("sw48230-bench-" + std::to_string(seed()));
  const std::filesystem::path project = write_project(folder / "Plant1", addresses, servers.ports());
  if (project.empty()) {
    state.SkipWithError("cannot write the project");
    return;
  }

  for (auto _ : state) {
    MessageTable messages;
    messages.Default_Messages();
    test::FakeServices fakes;
    RowCopyBuffer copied;
    FileChoices files;
    TFCOBRequest screen({messages, fakes.services()}, copied, files, nullptr);
    const std::filesystem::path record_file = folder / "record.csv";
    fakes.files.paths = {QString::fromStdString(record_file.string())};
    QElapsedTimer recording;
    double cpu_before = 0;
    double resident_10s = 0;
    double resident_end = 0;
    qint64 worst_late_ms = 0;
    double total_late_ms = 0;
    long beats = 0;
    QString summary;
    QElapsedTimer run;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      const qint64 late = beat.restart() - 10;
      worst_late_ms = std::max(worst_late_ms, late);
      total_late_ms += static_cast<double>(std::max<qint64>(late, 0));
      ++beats;
      if (resident_10s == 0 && run.elapsed() >= 10'000) resident_10s = resident_mib();
      if (record && !recording.isValid() && run.elapsed() >= 2'000) {
        recording.start();
        screen.findChild<QPushButton*>(QStringLiteral("Btn_Record"))->click();
      }
      if (run.elapsed() < std::chrono::milliseconds(duration).count()) return;
      resident_end = resident_mib();
      summary = screen.findChild<QLabel*>(QStringLiteral("L_Test_Summary"))->text();
      heartbeat.stop();
      screen.findChild<QPushButton*>(QStringLiteral("Btn_Stop"))->click();
      screen.reject();
    });
    QTimer::singleShot(0, &screen, [&] {
      screen.findChild<QPushButton*>(QStringLiteral("Btn_Watch"))->click();
      // The plot as the figures show it: every line in its band, the
      // cursors reading them all.
      screen.findChild<QComboBox*>(QStringLiteral("CB_Plot_Axes"))->setCurrentIndex(static_cast<int>(PlotAxes::Stacked));
      screen.findChild<QPushButton*>(QStringLiteral("Btn_Plot_Cursors"))->click();
      cpu_before = cpu_seconds();
      run.start();
      beat.start();
      heartbeat.start();
    });
    screen.Open(Load_Project(project), [](const RequestTable&) { return std::optional<Failure>(); }, {});
    const double elapsed = static_cast<double>(run.elapsed()) / 1000.0;
    if (record) {
      std::ifstream written(record_file, std::ios::binary);
      double lines = 0;
      for (std::string line; std::getline(written, line);) ++lines;
      const double recorded = static_cast<double>(recording.elapsed()) / 1000.0;
      state.counters["record_lines_per_s"] = recorded > 0 ? (lines - 1) / recorded : 0;
    }
    const double cpu = cpu_seconds() - cpu_before;
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("(\\d+) answers, (\\d+) time-outs, (\\d+) errors")).match(summary);
    const double answers = counted.captured(1).toDouble();
    const double asked = Rows * 1000.0 / 100.0;
    state.counters["asked_per_s"] = asked;
    state.counters["achieved_per_s"] = answers / elapsed;
    state.counters["achieved_share"] = answers / elapsed / asked;
    state.counters["failures"] = counted.captured(2).toDouble() + counted.captured(3).toDouble();
    state.counters["cpu_percent"] = cpu / elapsed * 100.0;
    state.counters["loop_late_max_ms"] = static_cast<double>(worst_late_ms);
    state.counters["loop_late_mean_ms"] = beats == 0 ? 0 : total_late_ms / static_cast<double>(beats);
    state.counters["rss_10s_MiB"] = resident_10s;
    state.counters["rss_end_MiB"] = resident_end;
    state.counters["samples_bound_MiB"] =
        static_cast<double>(Screen_Sample_Budget) * sizeof(WatchSample) / (1024.0 * 1024.0);
  }
  std::filesystem::remove_all(folder);
}

#else

void watch_screen_for(benchmark::State& state, std::chrono::seconds, bool = false) {
  for (auto _ : state) state.SkipWithError("the figures need a POSIX system");
}

#endif

void BM_Watch_Screen_10s(benchmark::State& state) { watch_screen_for(state, std::chrono::seconds(10)); }
void BM_Watch_Screen_60s(benchmark::State& state) { watch_screen_for(state, std::chrono::seconds(60)); }
void BM_Watch_Screen_Record_10s(benchmark::State& state) {
  watch_screen_for(state, std::chrono::seconds(10), true);
}

BENCHMARK(BM_Watch_Screen_10s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Watch_Screen_60s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Watch_Screen_Record_10s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace sw48230

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
