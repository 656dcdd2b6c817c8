#include "cli/probe_watch.h"

#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "core/common/windows_api.h"
#else
#include <csignal>
#endif

#include "cli/command.h"
#include "cli/probe_output.h"
#include "core/app/user_output.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/probe/watch_log.h"
#include "core/probe/watch_record.h"

namespace sw48230::cli {
namespace {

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
// program, so that the summary is still printed.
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
#endif
  }
  ~StopOnSignals() {
#ifdef _WIN32
    SetConsoleCtrlHandler(on_console_event, FALSE);
#else
    ::sigaction(SIGINT, &previous_int_, nullptr);
    ::sigaction(SIGTERM, &previous_term_, nullptr);
#endif
    signalled_stop = nullptr;
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
#ifndef _WIN32
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
#endif
};

std::string ms_text(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

// "  read row 3 (0x185): 10 answers, 1 timeout, 0 errors, 0 exceptions,
// min 2 / mean 3.4 / max 9 ms"
void print_row_summary(const WatchedRequest& watched, const std::string& cob_id, const RowCounters& counters,
                       std::ostream& out) {
  const auto counted = [&](std::uint64_t count, const char* one, const char* many) {
    out << count << ' ' << (count == 1 ? one : many);
  };
  out << "  " << watched.request.table->command_name << " row " << watched.request.row << " (" << cob_id << "): ";
  counted(counters.answers, "answer", "answers");
  out << ", ";
  counted(counters.timeouts, "timeout", "timeouts");
  out << ", ";
  counted(counters.errors, "error", "errors");
  out << ", ";
  counted(counters.exceptions, "exception", "exceptions");
  if (counters.answers > 0) {
    out << ", min " << counters.min_ms << " / mean " << ms_text(counters.mean_ms()) << " / max " << counters.max_ms
        << " ms";
  }
  out << '\n';
}

nlohmann::json json_row_summary(const WatchedRequest& watched, const std::string& cob_id, const RowCounters& counters) {
  nlohmann::json row = {
      {"table", watched.request.table->command_name},
      {"row", watched.request.row},
      {"cob_id", cob_id},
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
  return row;
}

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
    record.emplace(std::move(*file), watch.cob_ids);
    if (!record->good()) {
      print_output_failure(*record->failure(), err);
      return Exit_Failure;
    }
  }

  // Counters only: the command shows no series, so it keeps none.
  std::vector<RowCounters> counters(watch.requests.size());
  bool record_failed = false;
  {
    Run_Watch(watch.requests, watch.options, stop, [&](const WatchAnswer& answer) {
      counters[answer.index].count(answer.result);
      if (record && !record_failed) {
        record->write(answer);
        record_failed = !record->good();
        if (record_failed) stop.request();
      }
      if (watch.json) {
        nlohmann::json line = probe_json_row(answer.result);
        line["time"] = Watch_Time_Text(answer.at);
        line["cob_id"] = watch.cob_ids.at(answer.index);
        line["round"] = answer.round;
        out << line.dump() << '\n';
      } else {
        out << Watch_Time_Text(answer.at) << ' ';
        print_probe_line(answer.result, out);
      }
      // Line by line: whoever reads the output follows the values live.
      out.flush();
    });
  }

  bool every_row_answered = true;
  for (const RowCounters& row : counters) every_row_answered = every_row_answered && row.answers > 0;
  if (watch.json) {
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < counters.size(); ++i) {
      rows.push_back(json_row_summary(watch.requests[i], watch.cob_ids.at(i), counters[i]));
    }
    out << nlohmann::json{{"summary", rows}}.dump() << '\n';
  } else if (counters.empty()) {
    out << "no rows to watch\n";
  } else {
    out << "watched " << counters.size() << (counters.size() == 1 ? " row:\n" : " rows:\n");
    for (std::size_t i = 0; i < counters.size(); ++i) {
      print_row_summary(watch.requests[i], watch.cob_ids.at(i), counters[i], out);
    }
  }
  if (record_failed) {
    err << "sw48230-cli: " << Failure_Message(English_Messages(), *record->failure()) << "; the watch was stopped\n";
    every_row_answered = false;
  }
  return finish_output(out, err, every_row_answered ? Exit_Success : Exit_Failure);
}

}  // namespace sw48230::cli
