/*
 * Runs Run_Watch against local Modbus TCP servers, either scripted, stock or the hand-written
 * LateServer, and checks what its report callback receives. Each test builds WatchedRequests with
 * watched(), and passes WatchOptions as time-out, parallel connections, write interval and rounds,
 * with 0 rounds meaning no limit. It also passes a ProbeStop, and collects the WatchAnswers, often
 * into a WatchLog to count results. The tests cover values arriving round by round, time-outs and
 * reconnection, poll intervals and their floor, and servers not slowing one another. They also
 * cover the connection limit, stopping, a report that throws, and retired requests.
 */
#include "core/probe/watch_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/probe/modbus_frame.h"
#include "core/probe/watch_log.h"
#include "support/modbus_test_server.h"
#include "support/scripted_modbus_server.h"

namespace sw48230 {
namespace {

using std::chrono::milliseconds;
using test::ReceivedRead;
using test::ScriptedModbusServer;
using test::ScriptedReply;
using Values = std::vector<std::uint16_t>;

// Time-out for the tests where a server stays silent on purpose, so that each silent poll ends
// quickly.
constexpr std::uint32_t Short_Timeout_Ms = 200;

WatchedRequest watched(const TableKind& table, int row, std::uint16_t port, std::uint8_t function, std::uint16_t start,
                       std::uint32_t poll_ms, const std::string& address = "127.0.0.1", std::uint8_t unit = 1) {
  return {{&table, row, address, port, unit, function, start, 1}, poll_ms};
}

// An answer to `read` with `value` in every register or bit asked for.
std::vector<std::uint8_t> answer_with(const ReceivedRead& read, std::uint16_t value) {
  std::vector<std::uint8_t> data;
  // Functions 1 and 2 read bits, eight to a byte, so a nonzero value sets every bit of each byte.
  // Register functions repeat the word once per register asked for.
  if (read.function <= 2) {
    data.assign((read.quantity + 7u) / 8u, value != 0 ? 0xFF : 0);
  } else {
    for (int i = 0; i < read.quantity; ++i) test::put_word(data, value);
  }
  // The length given to the header counts the function byte, the byte-count byte and the data,
  // plus the unit byte that answer_header writes itself: 3 + data size.
  std::vector<std::uint8_t> bytes = test::answer_header(read, 3 + data.size());
  bytes.push_back(read.function);
  bytes.push_back(static_cast<std::uint8_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The answers of a run, per request index, in the order they came.
struct Collected {
  // count uses find, so asking about a row with no answers yields 0 and inserts nothing.
  std::map<std::size_t, std::vector<WatchAnswer>> by_index;
  std::size_t count(std::size_t index) const {
    const auto found = by_index.find(index);
    return found == by_index.end() ? 0 : found->second.size();
  }
};

TEST(WatchRunTest, ValuesChangedOnTheServerArriveRoundByRound) {
  // A register that counts the register reads, and a coil that toggles at
  // each coil read.
  int register_reads = 0;
  int coil_reads = 0;
  // Each register read is answered with the number of register reads so far, and each coil read
  // with the parity of the coil reads, so the values trace the order of reads.
  const ScriptedModbusServer server([&](const ReceivedRead& read) {
    if (read.function == modbus_function::Read_Holding_Registers) {
      return ScriptedReply{answer_with(read, static_cast<std::uint16_t>(++register_reads))};
    }
    return ScriptedReply{answer_with(read, static_cast<std::uint16_t>(++coil_reads % 2))};
  });
  // The second row is a write row with Poll Time 0, so it is polled at the write interval, 100 ms
  // here.
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 1, server.port(), modbus_function::Read_Holding_Registers, 0, 100),
      watched(Write_Requests(), 1, server.port(), modbus_function::Read_Coils, 4, 0),
  };
  Collected collected;
  std::atomic<int> calls_at_once{0};
  bool overlapped = false;
  ProbeStop stop;
  // Five rounds, after which Run_Watch returns by itself. The report counts how many calls are
  // inside it at once, to show that calls never overlap.
  Run_Watch(requests, {Short_Timeout_Ms, 8, 100, 5}, stop, [&](const WatchAnswer& answer) {
    overlapped = overlapped || ++calls_at_once > 1;
    collected.by_index[answer.index].push_back(answer);
    --calls_at_once;
  });

  EXPECT_FALSE(overlapped);
  const std::vector<Values> expected = {{1}, {2}, {3}, {4}, {5}};
  const std::vector<Values> toggled = {{1}, {0}, {1}, {0}, {1}};
  for (const auto& [index, values] : {std::pair{std::size_t{0}, expected}, std::pair{std::size_t{1}, toggled}}) {
    const std::vector<WatchAnswer>& answers = collected.by_index[index];
    ASSERT_EQ(answers.size(), values.size()) << index;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      // round counts from 1 for each row.
      EXPECT_EQ(answers[i].round, i + 1) << index;
      EXPECT_EQ(answers[i].result.status, ProbeStatus::Ok) << answers[i].result.reason;
      EXPECT_EQ(answers[i].result.values, values[i]) << index << " round " << i + 1;
      EXPECT_EQ(answers[i].result.row, 1);
      EXPECT_EQ(answers[i].result.table, requests[index].request.table);
      if (i > 0) {
        // A row's answers come in time order.
        EXPECT_LE(answers[i - 1].at, answers[i].at);
      }
    }
  }
  // One connection for the whole run, and nothing but reads on it.
  EXPECT_EQ(server.connections_accepted(), 1);
  for (const ReceivedRead& read : server.received()) {
    EXPECT_TRUE(read.function == modbus_function::Read_Holding_Registers ||
                read.function == modbus_function::Read_Coils)
        << int{read.function};
  }
}

TEST(WatchRunTest, ServerThatAnswersEveryOtherRequestIsCountedSo) {
  // read.index counts the server's reads from 0, so reads 0, 2 and 4 are answered with 7 and the
  // odd ones get nothing.
  const ScriptedModbusServer server([](const ReceivedRead& read) {
    // Silence, not a closed connection: the watch gives up at its time-out.
    return read.index % 2 == 0 ? ScriptedReply{answer_with(read, 7)} : ScriptedReply{};
  });
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 3, server.port(), modbus_function::Read_Input_Registers, 0, 100)};
  WatchLog log(requests);
  ProbeStop stop;
  // Six rounds that alternate answer and time-out, so rounds 1–2, 3–4 and 5–6 each use one
  // connection. No poll follows round 6, so no fourth connection is opened.
  Run_Watch(requests, {Short_Timeout_Ms, 8, 1000, 6}, stop, [&](const WatchAnswer& answer) { log.add(answer); });

  const RowCounters& counters = log.counters(0);
  EXPECT_EQ(counters.answers, 3u);
  EXPECT_EQ(counters.timeouts, 3u);
  EXPECT_EQ(counters.errors, 0u);
  EXPECT_EQ(counters.exceptions, 0u);
  EXPECT_LE(counters.min_ms, counters.max_ms);
  // Only answered polls set round-trip times, so even the slowest stays below the time-out.
  EXPECT_LT(counters.max_ms, Short_Timeout_Ms);
  // The series has a gap where each poll brought nothing.
  const SampleRing& series = log.series(0, 0);
  // Six samples, one per round, with the timed-out rounds as gaps.
  ASSERT_EQ(series.size(), 6u);
  for (std::size_t i = 0; i < series.size(); ++i) {
    EXPECT_EQ(series[i].gap, i % 2 == 1) << i;
    if (i % 2 == 0) {
      EXPECT_EQ(series[i].value, 7) << i;
    }
  }
  // A late answer must never be taken for the next request's: a new
  // connection after each time-out.
  EXPECT_EQ(server.connections_accepted(), 3);
}

