#include "core/probe/watch_run.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/probe/server_connection.h"

namespace sw48230 {
namespace {

// How long a worker sleeps at most before it looks at the stop again.
constexpr std::chrono::milliseconds Stop_Check{10};
constexpr std::size_t No_Server = static_cast<std::size_t>(-1);

struct Server {
  std::string address;
  std::uint16_t port = 0;
  // The last failure to connect and when it was known: the server's rows
  // due before then get it without another try.
  std::optional<ProbeResult> failure;
  ProbeClock::time_point failed_at;
};

struct Row {
  std::size_t index = 0;   // in the run's requests
  std::size_t server = 0;  // in the worker's servers
  std::chrono::milliseconds interval{0};
  ProbeClock::time_point due;
  std::uint64_t done = 0;
};

bool is_connect_failure(ProbeStatus status) {
  return status == ProbeStatus::Refused || status == ProbeStatus::Unreachable;
}

// Hands the results to the caller one at a time; the first exception stops
// the run and is kept to be thrown again once every worker has ended.
class Reporter {
 public:
  Reporter(const WatchReport& report, ProbeStop& stop) : report_(report), stop_(stop) {}

  void report(const WatchAnswer& answer) {
    const std::lock_guard lock(mutex_);
    if (failure_) return;
    try {
      if (report_) report_(answer);
    } catch (...) {
      fail_locked();
    }
  }
  void fail() {
    const std::lock_guard lock(mutex_);
    fail_locked();
  }
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void fail_locked() {
    if (!failure_) failure_ = std::current_exception();
    stop_.request();
  }

  const WatchReport& report_;
  ProbeStop& stop_;
  std::mutex mutex_;
  std::exception_ptr failure_;
};

class Worker {
 public:
  Worker(const std::vector<WatchedRequest>& requests, const WatchOptions& options, ProbeStop& stop, Reporter& reporter)
      : requests_(requests), options_(options), stop_(stop), reporter_(reporter) {}

  void add_server(const std::string& address, std::uint16_t port, const std::vector<std::size_t>& indexes,
                  ProbeClock::time_point start) {
    servers_.push_back({address, port, std::nullopt, {}});
    for (const std::size_t index : indexes) {
      rows_.push_back({index, servers_.size() - 1, Watch_Interval(requests_[index], options_), start, 0});
    }
  }

  void run() {
    try {
      watch();
    } catch (...) {
      reporter_.fail();
    }
  }

 private:
  void watch() {
    while (!stop_.requested()) {
      const auto now = ProbeClock::now();
      Row* row = next_row(now);
      if (row == nullptr) return;
      if (row->due > now) {
        std::this_thread::sleep_until(std::min(row->due, now + Stop_Check));
        continue;
      }
      std::optional<ProbeResult> result = poll(*row);
      if (!result) return;
      ++row->done;
      // A row that fell behind, as behind a time-out, is sent again at once
      // rather than as many times as it missed.
      row->due = std::max(row->due + row->interval, ProbeClock::now());
      reporter_.report({row->index, row->done, std::chrono::system_clock::now(), std::move(*result)});
    }
  }

  // The row due first, or nothing when every row has had its rounds or was
  // retired. Among the rows due, those of the open connection go first, so
  // that a worker of several servers does not connect anew for each row;
  // but not once another server's row has waited a whole shortest
  // interval, so that a server that keeps the worker busy cannot starve the
  // others.
  Row* next_row(ProbeClock::time_point now) {
    Row* first = nullptr;
    Row* first_connected = nullptr;
    for (Row& row : rows_) {
      if (options_.rounds != 0 && row.done >= options_.rounds) continue;
      if (options_.retired && options_.retired->retired(row.index)) continue;
      if (first == nullptr || row.due < first->due) first = &row;
      if (row.server == connected_ && row.due <= now &&
          (first_connected == nullptr || row.due < first_connected->due)) {
        first_connected = &row;
      }
    }
    const bool others_waited =
        first != nullptr && now - first->due >= std::chrono::milliseconds(Shortest_Watch_Interval_Ms);
    return first_connected != nullptr && !others_waited ? first_connected : first;
  }

  // Nothing when the run was stopped before the result came.
  std::optional<ProbeResult> poll(const Row& row) {
    const ProbeRequest& request = requests_[row.index].request;
    Server& server = servers_[row.server];
    if (server.failure && row.due <= server.failed_at) {
      ProbeResult result = *server.failure;
      result.table = request.table;
      result.row = request.row;
      return result;
    }
    if (connected_ != row.server) {
      connection_.reset();
      connection_ = std::make_unique<ServerConnection>(server.address, server.port, options_.timeout_ms, stop_);
      connected_ = row.server;
    }
    std::optional<ProbeResult> result = connection_->send(request);
    if (!result) return result;
    if (is_connect_failure(result->status) || result->status == ProbeStatus::Error) {
      // A connection keeps its failure to connect for good; the next try
      // needs a new one.
      connection_.reset();
      connected_ = No_Server;
    }
    if (is_connect_failure(result->status)) {
      server.failure = result;
      server.failed_at = ProbeClock::now();
    } else {
      server.failure.reset();
    }
    return result;
  }

  const std::vector<WatchedRequest>& requests_;
  const WatchOptions& options_;
  ProbeStop& stop_;
  Reporter& reporter_;
  std::vector<Server> servers_;
  std::vector<Row> rows_;
  std::unique_ptr<ServerConnection> connection_;
  std::size_t connected_ = No_Server;
};

}  // namespace

std::chrono::milliseconds Watch_Interval(const WatchedRequest& watched, const WatchOptions& options) {
  const std::uint32_t ms = watched.request.table->writes ? options.write_interval_ms : watched.poll_ms;
  return std::chrono::milliseconds(std::max(ms, Shortest_Watch_Interval_Ms));
}

void Run_Watch(const std::vector<WatchedRequest>& requests, const WatchOptions& options, ProbeStop& stop,
               const WatchReport& report) {
  // Servers in the order of their first request, as Run_Probe takes them.
  struct ServerRows {
    std::string address;
    std::uint16_t port = 0;
    std::vector<std::size_t> indexes;
  };
  std::vector<ServerRows> servers;
  std::map<std::pair<std::string, std::uint16_t>, std::size_t> known;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const ProbeRequest& request = requests[i].request;
    const auto [found, added] = known.try_emplace({request.address, request.port}, servers.size());
    if (added) servers.push_back({request.address, request.port, {}});
    servers[found->second].indexes.push_back(i);
  }

  Reporter reporter(report, stop);
  const std::size_t worker_count = std::min(servers.size(), static_cast<std::size_t>(std::max(options.parallel, 1)));
  std::vector<Worker> workers;
  workers.reserve(worker_count);
  for (std::size_t w = 0; w < worker_count; ++w) workers.emplace_back(requests, options, stop, reporter);
  const auto start = ProbeClock::now();
  for (std::size_t s = 0; s < servers.size(); ++s) {
    workers[s % worker_count].add_server(servers[s].address, servers[s].port, servers[s].indexes, start);
  }
  std::vector<std::thread> threads;
  threads.reserve(worker_count);
  for (Worker& worker : workers) threads.emplace_back([&worker] { worker.run(); });
  for (std::thread& thread : threads) thread.join();
  reporter.rethrow();
}

}  // namespace sw48230
