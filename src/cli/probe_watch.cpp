#include "cli/probe_watch.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include "core/common/windows_api.h"
#else
#include <csignal>
#endif

#include "cli/command.h"
#include "cli/probe_output.h"
#include "core/app/user_output.h"
#include "core/common/output_queue.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/watch_log.h"
#include "core/probe/watch_rate.h"
#include "core/probe/watch_record.h"
#include "core/probe/watch_series.h"

namespace sw48230::cli {
namespace {

// Whether `shown` are the registers (or bits) as they came, in decimal: a
// row in the default view, without Swap.
bool as_they_came(const std::vector<std::string>& shown, const std::vector<std::uint16_t>& values) {
  if (shown.size() != values.size()) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (shown[i] != std::to_string(values[i])) return false;
  }
  return true;
}

// Room for some seconds of a fast watch's lines while the reader lags.
constexpr std::size_t Output_Queue_Bytes = 4 * 1024 * 1024;
// How long a watch ended by a signal waits for an output that takes nothing.
constexpr std::chrono::milliseconds Output_Patience{1000};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<ProbeStop*>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// The run a signal stops: a signal handler can reach nothing but globals.
std::atomic<ProbeStop*> signalled_stop{nullptr};

#ifdef _WIN32
// Runs on a thread the system starts for the event.
BOOL WINAPI on_console_event(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;
  }
  ProbeStop* stop = signalled_stop.load();
  if (stop == nullptr) return FALSE;
  stop->request();
  return TRUE;
}
#else
void on_stop_signal(int) {
  if (ProbeStop* stop = signalled_stop.load()) stop->request();
}
#endif

// While it lives, SIGINT and SIGTERM stop the watch instead of ending the
// program, so that the summary is still printed; and a reader of the output
// that goes away is a failing output (EPIPE), not the end of the program
// (SIGPIPE), so that the record is closed and the reason said.
class StopOnSignals {
 public:
  explicit StopOnSignals(ProbeStop& stop) {
    signalled_stop = &stop;
#ifdef _WIN32
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previous_int_);
    ::sigaction(SIGTERM, &action, &previous_term_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_pipe_);
#endif
  }
  ~StopOnSignals() {
#ifdef _WIN32
    SetConsoleCtrlHandler(on_console_event, FALSE);
#else
    ::sigaction(SIGINT, &previous_int_, nullptr);
    ::sigaction(SIGTERM, &previous_term_, nullptr);
    ::sigaction(SIGPIPE, &previous_pipe_, nullptr);
#endif
    signalled_stop = nullptr;
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
#ifndef _WIN32
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
  struct sigaction previous_pipe_ {};
#endif
};

