#pragma once

// A process whose SIGCHLD is ignored, as some service managers start their
// programs: the system then reaps every child the moment it ends, and its
// exit status cannot be read. While an IgnoredChildSignal lives, this
// process is one; a program it starts in that time inherits the setting
// across exec, unless it resets it.

#ifndef _WIN32

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace sw48230::test {

class IgnoredChildSignal {
 public:
  IgnoredChildSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ok_ = ::sigaction(SIGCHLD, &ignore, &previous_) == 0;
  }
  ~IgnoredChildSignal() {
    if (ok_) ::sigaction(SIGCHLD, &previous_, nullptr);
  }
  IgnoredChildSignal(const IgnoredChildSignal&) = delete;
  IgnoredChildSignal& operator=(const IgnoredChildSignal&) = delete;

  bool ok() const { return ok_; }

 private:
  struct sigaction previous_ {};
  bool ok_ = false;
};

// Whether the process `pid` ignores SIGCHLD, from the SigIgn mask of
// /proc/PID/status; nothing when that cannot be read.
inline std::optional<bool> ignores_child_signal(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) != 0) continue;
    const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
    return ((mask >> (SIGCHLD - 1)) & 1u) != 0;
  }
  return std::nullopt;
}

}  // namespace sw48230::test

#endif
