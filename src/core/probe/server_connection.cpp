/*
 * Turns one probe request into a Modbus read over a TCP connection to one server and turns what
 * comes back into a ProbeResult. The constructor checks the dotted address and packs it into one
 * number. send() decides whether the open socket can be reused, connects through connect() when
 * needed, and hands the round trip to exchange(). exchange() sends one frame and gathers received
 * chunks until Check_Reply gives a verdict, the deadline passes or a stop comes. A failed connect
 * is kept in failure_ and given back for every later request, while a connection found closed gets
 * one more attempt on a new socket.
 */
#include "core/probe/server_connection.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/probe/modbus_frame.h"

namespace sw48230 {
namespace {

// More than any answer, so that bytes beyond an answer's end are seen with it.
constexpr std::size_t Receive_Chunk = 512;

// What the sockets say when the server has closed the connection.
bool is_closed(int error) {
  // These codes are read as the server having dropped the connection: exchange() returns Closed,
  // so send() tries once more on a new connection instead of reporting an error.
  return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == ECONNABORTED;
}

// Only ECONNREFUSED counts as Refused; network or host unreachable and ETIMEDOUT count as
// Unreachable; any other code is Error.
ProbeStatus connect_status(int error) {
  switch (error) {
    case ECONNREFUSED:
      return ProbeStatus::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
#ifdef EHOSTDOWN  // not among the codes of every C library on Windows
    case EHOSTDOWN:
#endif
    case ETIMEDOUT:
      return ProbeStatus::Unreachable;
    default:
      return ProbeStatus::Error;
  }
}

// 1 gives "1 byte"; 0 and 2 give "0 bytes" and "2 bytes".
std::string bytes_text(std::size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// The answer that had not come whole by the deadline.
std::string timeout_reason(std::size_t received, std::size_t answer_size, std::uint32_t timeout_ms) {
  const std::string within = " within " + std::to_string(timeout_ms) + " ms";
  // answer_size stays 0 until Check_Reply has seen enough to give the answer's length. With 5
  // received and no size: "only 5 bytes of the answer within 1000 ms"; with 9 of 13: "only 9 of 13
  // bytes of the answer within 1000 ms".
  if (received == 0) return "no answer" + within;
  if (answer_size == 0) return "only " + bytes_text(received) + " of the answer" + within;
  return "only " + std::to_string(received) + " of " + bytes_text(answer_size) + " of the answer" + within;
}

}  // namespace

ServerAddress Check_Server_Address(const std::string& address) {
  int parts[4] = {};
  std::size_t part = 0;
  std::size_t digits = 0;
  bool valid = !address.empty();
  for (const char c : address) {
    // A dot is taken only after at least one digit and at most three times, and each part has at
    // most three digits, so "1..2.3" and "1234.0.0.1" fail here. Leading zeros pass: "010" reads
    // as 10.
    if (c == '.' && digits > 0 && part < 3) {
      ++part;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      parts[part] = parts[part] * 10 + (c - '0');
      ++digits;
    } else {
      valid = false;
      break;
    }
  }
  // Exactly four parts with digits in the last: "1.2.3" and "1.2.3." fail.
  valid = valid && part == 3 && digits > 0;
  for (const int value : parts) valid = valid && value <= 255;
  if (!valid) return {false, '"' + address + "\" is not an IPv4 address", {}};
  // 0.x.x.x is this host's own network (0.0.0.0 reaches this very PC), and
  // from 224 on the addresses are multicast, reserved or broadcast.
  if (parts[0] == 0 || parts[0] >= 224) return {false, address + " is not the address of a server", {}};
  ServerAddress checked{true, {}, {}};
  std::copy(std::begin(parts), std::end(parts), checked.parts.begin());
  return checked;
}

ServerConnection::ServerConnection(const std::string& address, std::uint16_t port, std::uint32_t timeout_ms,
                                   const ProbeStop& stop)
    : port_(port), timeout_ms_(std::max<std::uint32_t>(timeout_ms, 1)), stop_(stop) {
  const ServerAddress checked = Check_Server_Address(address);
  if (!checked.valid) {
    // An unusable address is stored as a failure with code 0, so send() reports it for each
    // request without ever connecting.
    failure_ = Failure{ProbeStatus::Error, {0, checked.problem}};
    return;
  }
  for (const std::uint8_t part : checked.parts) address_ = address_ << 8 | part;
}

ServerConnection::~ServerConnection() = default;

bool ServerConnection::connect() {
  const auto deadline = ProbeClock::now() + std::chrono::milliseconds(timeout_ms_);
  const SocketStep step = socket_.connect(address_, port_, deadline, stop_);
  // Only a Failed step is recorded; after a stop failure_ stays empty, which send() reads as
  // stopped.
  if (step.kind == SocketStep::Kind::Failed) failure_ = Failure{connect_status(step.error.code), step.error.reason};
  return step.kind == SocketStep::Kind::Done;
}

ServerConnection::Exchange ServerConnection::exchange(const ProbeRequest& request, ProbeResult& result) {
  // Each read takes the next transaction number, which wraps from 65535 to 0.
  const ModbusRead read{++transaction_, request.unit_id, request.function, request.start, request.quantity};
  const auto sent = ProbeClock::now();
  // One deadline covers sending and every receive together, counted from before the send.
  const auto deadline = sent + std::chrono::milliseconds(timeout_ms_);
  std::vector<std::uint8_t> received;
  std::size_t answer_size = 0;
  SocketStep step = socket_.send(Modbus_Read_Frame(read), deadline, stop_);
  while (step.kind == SocketStep::Kind::Done) {
    std::uint8_t chunk[Receive_Chunk];
    step = socket_.receive(chunk, deadline, stop_);
    if (step.kind != SocketStep::Kind::Done) break;
    // A read of 0 bytes means the server closed; send() may then retry on a new connection.
    if (step.size == 0) return Exchange::Closed;
    received.insert(received.end(), chunk, chunk + step.size);
    ReplyVerdict verdict = Check_Reply(read, received);
    switch (verdict.kind) {
      case ReplyVerdict::Kind::Incomplete:
        answer_size = verdict.answer_size;
        continue;
      case ReplyVerdict::Kind::Values:
        result.status = ProbeStatus::Ok;
        result.values = std::move(verdict.values);
        // Measured from before the send to the verdict, truncated to whole milliseconds.
        result.round_trip_ms = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(ProbeClock::now() - sent).count());
        return Exchange::Answered;
      case ReplyVerdict::Kind::Exception:
        result.status = ProbeStatus::Exception;
        result.exception_code = verdict.exception_code;
        return Exchange::Answered;
      case ReplyVerdict::Kind::Malformed:
        result.status = ProbeStatus::Error;
        result.reason = "malformed reply: " + verdict.problem;
        // Where this reply ends, and so where the next one starts, is lost.
        socket_.close();
        return Exchange::Answered;
    }
  }
  switch (step.kind) {
    case SocketStep::Kind::Stopped:
      return Exchange::Stopped;
    case SocketStep::Kind::Deadline:
      result.status = ProbeStatus::Timeout;
      result.reason = timeout_reason(received.size(), answer_size, timeout_ms_);
      // A late answer would be taken for the next request's.
      socket_.close();
      return Exchange::Answered;
    default:
      // Only a Failed step reaches here. Errors other than a dropped connection close the socket,
      // so the next request connects anew.
      if (is_closed(step.error.code)) return Exchange::Closed;
      result.status = ProbeStatus::Error;
      result.reason = step.error.reason.words;
      result.reason_text = step.error.reason.text;
      socket_.close();
      return Exchange::Answered;
  }
}

std::optional<ProbeResult> ServerConnection::send(const ProbeRequest& request) {
  ProbeResult result;
  result.table = request.table;
  result.row = request.row;
  // A function outside this range is refused before any connecting.
  if (request.function < modbus_function::Read_Coils || request.function > modbus_function::Read_Input_Registers) {
    result.status = ProbeStatus::Error;
    result.reason = "the row's type gives no Modbus function";
    return result;
  }
  // The first attempt uses the connection as it stands; the second, on a new connection, runs only
  // when the first found it closed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (stop_.requested()) return std::nullopt;
    if (socket_.is_open() && attempt == 0 && socket_.has_unread()) {
      // Closed by the server since the last answer, or bytes nobody asked
      // for: this request finds the connection closed.
      socket_.close();
      continue;
    }
    // With failure_ already set no connect is tried; a connect that stops leaves failure_ empty
    // and gives nothing.
    if (!socket_.is_open() && (failure_ || !connect())) {
      if (!failure_) return std::nullopt;
      result.status = failure_->status;
      result.reason = failure_->reason.words;
      result.reason_text = failure_->reason.text;
      return result;
    }
    const Exchange exchanged = exchange(request, result);
    // What came after a stop is no answer: the user no longer waits for it.
    if (exchanged == Exchange::Stopped || stop_.requested()) return std::nullopt;
    if (exchanged == Exchange::Answered) return result;
    socket_.close();
  }
  // Reached only when both attempts found the connection closed.
  result.status = ProbeStatus::Error;
  result.reason = "the server closed the connection";
  return result;
}

}  // namespace sw48230