std::string ms_text(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

// A rate below one a second keeps two decimals: a row polled every minute
// is 0.02, not 0.0.
std::string rate_text(double per_s) {
  char text[32];
  std::snprintf(text, sizeof text, per_s < 1 ? "%.2f" : "%.1f", per_s);
  return text;
}

void print_counts(const RowCounters& counters, std::ostream& out) {
  const auto counted = [&](std::uint64_t count, const char* one, const char* many) {
    out << count << ' ' << (count == 1 ? one : many);
  };
  counted(counters.answers, "answer", "answers");
  out << ", ";
  counted(counters.timeouts, "timeout", "timeouts");
  out << ", ";
  counted(counters.errors, "error", "errors");
  out << ", ";
  counted(counters.exceptions, "exception", "exceptions");
}

void print_rate(const WatchRate& rate, std::ostream& out) {
  out << ", " << rate_text(rate.achieved_per_s) << " of " << rate_text(rate.asked_per_s) << " polls/s";
}

// "  read row 3 (0x185): 10 answers, 1 timeout, 0 errors, 0 exceptions,
// min 2 / mean 3.4 / max 9 ms, 9.8 of 10.0 polls/s"
void print_row_summary(const WatchedRequest& watched, const std::string& cob_id, const RowCounters& counters,
                       const WatchRate& rate, std::ostream& out) {
  out << "  " << watched.request.table->command_name << " row " << watched.request.row << " (" << cob_id << "): ";
  print_counts(counters, out);
  if (counters.answers > 0) {
    out << ", min " << counters.min_ms << " / mean " << ms_text(counters.mean_ms()) << " / max " << counters.max_ms
        << " ms";
  }
  print_rate(rate, out);
  out << '\n';
}

nlohmann::json json_counts(const RowCounters& counters, const WatchRate& rate) {
  nlohmann::json row = {
      {"answers", counters.answers},
      {"timeouts", counters.timeouts},
      {"errors", counters.errors},
      {"exceptions", counters.exceptions},
  };
  if (counters.answers > 0) {
    row["min_ms"] = counters.min_ms;
    row["mean_ms"] = counters.mean_ms();
    row["max_ms"] = counters.max_ms;
  } else {
    row["min_ms"] = row["mean_ms"] = row["max_ms"] = nullptr;
  }
  row["polls_per_s"] = rate.achieved_per_s;
  row["asked_per_s"] = rate.asked_per_s;
  return row;
}

nlohmann::json json_row_summary(const WatchedRequest& watched, const std::string& cob_id, const RowCounters& counters,
                                const WatchRate& rate) {
  nlohmann::json row = {
      {"table", watched.request.table->command_name},
      {"row", watched.request.row},
      {"cob_id", cob_id},
  };
  row.update(json_counts(counters, rate));
  return row;
}

std::string summary_text(const WatchCommand& watch, const std::vector<RowCounters>& counters,
                         std::chrono::milliseconds elapsed) {
  const std::vector<WatchRate> rates =
      Watch_Rates(watch.requests, watch.options, counters, std::chrono::system_clock::now());
  const WatchRate total_rate = Total_Rate(rates);
  RowCounters total;
  for (const RowCounters& row : counters) total.add(row);
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::ostringstream out;
  if (watch.json) {
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < counters.size(); ++i) {
      rows.push_back(json_row_summary(watch.requests[i], watch.rows.at(i).facts.cob_id, counters[i], rates[i]));
    }
    nlohmann::json all = json_counts(total, total_rate);
    all["seconds"] = seconds;
    out << nlohmann::json{{"summary", rows}, {"total", all}}.dump() << '\n';
  } else if (counters.empty()) {
    out << "no rows to watch\n";
  } else {
    out << "watched " << counters.size() << (counters.size() == 1 ? " row:\n" : " rows:\n");
    for (std::size_t i = 0; i < counters.size(); ++i) {
      print_row_summary(watch.requests[i], watch.rows.at(i).facts.cob_id, counters[i], rates[i], out);
    }
    out << "  all rows: ";
    print_counts(total, out);
    print_rate(total_rate, out);
    out << " over " << ms_text(seconds) << " s\n";
  }
  return std::move(out).str();
}

// Writes to `out` and flushes it at once, so that a reader follows live;
// the system's reason when that fails (a full disk, a reader gone).
OutputQueue::Sink stream_sink(std::ostream& out) {
  return [&out](std::string_view bytes) -> std::optional<std::string> {
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (out) return std::nullopt;
    const int error = errno;
    return error != 0 ? std::generic_category().message(error) : std::string("the stream failed");
  };
}

// While it lives, `stream` is tied to nothing.
class TiedStreamLoosened {
 public:
  explicit TiedStreamLoosened(std::ostream& stream) : stream_(stream), tied_(stream.tie(nullptr)) {}
  ~TiedStreamLoosened() { stream_.tie(tied_); }
  TiedStreamLoosened(const TiedStreamLoosened&) = delete;
  TiedStreamLoosened& operator=(const TiedStreamLoosened&) = delete;

 private:
  std::ostream& stream_;
  std::ostream* tied_;
};

}  // namespace

