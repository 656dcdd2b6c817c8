/*
 * Hands text from producers to one writer thread through a bounded queue of whole strings, guarded
 * by one mutex in a shared State. push counts lines and either queues the text or counts it as
 * dropped or lost. The writer joins queued strings into batches and calls the sink without the
 * lock; on the sink's first failure it records the reason, counts every unwritten line as lost and
 * stops. drain and the destructor wait on the condition variable that the writer signals after
 * each write.
 */
#include "core/common/output_queue.h"

#include <algorithm>
#include <utility>

namespace sw48230 {
namespace {

// One write of the sink takes what is queued up to this much, so that a
// fast producer costs few system calls and a reader still follows live.
constexpr std::size_t Batch_Bytes = 64 * 1024;

std::uint64_t lines_in(std::string_view text) {
  return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

struct OutputQueue::State {
  Sink sink;
  std::size_t capacity = 0;
  std::function<void()> failed;

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> queued;
  std::size_t queued_bytes = 0;
  std::uint64_t queued_lines = 0;
  std::uint64_t writing_lines = 0;  // taken by the writer, not yet written
  std::uint64_t dropped = 0;
  std::uint64_t lost = 0;  // queued when the sink failed
  // Counts finished writes, so that drain can see progress between its waits.
  std::uint64_t writes = 0;
  bool closing = false;
  std::optional<std::string> failure;
};

OutputQueue::OutputQueue(Sink sink, std::size_t capacity, std::function<void()> failed)
    : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
  state_->capacity = capacity;
  state_->failed = std::move(failed);
  // The thread holds the state too, so that it may outlive an abandoned queue.
  writer_ = std::thread([state = state_] { write_all(state); });
}

OutputQueue::~OutputQueue() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->closing = true;
  }
  state_->changed.notify_all();
  // The writer returns only once the queue is empty or the sink has failed, so this waits for all
  // queued text; after abandon() the thread is not joinable and this returns at once.
  if (writer_.joinable()) writer_.join();
}

void OutputQueue::write_all(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  while (true) {
    state->changed.wait(lock, [&] { return !state->queued.empty() || state->closing; });
    // Closing with nothing queued ends the thread; text still queued is written first.
    if (state->queued.empty()) return;
    std::string batch;
    // Takes at least one string even if it alone passes Batch_Bytes, then adds more while the
    // total stays within it.
    while (!state->queued.empty() && (batch.empty() || batch.size() + state->queued.front().size() <= Batch_Bytes)) {
      batch += state->queued.front();
      state->queued_bytes -= state->queued.front().size();
      state->queued.pop_front();
    }
    state->writing_lines = lines_in(batch);
    state->queued_lines -= state->writing_lines;

    lock.unlock();
    // Called unlocked, so push, drain and the counters never wait on a blocked sink.
    std::optional<std::string> failure = state->sink(batch);
    // Heard of before the failure shows, so that whoever sees it knows the
    // callback has run.
    if (failure && state->failed) state->failed();
    lock.lock();

    if (failure) {
      state->failure = std::move(failure);
      // Lines of the failed batch and of everything still queued become lost, so unwritten() still
      // counts them.
      state->lost = state->writing_lines + state->queued_lines;
      state->writing_lines = state->queued_lines = 0;
      state->queued.clear();
      state->queued_bytes = 0;
      state->changed.notify_all();
      return;
    }
    state->writing_lines = 0;
    ++state->writes;
    state->changed.notify_all();
  }
}

bool OutputQueue::push(std::string text) {
  const std::uint64_t lines = lines_in(text);
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->failure) {
      state_->lost += lines;
      return false;
    }
    // A text longer than capacity is never queued, even into an empty queue; with capacity 100 and
    // 90 bytes queued, 20 more bytes are dropped.
    if (state_->queued_bytes + text.size() > state_->capacity) {
      state_->dropped += lines;
      return false;
    }
    state_->queued_bytes += text.size();
    state_->queued_lines += lines;
    state_->queued.push_back(std::move(text));
  }
  state_->changed.notify_all();
  return true;
}

bool OutputQueue::drain(std::chrono::milliseconds patience) {
  std::unique_lock lock(state_->mutex);
  while (!state_->failure && (!state_->queued.empty() || state_->writing_lines > 0)) {
    const std::uint64_t writes = state_->writes;
    // Each wait lasts up to patience and a finished write starts a new one, so a slow but moving
    // sink is waited for while a stuck one gives false.
    const bool written = state_->changed.wait_for(lock, patience, [&] {
      return state_->failure || state_->writes != writes || (state_->queued.empty() && state_->writing_lines == 0);
    });
    if (!written) return false;
  }
  return !state_->failure;
}

std::uint64_t OutputQueue::dropped() const {
  const std::lock_guard lock(state_->mutex);
  return state_->dropped;
}

std::uint64_t OutputQueue::unwritten() const {
  const std::lock_guard lock(state_->mutex);
  return state_->dropped + state_->lost + state_->queued_lines + state_->writing_lines;
}

std::optional<std::string> OutputQueue::failure() const {
  const std::lock_guard lock(state_->mutex);
  return state_->failure;
}

void OutputQueue::abandon() {
  // Once detached, the thread still holds its own share of State, which stays valid after the
  // queue is destroyed.
  if (writer_.joinable()) writer_.detach();
}

}  // namespace sw48230
