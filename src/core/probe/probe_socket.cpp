/*
 * Implements a non-blocking TCP client that sends one probe request and reads its answer. Every
 * step is bounded by a deadline and can be ended by a stop. connect closes any previous socket,
 * starts a non-blocking connect, waits until the socket is writable, then reads SO_ERROR. send and
 * receive repeat over would-block results by calling wait, which polls in slices of at most 20 ms
 * so that a stop is noticed soon. Each step returns a SocketStep: Done, Failed with an errno-style
 * code and the system's reason, Deadline or Stopped. On Windows the common socket errors are
 * mapped to errno codes, and SocketsInUse brackets Winsock startup and cleanup.
 */
#include "core/probe/probe_socket.h"

#ifdef _WIN32
// Brings in windows.h, for the system's texts, after itself as it must.
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace sw48230 {
namespace {

// How long a wait goes on before it looks at the stop again: short enough
// that a stop ends a probe at once for the user, long enough that a waiting
// thread costs nothing.
constexpr auto Stop_Check_Interval = std::chrono::milliseconds(20);

// The byte count is 0 because nothing was transferred.
SocketStep failed(SocketError error) { return {SocketStep::Kind::Failed, std::move(error), 0}; }

// The part of the wait up to the deadline that goes before the next look at
// the stop, in whole milliseconds, at least one.
long wait_slice_ms(ProbeClock::time_point deadline) {
  // Caps the slice at the stop interval: with 7.2 ms left the slice rounds up to 8 ms, and with
  // 300 ms left it is 20 ms.
  const auto left = std::min<ProbeClock::duration>(deadline - ProbeClock::now(), Stop_Check_Interval);
  // The floor of 1 keeps a deadline that has just passed from becoming a zero or negative wait.
  return std::max<long>(static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(left).count()), 1);
}

#ifdef _WIN32
// The errno code of the same meaning as a socket error of Windows.
int errno_of(int socket_error) {
  // Codes without a match pass through unchanged; the matched ones let callers test for the same
  // errno values on both systems.
  switch (socket_error) {
    case WSAECONNREFUSED:
      return ECONNREFUSED;
    case WSAENETUNREACH:
      return ENETUNREACH;
    case WSAEHOSTUNREACH:
    case WSAEHOSTDOWN:
      return EHOSTUNREACH;
    case WSAENETDOWN:
      return ENETDOWN;
    case WSAETIMEDOUT:
      return ETIMEDOUT;
    case WSAECONNRESET:
    case WSAENETRESET:
      return ECONNRESET;
    case WSAECONNABORTED:
      return ECONNABORTED;
    case WSAENOTCONN:
      return ENOTCONN;
    case WSAESHUTDOWN:
      return EPIPE;
    default:
      return socket_error;
  }
}

SocketError socket_error(int error) {
  // The number comes from the errno mapping, while the reason text comes from the original Windows
  // code.
  return {errno_of(error), System_Reason(std::error_code(error, std::system_category()))};
}
SocketError last_error() { return socket_error(WSAGetLastError()); }
// A non-blocking connect still in progress also reports WSAEWOULDBLOCK, as the connect below
// relies on.
bool would_block() { return WSAGetLastError() == WSAEWOULDBLOCK; }
// Turns a passed deadline into an error that reads like a system time-out.
SocketError timed_out() { return socket_error(WSAETIMEDOUT); }
#else
// The system's reason, thread-safe.
SocketError socket_error(int error) { return {error, Errno_Reason(error)}; }
SocketError last_error() { return socket_error(errno); }
// POSIX allows either value to signal a would-block, and on some systems they differ.
bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK; }
SocketError timed_out() { return socket_error(ETIMEDOUT); }
#endif

}  // namespace

