#pragma once

// What the benchmarks of a watch measure a run with: the tests' Modbus TCP
// servers in a child process of their own, so that the run counts none of
// their work as its own, and the process's CPU time and memory. POSIX only.

#ifndef _WIN32

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/modbus_test_server.h"

namespace sw48230::bench {

// The servers, in a child process that ends when this object goes.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& addresses) {
    int ports[2];
    int quit[2];
    if (::pipe(ports) != 0 || ::pipe(quit) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ports[0]);
      ::close(quit[1]);
      {
        const test::ModbusTestServer servers(addresses);
        for (std::size_t s = 0; s < addresses.size(); ++s) {
          const std::uint16_t port = servers.port(s);
          if (::write(ports[1], &port, sizeof port) != sizeof port) break;
        }
        char byte = 0;
        while (::read(quit[0], &byte, 1) > 0) {
        }
      }
      ::_exit(0);
    }
    ::close(ports[1]);
    ::close(quit[0]);
    quit_ = quit[1];
    for (std::size_t s = 0; s < addresses.size(); ++s) {
      std::uint16_t port = 0;
      if (::read(ports[0], &port, sizeof port) != sizeof port) break;
      ports_.push_back(port);
    }
    ::close(ports[0]);
  }
  ~ServerProcess() {
    if (quit_ != -1) ::close(quit_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::vector<std::uint16_t>& ports() const { return ports_; }

 private:
  pid_t pid_ = -1;
  int quit_ = -1;
  std::vector<std::uint16_t> ports_;
};

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// Resident memory in MiB, from Linux's /proc; 0 elsewhere.
double resident_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace sw48230::bench

#endif