// A read row polls at its Poll Time, raised to 100 ms when lower. A write row polls at the
// options' write interval, also raised to 100 ms, whatever its own Poll Time.
TEST(WatchRunTest, PollIntervals) {
  struct Case {
    const TableKind* table;
    std::uint32_t poll_ms;
    std::uint32_t write_interval_ms;
    long long interval_ms;
  };
  const Case cases[] = {
      {&Read_Requests(), 0, 5000, 100},   {&Read_Requests(), 10, 5000, 100}, {&Read_Requests(), 100, 5000, 100},
      {&Read_Requests(), 250, 5000, 250}, {&Write_Requests(), 0, 500, 500},  {&Write_Requests(), 250, 20, 100},
  };
  for (const Case& c : cases) {
    WatchOptions options;
    options.write_interval_ms = c.write_interval_ms;
    const WatchedRequest request = watched(*c.table, 1, 502, 3, 0, c.poll_ms);
    EXPECT_EQ(Watch_Interval(request, options).count(), c.interval_ms)
        << c.table->command_name << " poll " << c.poll_ms << " write interval " << c.write_interval_ms;
  }
}

TEST(WatchRunTest, NoRowIsSentFasterThanItsInterval) {
  // Two servers, one on each loopback address, so the two rows each have their own server.
  const test::ModbusTestServer server({"127.0.0.1", "127.0.0.2"});
  const std::vector<WatchedRequest> requests = {
      // A Poll Time of 10 ms is polled at 100 ms.
      watched(Read_Requests(), 1, server.port(0), modbus_function::Read_Holding_Registers, 1, 10),
      watched(Write_Requests(), 1, server.port(1), modbus_function::Read_Holding_Registers, 1, 0, "127.0.0.2"),
  };
  constexpr std::size_t Enough = 8;
  std::map<std::size_t, std::size_t> answers;
  ProbeStop stop;
  const auto start = std::chrono::steady_clock::now();
  auto stopped = start;
  // No round limit: the run lasts until the report stops it at row 0's eighth answer.
  Run_Watch(requests, {Short_Timeout_Ms, 8, 300, 0}, stop, [&](const WatchAnswer& answer) {
    EXPECT_EQ(answer.result.status, ProbeStatus::Ok) << answer.result.reason;
    if (++answers[answer.index] == Enough && answer.index == 0) {
      stopped = std::chrono::steady_clock::now();
      stop.request();
    }
  });
  // The n-th poll of a row is sent no sooner than n - 1 intervals after the
  // start, however slowly the machine goes.
  const auto elapsed = stopped - start;
  ASSERT_EQ(answers[0], Enough);
  // Eight answers at 100 ms mean the eighth poll went no sooner than 700 ms after the start, and
  // the stop comes after it.
  EXPECT_GE(elapsed, milliseconds(100) * (answers[0] - 1));
  EXPECT_GE(answers[1], 1u);
  // The write row runs at the 300 ms write interval, so n of its answers need at least (n - 1) ×
  // 300 ms.
  EXPECT_GE(elapsed, milliseconds(300) * (answers[1] - 1));
  // Both rows ask for function 3, and nothing else reached the servers.
  EXPECT_EQ(server.functions_received(), std::vector<std::uint8_t>(server.functions_received().size(), 3));
}