int Run_Watch_Command(const WatchCommand& watch, std::ostream& out, std::ostream& err) {
  ProbeStop stop;
  // Before anything else, so that a signal always ends the watch with its
  // summary.
  const StopOnSignals signals(stop);

  std::optional<WatchRecord> record;
  if (watch.csv) {
    Result<OutputFile> file =
        Open_User_Output(*watch.csv, watch.replace ? OutputFile::Existing::Replace : OutputFile::Existing::Keep);
    if (!file) {
      print_output_failure(file.failure(), err);
      return Exit_Failure;
    }
    record.emplace(std::move(*file), watch.rows, watch.separator);
    if (!record->good()) {
      print_output_failure(*record->failure(), err);
      return Exit_Failure;
    }
  }

  // `err` flushes the stream it is tied to (std::cout) before each of its
  // own writes, which would block where `out` does.
  const TiedStreamLoosened loosened(err);
  OutputQueue output(stream_sink(out), Output_Queue_Bytes, [&stop] { stop.request(); });

  // Counters only: the command shows no series, so it keeps none.
  std::vector<RowCounters> counters(watch.requests.size());
  bool record_failed = false;
  const auto started = std::chrono::steady_clock::now();
  Run_Watch(watch.requests, watch.options, stop, [&](const WatchAnswer& answer) {
    counters[answer.index].count(answer);
    if (record && !record_failed) {
      record->write(answer);
      record_failed = !record->good();
      if (record_failed) stop.request();
    }
    const RecordedRow& row = watch.rows.at(answer.index);
    // The values as the screens show them in the row's view, where that is
    // not the registers as they came.
    std::vector<std::string> shown;
    if (answer.result.status == ProbeStatus::Ok) {
      shown = Shown_Values(row.request, row.facts.swap, row.view, answer.result.values);
    }
    if (watch.json) {
      nlohmann::json line = probe_json_row(answer.result);
      line["time"] = Watch_Time_Text(answer.at);
      line["cob_id"] = row.facts.cob_id;
      line["round"] = answer.round;
      if (answer.result.status == ProbeStatus::Ok) line["shown"] = shown;
      // A unit of the view file that is not UTF-8 is written with a
      // replacement character rather than end the watch.
      output.push(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
    } else {
      std::ostringstream line;
      line << Watch_Time_Text(answer.at) << ' ';
      print_probe_line(answer.result, line);
      std::string text = std::move(line).str();
      if (!as_they_came(shown, answer.result.values)) {
        text.pop_back();
        text += " =";
        for (std::size_t i = 0; i < shown.size(); ++i) text += (i == 0 ? " " : ", ") + shown[i];
        text += '\n';
      }
      output.push(std::move(text));
    }
  });

  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  bool every_row_answered = !record_failed;
  for (const RowCounters& row : counters) every_row_answered = every_row_answered && row.answers > 0;
  if (!output.failure()) output.push(summary_text(watch, counters, elapsed));
  // A reader that takes its time is waited for, as any program's output
  // is; once a signal has come, only for as long as it shows no sign of
  // reading.
  bool drained = output.drain(Output_Patience);
  while (!drained && !output.failure() && !stop.requested()) drained = output.drain(Output_Patience);
  if (!drained && !output.failure()) {
    err << "sw48230-cli: nobody reads the output: " << output.unwritten() << " lines were not written\n";
    err.flush();
    // A normal exit would flush the output first and wait for good.
    output.abandon();
    record.reset();
    std::_Exit(Exit_Failure);
  }
  if (record_failed) {
    err << "sw48230-cli: " << Failure_Message(English_Messages(), *record->failure()) << "; the watch was stopped\n";
  }
  if (const auto failure = output.failure()) {
    err << "sw48230-cli: cannot write the output: " << *failure << "; the watch was stopped\n";
    return Exit_Failure;
  }
  if (const std::uint64_t dropped = output.dropped()) {
    err << "sw48230-cli: " << dropped << " lines of the output were left out: it was not read as fast as they came\n";
    return Exit_Failure;
  }
  return every_row_answered ? Exit_Success : Exit_Failure;
}

}  // namespace sw48230::cli
