#pragma once

// Text for an output that may block for good (a pipe nobody reads, a
// terminal on hold), written by a thread of its own, so that whoever
// produces the text never waits for the output: a watch keeps its pace, and
// a signal still ends it. What does not fit in the queue is counted instead.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace sw48230 {

class OutputQueue {
 public:
  // Writes `bytes` whole, or gives the system's reason why not.
  using Sink = std::function<std::optional<std::string>(std::string_view bytes)>;

  // Up to `capacity` bytes wait for `sink`. `failed` is called once, on the
  // writing thread, when the sink fails, before failure() tells it; nothing
  // is written after that.
  OutputQueue(Sink sink, std::size_t capacity, std::function<void()> failed = {});
  // Waits for the writing thread, unless abandon() let it go.
  ~OutputQueue();
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  // Queues `text` (whole lines). False, and its lines counted as not
  // written, when it does not fit or the output has failed.
  bool push(std::string text);

  // Waits until everything queued is written: true. False when the sink
  // failed, or when `patience` passed without anything written meanwhile.
  bool drain(std::chrono::milliseconds patience);

  // Lines that could not be queued.
  std::uint64_t dropped() const;
  // Lines not written: dropped, still waiting, being written, or left when
  // the sink failed.
  std::uint64_t unwritten() const;
  // The sink's reason, once it failed.
  std::optional<std::string> failure() const;

  // Leaves the writing thread to itself: it may be stuck in the sink for
  // good, and the process is about to end without waiting for it.
  void abandon();

 private:
  struct State;
  static void write_all(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::thread writer_;
};

}  // namespace sw48230