TEST(WatchRunTest, ASilentServerDoesNotSlowTheRowsOfAnother) {
  // Unit 9 on this server never gets a reply.
  const test::ModbusTestServer server({"127.0.0.1"}, test::ServerBehaviour{.silent_unit = 9});
  const test::ModbusTestServer other({"127.0.0.2"});
  const test::ClosedPort refusing;
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 1, server.port(), modbus_function::Read_Holding_Registers, 0, 100, "127.0.0.1", 9),
      watched(Read_Requests(), 2, other.port(), modbus_function::Read_Holding_Registers, 1, 100, "127.0.0.2"),
      watched(Read_Requests(), 3, refusing.port(), modbus_function::Read_Holding_Registers, 1, 100, "127.0.0.1"),
  };
  constexpr std::uint64_t Enough = 10;
  WatchLog log(requests);
  ProbeStop stop;
  // A time-out far longer than the ten polls of the other server take.
  Run_Watch(requests, {10000, 8, 1000, 0}, stop, [&](const WatchAnswer& answer) {
    log.add(answer);
    if (answer.index == 1 && log.counters(1).answers == Enough) stop.request();
  });
  EXPECT_EQ(log.counters(1).answers, Enough);
  EXPECT_EQ(log.counters(1).timeouts + log.counters(1).errors, 0u);
  EXPECT_EQ(log.counters(0).answers + log.counters(0).timeouts, 0u);
  // The refusing server is tried again at each poll, not given up on.
  EXPECT_GE(log.counters(2).errors, 2u);
  // The refusing row never gets an answer, only errors.
  EXPECT_EQ(log.counters(2).answers, 0u);
}

