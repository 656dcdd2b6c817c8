#pragma once

// Two savers on one project at once (two `sw48230-cli import` loops, a
// screen and the tool), and the count that tells whether the history kept
// each content that a save replaced: once each, none lost, none twice.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace sw48230::test {

// Runs each of `loops` in a thread of its own, all let go at the same
// moment, and returns once every one has ended. A loop that starts
// processes runs them alongside the other loop's.
inline void run_together(const std::vector<std::function<void()>>& loops) {
  std::mutex mutex;
  std::condition_variable started;
  bool go = false;
  std::vector<std::thread> threads;
  for (const auto& loop : loops) {
    threads.emplace_back([&, loop] {
      {
        std::unique_lock<std::mutex> lock(mutex);
        started.wait(lock, [&] { return go; });
      }
      loop();
    });
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  started.notify_all();
  for (std::thread& thread : threads) thread.join();
}

// Where the contents that saves replaced went in a history folder.
struct KeptTally {
  std::vector<std::string> lost;     // in no version
  std::vector<std::string> doubled;  // in more than one version
  std::size_t files = 0;             // regular files in the folder

  // Every content in exactly one version, and no version beside them: none
  // was written over by another.
  bool each_once(std::size_t replaced) const { return lost.empty() && doubled.empty() && files == replaced; }
};

// `replaced` holds each content that a save replaced, once.
inline KeptTally tally_kept(const std::filesystem::path& history, const std::vector<std::string>& replaced) {
  std::map<std::string, int> holders;
  KeptTally tally;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(history, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->is_regular_file()) continue;
    ++tally.files;
    ++holders[read_file(entry->path())];
  }
  for (const std::string& content : replaced) {
    const auto found = holders.find(content);
    if (found == holders.end()) {
      tally.lost.push_back(content);
    } else if (found->second > 1) {
      tally.doubled.push_back(content);
    }
  }
  return tally;
}

}  // namespace sw48230::test
