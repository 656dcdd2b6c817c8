// The watch of a full read table: 512 read rows polled every 100 ms against
// 8 local Modbus TCP servers (the tests' server, in a process of its own so
// that its work is not counted as the watch's). Asked: 5120 requests per
// second. Reported: the requests per second achieved and their share of
// those asked, the watch's CPU time and use, and its resident memory at
// 10 s and, in the long run, at 60 s, with every answer kept in the series
// of a WatchLog (the rings' bound is reported as well: memory must stay
// under it however long the run).
//
// BM_Watch_512_Rows_10s is the quick run; BM_Watch_512_Rows_60s the long
// one (--benchmark_filter=60s).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/probe/watch_log.h"
#include "core/probe/watch_rate.h"
#include "core/probe/watch_run.h"
#include "server_process.h"
#include "support/modbus_test_server.h"


namespace sw48230 {
namespace {

using std::chrono::seconds;

constexpr int Rows = 512;
constexpr int Servers = 8;
constexpr std::uint32_t Poll_Ms = 100;
constexpr std::uint16_t Registers_Per_Row = 4;

#ifndef _WIN32

void watch_for(benchmark::State& state, seconds duration) {
  using bench::cpu_seconds;
  using bench::resident_mib;
  std::vector<std::string> addresses;
  for (int s = 1; s <= Servers; ++s) addresses.push_back("127.0.0." + std::to_string(s));
  const bench::ServerProcess servers(addresses);
  if (servers.ports().size() != addresses.size()) {
    state.SkipWithError("the servers did not start");
    return;
  }
  std::vector<WatchedRequest> requests;
  for (int row = 1; row <= Rows; ++row) {
    const auto server = static_cast<std::size_t>(row % Servers);
    const auto start = static_cast<std::uint16_t>(row % (test::Test_Points - Registers_Per_Row));
    requests.push_back({{&Read_Requests(), row, addresses[server], servers.ports()[server], 1,
                         modbus_function::Read_Holding_Registers, start, Registers_Per_Row},
                        Poll_Ms});
  }

  for (auto _ : state) {
    WatchLog log(requests);
    std::uint64_t answers = 0;
    std::uint64_t failures = 0;
    double resident_10s = 0;
    double resident_end = 0;
    ProbeStop stop;
    const double cpu_before = cpu_seconds();
    const auto started = std::chrono::steady_clock::now();
    std::thread timer([&] {
      std::this_thread::sleep_until(started + seconds(10));
      resident_10s = resident_mib();
      std::this_thread::sleep_until(started + duration);
      resident_end = resident_mib();
      stop.request();
    });
    const WatchOptions options{1000, Servers, 1000, 0};
    Run_Watch(requests, options, stop, [&](const WatchAnswer& answer) {
      log.add(answer);
      ++(answer.result.ok() ? answers : failures);
    });
    timer.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu = cpu_seconds() - cpu_before;
    const double asked = Rows * 1000.0 / Poll_Ms;
    state.counters["asked_per_s"] = asked;
    state.counters["achieved_per_s"] = static_cast<double>(answers) / elapsed;
    state.counters["achieved_share"] = static_cast<double>(answers) / elapsed / asked;
    // What the watch's summary says: every poll that ended, from each row's
    // first result on.
    const WatchRate rate = Total_Rate(Watch_Rates(requests, options, log, std::chrono::system_clock::now()));
    state.counters["summary_asked_per_s"] = rate.asked_per_s;
    state.counters["summary_polls_per_s"] = rate.achieved_per_s;
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_percent"] = cpu / elapsed * 100.0;
    state.counters["rss_10s_MiB"] = resident_10s;
    state.counters["rss_end_MiB"] = resident_end;
    state.counters["ring_bound_MiB"] = static_cast<double>(Rows) * Registers_Per_Row * Default_Series_Samples *
                                       sizeof(WatchSample) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(log.series(0, 0).size());
  }
}

#else

void watch_for(benchmark::State& state, seconds) {
  for (auto _ : state) state.SkipWithError("the figures need a POSIX system");
}

#endif

void BM_Watch_512_Rows_10s(benchmark::State& state) { watch_for(state, seconds(10)); }
void BM_Watch_512_Rows_60s(benchmark::State& state) { watch_for(state, seconds(60)); }

BENCHMARK(BM_Watch_512_Rows_10s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Watch_512_Rows_60s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace sw48230

BENCHMARK_MAIN();