// A server that refuses connections until start(), on a port fixed from the
// beginning: bound, and listening only once started.
class LateServer {
 public:
  // Binds a loopback socket to port 0 so that the system picks a free port, then reads the port
  // back with getsockname. Until listen is called, connecting to it is refused.
  LateServer() {
    socket_ = static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(test::native(socket_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(test::native(socket_), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot bind on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
  }
  // stop_ ends serve's select loops within their 20 ms wait, so the join does not hang on a client
  // that stays connected.
  ~LateServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    test::close_socket(socket_);
  }
  LateServer(const LateServer&) = delete;
  LateServer& operator=(const LateServer&) = delete;

  std::uint16_t port() const { return port_; }

  // Called from the watch's report. From listen on, connections are accepted, and the thread
  // serves one client.
  void start() {
    ::listen(test::native(socket_), 4);
    thread_ = std::thread([this] { serve(); });
  }

 private:
  // Waits in 20 ms steps until the socket is readable or stop_ is set. It returns false when
  // stopped or when select fails.
  bool readable(int socket) const {
    while (!stop_) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(test::native(socket), &set);
      timeval wait{0, 20000};
      const int ready = ::select(socket + 1, &set, nullptr, nullptr, &wait);
      if (ready != 0) return ready > 0;
    }
    return false;
  }

  void serve() {
    if (!readable(socket_)) return;
    // Only one client is accepted; serve ends when that client disconnects or the server stops.
    const int client = static_cast<int>(::accept(test::native(socket_), nullptr, nullptr));
    // Bytes collect until a whole fixed-size read frame has arrived, since recv may return part of
    // one.
    std::uint8_t frame[Modbus_Read_Frame_Size];
    std::size_t got = 0;
    while (readable(client)) {
      const auto n =
          ::recv(test::native(client), reinterpret_cast<char*>(frame + got), static_cast<int>(sizeof frame - got), 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (got < sizeof frame) continue;
      got = 0;
      ReceivedRead read;
      // The offsets of a Modbus TCP read request: transaction id at 0–1, unit at 6, function at 7,
      // start at 8–9 and quantity at 10–11, all big-endian.
      read.transaction = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
      read.unit_id = frame[6];
      read.function = frame[7];
      read.start = static_cast<std::uint16_t>(frame[8] << 8 | frame[9]);
      read.quantity = static_cast<std::uint16_t>(frame[10] << 8 | frame[11]);
      // The reply correct_answer builds for this read; rows starting at 1 and 3 read back 100 and
      // 300 further down.
      const std::vector<std::uint8_t> answer = test::correct_answer(read);
      ::send(test::native(client), reinterpret_cast<const char*>(answer.data()), static_cast<int>(answer.size()), 0);
    }
    test::close_socket(client);
  }

  test::SocketsInUse sockets_;
  int socket_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(WatchRunTest, AServerThatRefusedIsTriedAgainAtTheNextPoll) {
  // The port is known before the server listens, so both rows point at it while it still refuses.
  LateServer late;
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 1, late.port(), modbus_function::Read_Holding_Registers, 1, 100),
      watched(Read_Requests(), 2, late.port(), modbus_function::Read_Holding_Registers, 3, 100),
  };
  std::vector<ProbeResult> results;
  ProbeStop stop;
  Run_Watch(requests, {Short_Timeout_Ms, 8, 1000, 0}, stop, [&](const WatchAnswer& answer) {
    results.push_back(answer.result);
    // After four results, which are the first two refusals of each row, the server starts
    // listening, and later polls must reconnect to it.
    if (results.size() == 4) late.start();
    if (!results.back().ok()) return;
    std::size_t answered = 0;
    for (const ProbeResult& result : results) answered += result.ok() ? 1 : 0;
    // Stops once four successful results have come in, from either row.
    if (answered == 4) stop.request();
  });
  ASSERT_GE(results.size(), 8u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(results[i].status, ProbeStatus::Refused) << i;
    // The refusals alternate between rows 1 and 2, so the rows are polled in turn.
    EXPECT_EQ(results[i].row, static_cast<int>(i % 2 + 1)) << i;
  }
  EXPECT_EQ(results.back().status, ProbeStatus::Ok);
  // The last answer's value tells its row apart: start 1 reads 100 and start 3 reads 300.
  EXPECT_EQ(results.back().values, results.back().row == 1 ? Values{100} : Values{300});
}

TEST(WatchRunTest, NoMoreConnectionsThanParallelAndEachKeptOpenWhenThereIsRoom) {
  struct Case {
    int parallel;
    bool reused;  // one connection per server for the whole run
  };
  // With parallel 2, the three servers cannot each keep a connection open, so reuse is only
  // checked at 3 and 8.
  for (const Case c : {Case{2, false}, Case{3, true}, Case{8, true}}) {
    const test::ModbusTestServer servers({"127.0.0.1", "127.0.0.2", "127.0.0.3"});
    std::vector<WatchedRequest> requests;
    for (std::size_t s = 0; s < 3; ++s) {
      const std::string address = "127.0.0." + std::to_string(s + 1);
      for (int r = 0; r < 2; ++r) {
        // Six rows: two per server, at starts 0 and 1, on three loopback addresses.
        requests.push_back(watched(Read_Requests(), static_cast<int>(requests.size()) + 1, servers.port(s),
                                   modbus_function::Read_Holding_Registers, static_cast<std::uint16_t>(r), 100,
                                   address));
      }
    }
    WatchLog log(requests);
    ProbeStop stop;
    // Four rounds with a 1 s time-out; only the parallel count changes from case to case.
    Run_Watch(requests, {1000, c.parallel, 1000, 4}, stop, [&](const WatchAnswer& answer) { log.add(answer); });
    for (std::size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(log.counters(i).answers, 4u) << "parallel " << c.parallel << " row " << i + 1;
    }
    EXPECT_LE(servers.most_connections_open(), c.parallel) << c.parallel;
    if (c.reused) {
      EXPECT_EQ(servers.connections_accepted(), 3) << c.parallel;
    }
    // 6 rows × 4 rounds = 24 reads, all of them function 3.
    EXPECT_EQ(servers.functions_received(), std::vector<std::uint8_t>(24, 3)) << c.parallel;
  }
}

TEST(WatchRunTest, AServerThatKeepsASharedWorkerBusyDoesNotStarveTheOther) {
  // Ten rows of 20 ms each every 100 ms: this server alone is always behind.
  const ScriptedModbusServer slow([](const ReceivedRead& read) {
    // The correct reply to each read, sent after a 20 ms delay.
    return ScriptedReply{test::correct_answer(read), milliseconds(20)};
  });
  const test::ModbusTestServer quick({"127.0.0.2"});
  std::vector<WatchedRequest> requests;
  for (int row = 1; row <= 10; ++row) {
    requests.push_back(watched(Read_Requests(), row, slow.port(), modbus_function::Read_Holding_Registers, 1, 100));
  }
  requests.push_back(
      watched(Read_Requests(), 11, quick.port(), modbus_function::Read_Holding_Registers, 1, 100, "127.0.0.2"));
  constexpr std::uint64_t Enough = 3;
  WatchLog log(requests);
  std::uint64_t slow_answers = 0;
  ProbeStop stop;
  // With parallel 1 at most one connection is open at a time, so the quick server has to get turns
  // among the ten slow rows.
  Run_Watch(requests, {1000, 1, 1000, 0}, stop, [&](const WatchAnswer& answer) {
    log.add(answer);
    slow_answers += answer.index < 10 ? 1 : 0;
    // Bounded either way: a starved row would never end the run.
    if (log.counters(10).answers == Enough || slow_answers == 300) stop.request();
  });
  // The quick row reached three answers, none of them failed, before 300 slow answers could end
  // the run.
  EXPECT_EQ(log.counters(10).answers, Enough) << slow_answers << " answers of the busy server";
  EXPECT_EQ(log.counters(10).timeouts + log.counters(10).errors, 0u);
}

TEST(WatchRunTest, AStopEndsARunWaitingForAnAnswer) {
  // Unit 9 gets no reply, so the single poll waits on its 60 s time-out.
  const test::ModbusTestServer server({"127.0.0.1"}, test::ServerBehaviour{.silent_unit = 9});
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 1, server.port(), modbus_function::Read_Holding_Registers, 0, 100, "127.0.0.1", 9)};
  ProbeStop stop;
  std::atomic<int> reported{0};
  // Run_Watch runs on a thread of its own so that the test can stop it from here.
  auto run = std::async(std::launch::async, [&] {
    Run_Watch(requests, {60000, 8, 1000, 0}, stop, [&](const WatchAnswer&) { ++reported; });
  });
  while (server.functions_received().empty()) std::this_thread::sleep_for(milliseconds(5));
  stop.request();
  // Far less than the time-out, and nothing reported for the cut-off poll.
  ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  run.get();
  EXPECT_EQ(reported, 0);
}

