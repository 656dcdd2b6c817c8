// Stands in for an external updater. It records what it was started with in
// the file named by FAKE_UPDATER_RECORD (written whole, then renamed into
// place, so a reader never sees half of it), sleeps FAKE_UPDATER_SLEEP_MS
// milliseconds if set, creates "<record>.done", and ends with the exit code
// FAKE_UPDATER_EXIT (0 when unset).
//
// Record layout: "pid <n>\npgid <n>\nargc <n>\n", then per argv entry
// "<byte count> <bytes>\n", so blanks, quotes and newlines survive as given.
// Windows has no process group to read back: pgid is 0 there. The arguments
// are those the C run-time split the command line into, recorded in UTF-8
// on every system.

#ifdef _WIN32
#include <process.h>

#include "core/common/windows_api.h"
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int run(const std::vector<std::string>& arguments) {
  const char* record = std::getenv("FAKE_UPDATER_RECORD");
  if (record == nullptr || *record == '\0') return 2;
  const std::string record_path = record;

  {
    std::ofstream out(record_path + ".tmp", std::ios::binary);
#ifdef _WIN32
    out << "pid " << ::_getpid() << "\npgid 0\nargc " << arguments.size() << "\n";
#else
    out << "pid " << ::getpid() << "\npgid " << ::getpgrp() << "\nargc " << arguments.size() << "\n";
#endif
    for (const std::string& argument : arguments) out << argument.size() << ' ' << argument << '\n';
    if (!out) return 3;
  }
  std::filesystem::rename(record_path + ".tmp", record_path);

  if (const char* sleep_ms = std::getenv("FAKE_UPDATER_SLEEP_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(sleep_ms)));
  }
  std::ofstream(record_path + ".done") << "done\n";
  const char* exit_code = std::getenv("FAKE_UPDATER_EXIT");
  return exit_code != nullptr ? std::atoi(exit_code) : 0;
}

}  // namespace

#ifdef _WIN32

// The wide entry point: the narrow one would see the arguments in the
// system's ANSI code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), size, nullptr, nullptr);
    argument.resize(argument.size() - 1);
    arguments.push_back(argument);
  }
  return run(arguments);
}

#else

int main(int argc, char** argv) { return run(std::vector<std::string>(argv, argv + argc)); }

#endif