#ifdef _WIN32
SocketsInUse::SocketsInUse() {
  WSADATA data;
  // started_ records the outcome so that WSACleanup is called only to match a WSAStartup that
  // succeeded.
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketsInUse::~SocketsInUse() {
  if (started_) WSACleanup();
}
#else
SocketsInUse::SocketsInUse() = default;
SocketsInUse::~SocketsInUse() = default;
#endif

SocketStep ProbeSocket::connect(std::uint32_t address, std::uint16_t port, ProbeClock::time_point deadline,
                                const ProbeStop& stop) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  // The address is a host-order 32-bit number, so both the port and the address are converted to
  // network order.
  server.sin_addr.s_addr = htonl(address);
  return connect(reinterpret_cast<const sockaddr*>(&server), sizeof server, deadline, stop);
}

SocketStep ProbeSocket::connect(const sockaddr* address, std::size_t size, ProbeClock::time_point deadline,
                                const ProbeStop& stop) {
  // A socket from an earlier connection is closed first, so each ProbeSocket holds at most one
  // socket.
  close();
#ifdef _WIN32
  socket_ = static_cast<Handle>(::socket(address->sa_family, SOCK_STREAM, IPPROTO_TCP));
  if (socket_ == static_cast<Handle>(INVALID_SOCKET)) {
    // Resetting to Closed makes later close() calls do nothing with the invalid handle.
    socket_ = Closed;
    return failed(last_error());
  }
  u_long non_blocking = 1;
  ::ioctlsocket(static_cast<SOCKET>(socket_), FIONBIO, &non_blocking);
  // TCP_NODELAY sends the small request frame at once instead of holding it back; a failure to set
  // it is ignored.
  const BOOL no_delay = TRUE;
  ::setsockopt(static_cast<SOCKET>(socket_), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
               sizeof no_delay);
  const bool started = ::connect(static_cast<SOCKET>(socket_), address, static_cast<int>(size)) == 0 ||
                       WSAGetLastError() == WSAEWOULDBLOCK;
#else
  socket_ = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket_ < 0) {
    socket_ = Closed;
    return failed(last_error());
  }
  const int no_delay = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
  // A connect that completes at once and one still in progress both count as started; any other
  // result fails at once.
  const bool started = ::connect(socket_, address, static_cast<socklen_t>(size)) == 0 || errno == EINPROGRESS;
#endif
  if (!started) {
    const SocketError error = last_error();
    close();
    return failed(error);
  }
  // Writability only marks the end of the attempt, successful or not, so the outcome is read from
  // SO_ERROR.
  SocketStep step = wait(Direction::Write, deadline, stop);
  if (step.kind == SocketStep::Kind::Done) {
    int error = 0;
#ifdef _WIN32
    int size = sizeof error;
    ::getsockopt(static_cast<SOCKET>(socket_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
#else
    socklen_t size = sizeof error;
    ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size);
#endif
    // On success the socket stays open and the Done step is returned.
    if (error == 0) return step;
    step = failed(socket_error(error));
  } else if (step.kind == SocketStep::Kind::Deadline) {
    // A passed deadline becomes a Failed time-out. A Stopped step is returned unchanged, but the
    // socket is still closed below.
    step = failed(timed_out());
  }
  close();
  return step;
}

SocketStep ProbeSocket::send(std::span<const std::uint8_t> bytes, ProbeClock::time_point deadline,
                             const ProbeStop& stop) {
  while (!bytes.empty()) {
#ifdef _WIN32
    const int sent = ::send(static_cast<SOCKET>(socket_), reinterpret_cast<const char*>(bytes.data()),
                            static_cast<int>(bytes.size()), 0);
#else
    // A server that has closed the connection is an answer, not a signal
    // that ends the program.
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
#endif
    if (sent >= 0) {
      // A partial send shrinks the span, and the loop goes on until every byte is gone.
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
      continue;
    }
    // Only a would-block leads to waiting; any other send error ends the step.
    if (!would_block()) return failed(last_error());
    const SocketStep step = wait(Direction::Write, deadline, stop);
    if (step.kind != SocketStep::Kind::Done) return step;
  }
  // The default SocketStep is the Done step that callers test for, the same value wait returns
  // when ready.
  return {};
}