TEST(WatchRunTest, AFailingReportEndsTheRunAndIsThrownAgain) {
  const test::ModbusTestServer server({"127.0.0.1", "127.0.0.2"});
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 1, server.port(0), modbus_function::Read_Holding_Registers, 0, 100),
      watched(Read_Requests(), 2, server.port(1), modbus_function::Read_Holding_Registers, 0, 100, "127.0.0.2"),
  };
  int calls = 0;
  ProbeStop stop;
  EXPECT_THROW(Run_Watch(requests, {1000, 8, 1000, 0}, stop,
                         [&](const WatchAnswer&) {
                           // The third report throws, and Run_Watch must pass an exception of the
                           // same type on to its caller.
                           if (++calls == 3) throw std::runtime_error("disk full");
                         }),
               std::runtime_error);
  // No report follows the one that threw.
  EXPECT_EQ(calls, 3);
  // The run requested the stop itself on its way out.
  EXPECT_TRUE(stop.requested());
}

// A retired request is sent no more while the others go on; a run whose
// requests are all retired ends.
TEST(WatchRunTest, ARetiredRequestIsSentNoMore) {
  const ScriptedModbusServer server([](const ReceivedRead& read) { return ScriptedReply{answer_with(read, 7)}; });
  const std::vector<WatchedRequest> requests = {
      watched(Read_Requests(), 1, server.port(), modbus_function::Read_Holding_Registers, 10, 100),
      watched(Read_Requests(), 2, server.port(), modbus_function::Read_Holding_Registers, 20, 100),
  };
  for (const bool retire_all : {false, true}) {
    SCOPED_TRACE(retire_all ? "all retired" : "one retired");
    // Shared with the report, which retires requests by index while the run goes on.
    auto retired = std::make_shared<WatchRetired>(requests.size());
    // Five rounds when only row 0 is retired. With no round limit when both are retired, the run
    // can end only because every request has been retired.
    WatchOptions options{Short_Timeout_Ms, 8, 100, retire_all ? 0u : 5u};
    options.retired = retired;
    Collected collected;
    ProbeStop stop;
    auto run = std::async(std::launch::async, [&] {
      Run_Watch(requests, options, stop, [&](const WatchAnswer& answer) {
        collected.by_index[answer.index].push_back(answer);
        // Row 0 is retired right after its second answer, so it never gets a third.
        if (collected.count(0) == 2) retired->retire(0);
        if (retire_all && collected.count(1) == 3) retired->retire(1);
        retired->retire(99);  // outside the run: nothing
      });
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    run.get();
    // The run ended without a stop, either through its round count or with every request retired.
    EXPECT_FALSE(stop.requested());
    EXPECT_EQ(collected.count(0), 2u);
    EXPECT_EQ(collected.count(1), retire_all ? 3u : 5u);
  }
  std::map<int, int> reads;  // by start address
  for (const ReceivedRead& read : server.received()) ++reads[read.start];
  // Over both passes, start 10 was read 2 + 2 times and start 20 was read 5 + 3 times.
  EXPECT_EQ(reads, (std::map<int, int>{{10, 4}, {20, 8}}));
}

TEST(WatchRunTest, NothingToWatchEndsAtOnce) {
  ProbeStop stop;
  int calls = 0;
  // An empty request list returns without polling or reporting.
  Run_Watch({}, {}, stop, [&](const WatchAnswer&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace sw48230
