#include "platform/http_getter.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <QEventLoop>
#include <QTimer>
#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/probe/probe_socket.h"
#include "core/probe/probe_stop.h"

namespace sw48230 {
namespace {

// What a request's worker and the window thread share. The worker may
// outlive the wait (a name look-up cannot be cut short), so it holds its own
// share of this and touches nothing else of the window thread's.
struct Exchange {
  std::mutex mutex;
  // The window thread's loop while it waits; null once it no longer does.
  QEventLoop* waiting = nullptr;
  bool finished = false;
  std::string body;  // finished: the reply's body, empty after any failure
  // Ends the worker's waits once nobody waits for it any more.
  ProbeStop stop;
};

struct Request {
  HostPort address;
  std::string bytes;
  std::size_t reply_limit = 0;
  ProbeClock::time_point deadline;
};

// What a server that has ended the connection says, by the way it ended it.
bool is_closed(const SocketStep& step) {
  return step.kind == SocketStep::Kind::Done ? step.size == 0
                                             : step.kind == SocketStep::Kind::Failed &&
                                                   (step.error.code == ECONNRESET || step.error.code == ECONNABORTED);
}

// Connects to the first of the name's addresses that takes the connection,
// in the order the look-up gives them.
bool connect(ProbeSocket& socket, const Request& request, const ProbeStop& stop) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(request.address.port);
  if (::getaddrinfo(request.address.name.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) return false;
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    const SocketStep step = socket.connect(each->ai_addr, each->ai_addrlen, request.deadline, stop);
    if (step.kind == SocketStep::Kind::Done) return true;
    if (step.kind != SocketStep::Kind::Failed || ProbeClock::now() >= request.deadline) return false;
  }
  return false;
}

// The body of a complete reply; empty after any failure, a reply over the
// limit, or the deadline.
std::string fetch(const Request& request, const ProbeStop& stop) {
  const SocketsInUse sockets;
  ProbeSocket socket;
  if (!connect(socket, request, stop)) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(request.bytes.data());
  if (socket.send({bytes, request.bytes.size()}, request.deadline, stop).kind != SocketStep::Kind::Done) return {};
  std::string received;
  std::array<std::uint8_t, 4096> chunk{};
  while (true) {
    const SocketStep step = socket.receive(chunk, request.deadline, stop);
    const bool closed = is_closed(step);
    if (step.kind != SocketStep::Kind::Done && !closed) return {};
    received.append(reinterpret_cast<const char*>(chunk.data()), step.size);
    // The answer is a few bytes; anything this large is not the version service.
    if (received.size() > request.reply_limit) return {};
    HttpReply reply = Read_Http_Reply(received, closed);
    if (reply.state == HttpReply::State::Complete) return std::move(reply.body);
    if (reply.state == HttpReply::State::Failed || closed) return {};
  }
}

void work(const std::shared_ptr<Exchange>& exchange, const Request& request) {
  std::string body = fetch(request, exchange->stop);
  const std::lock_guard lock(exchange->mutex);
  exchange->finished = true;
  exchange->body = std::move(body);
  if (exchange->waiting != nullptr) {
    QMetaObject::invokeMethod(exchange->waiting, &QEventLoop::quit, Qt::QueuedConnection);
  }
}

}  // namespace

QtHttpGetter::QtHttpGetter(std::string host, int timeout_ms, qsizetype reply_limit)
    : host_(std::move(host)), timeout_ms_(timeout_ms), reply_limit_(reply_limit) {}

// The look-up, the connection and the exchange run on a thread of their own;
// this thread serves the windows' events meanwhile, all but the user's.
std::string QtHttpGetter::get(const std::string& target, const HttpHeaders& headers) {
  const auto address = Split_Host_Port(host_);
  if (!address) return {};
  Request request{*address, Http_Get_Request(host_, target, headers), static_cast<std::size_t>(reply_limit_),
                  ProbeClock::now() + std::chrono::milliseconds(timeout_ms_)};

  auto exchange = std::make_shared<Exchange>();
  QEventLoop loop;
  exchange->waiting = &loop;
  try {
    std::thread([exchange, request = std::move(request)] { work(exchange, request); }).detach();
  } catch (const std::system_error&) {
    return {};
  }
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(timeout_ms_);

  std::unique_lock lock(exchange->mutex);
  if (!exchange->finished) {
    lock.unlock();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    lock.lock();
  }
  exchange->waiting = nullptr;
  if (!exchange->finished) {
    exchange->stop.request();
    return {};
  }
  return std::move(exchange->body);
}

}  // namespace sw48230