SocketStep ProbeSocket::receive(std::span<std::uint8_t> into, ProbeClock::time_point deadline, const ProbeStop& stop) {
  while (true) {
    // Waits until data is readable before each recv, so the deadline and the stop also bound the
    // read.
    const SocketStep step = wait(Direction::Read, deadline, stop);
    if (step.kind != SocketStep::Kind::Done) return step;
#ifdef _WIN32
    const int received =
        ::recv(static_cast<SOCKET>(socket_), reinterpret_cast<char*>(into.data()), static_cast<int>(into.size()), 0);
#else
    const ssize_t received = ::recv(socket_, into.data(), into.size(), 0);
#endif
    // Returns at most into.size() bytes; 0 means the server closed the connection, reported as
    // Done with no bytes.
    if (received >= 0) return {SocketStep::Kind::Done, {}, static_cast<std::size_t>(received)};
    if (!would_block()) return failed(last_error());
  }
}

bool ProbeSocket::has_unread() const {
#ifdef _WIN32
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(static_cast<SOCKET>(socket_), &readable);
  timeval now{0, 0};
  // Checks without waiting, using a zero timeout.
  return ::select(0, &readable, nullptr, nullptr, &now) != 0;
#else
  pollfd watched{socket_, POLLIN, 0};
  return ::poll(&watched, 1, 0) != 0;
#endif
}

void ProbeSocket::close() {
  // Calling close again does nothing, so every failure path can call it.
  if (socket_ == Closed) return;
#ifdef _WIN32
  ::closesocket(static_cast<SOCKET>(socket_));
#else
  ::close(socket_);
#endif
  socket_ = Closed;
}

SocketStep ProbeSocket::wait(Direction direction, ProbeClock::time_point deadline, const ProbeStop& stop) const {
  while (true) {
    // The stop is checked before the deadline, so a stop wins when both hold.
    if (stop.requested()) return {SocketStep::Kind::Stopped, {}, 0};
    if (ProbeClock::now() >= deadline) return {SocketStep::Kind::Deadline, {}, 0};
    const long slice_ms = wait_slice_ms(deadline);
#ifdef _WIN32
    // Windows tells of a failed connection through the exceptions, not
    // through the socket becoming writable.
    fd_set ready;
    fd_set failures;
    FD_ZERO(&ready);
    FD_ZERO(&failures);
    FD_SET(static_cast<SOCKET>(socket_), &ready);
    FD_SET(static_cast<SOCKET>(socket_), &failures);
    const bool writing = direction == Direction::Write;
    // The slice is in microseconds, at most 20000.
    timeval slice{0, slice_ms * 1000};
    // When writing, the socket is watched for writability and for exceptions; when reading, only
    // for readability.
    const int count =
        ::select(0, writing ? nullptr : &ready, writing ? &ready : nullptr, writing ? &failures : nullptr, &slice);
    if (count < 0) return failed(last_error());
    if (writing && FD_ISSET(static_cast<SOCKET>(socket_), &failures)) {
      int error = 0;
      int size = sizeof error;
      ::getsockopt(static_cast<SOCKET>(socket_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
      // An exception with SO_ERROR still 0 is reported as a refused connection.
      return failed(socket_error(error != 0 ? error : WSAECONNREFUSED));
    }
    // A count of 0 means the slice ran out, so the loop checks the stop and the deadline again.
    if (count > 0) return {};
#else
    pollfd watched{socket_, static_cast<short>(direction == Direction::Read ? POLLIN : POLLOUT), 0};
    const int count = ::poll(&watched, 1, static_cast<int>(slice_ms));
    // A poll interrupted by a signal (EINTR) restarts the loop instead of failing.
    if (count < 0 && errno != EINTR) return failed(last_error());
    if (count > 0) return {};
#endif
  }
}

}  // namespace sw48230
