#include "core/common/output_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace sw48230 {
namespace {

using std::chrono::milliseconds;

// A sink that holds every write until it is opened, as a pipe nobody reads;
// it records what it was given.
class GatedSink {
 public:
  OutputQueue::Sink sink() {
    return [this](std::string_view bytes) -> std::optional<std::string> {
      std::unique_lock lock(mutex_);
      ++entered_;
      opened_.notify_all();
      opened_.wait(lock, [this] { return open_; });
      written_ += bytes;
      return failure_;
    };
  }
  void open(std::optional<std::string> failure = std::nullopt) {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
      failure_ = std::move(failure);
    }
    opened_.notify_all();
  }
  // Until the writer is inside the sink.
  void wait_entered() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return entered_ > 0; });
  }
  std::string written() const {
    const std::lock_guard lock(mutex_);
    return written_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int entered_ = 0;
  std::optional<std::string> failure_;
  std::string written_;
};

TEST(OutputQueueTest, WritesEveryLineInOrder) {
  GatedSink sink;
  sink.open();
  OutputQueue queue(sink.sink(), 1024);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(queue.push(std::to_string(i) + "\n"));
  EXPECT_TRUE(queue.push("summary:\n  a\n  b\n"));
  EXPECT_TRUE(queue.drain(milliseconds(1000)));
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += std::to_string(i) + "\n";
  EXPECT_EQ(sink.written(), expected + "summary:\n  a\n  b\n");
  EXPECT_EQ(queue.unwritten(), 0u);
  EXPECT_EQ(queue.dropped(), 0u);
  EXPECT_FALSE(queue.failure());
}

// The producer never waits for a blocked output: what does not fit is
// counted, and the end waits only as long as its patience.
TEST(OutputQueueTest, ABlockedOutputNeverHoldsUpThePushes) {
  GatedSink sink;
  OutputQueue queue(sink.sink(), 10);
  EXPECT_TRUE(queue.push("first\n"));
  sink.wait_entered();
  EXPECT_TRUE(queue.push("1234\n"));
  EXPECT_TRUE(queue.push("5678\n"));
  EXPECT_FALSE(queue.push("x\n"));  // 10 bytes wait already
  EXPECT_FALSE(queue.push("two\nlines\n"));
  EXPECT_EQ(queue.dropped(), 3u);
  EXPECT_EQ(queue.unwritten(), 6u);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.drain(milliseconds(100)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(100));

  sink.open();
  EXPECT_TRUE(queue.drain(milliseconds(1000)));
  EXPECT_EQ(sink.written(), "first\n1234\n5678\n");
  EXPECT_EQ(queue.unwritten(), 3u);  // the dropped ones
}

TEST(OutputQueueTest, AFailingOutputIsSaidOnceAndTakesNothingMore) {
  GatedSink sink;
  int failed = 0;
  OutputQueue queue(sink.sink(), 1024, [&failed] { ++failed; });
  queue.push("a\n");
  queue.push("b\n");
  sink.open("No space left on device");
  EXPECT_FALSE(queue.drain(milliseconds(1000)));
  EXPECT_EQ(queue.failure(), "No space left on device");
  EXPECT_FALSE(queue.push("c\n"));
  EXPECT_EQ(queue.unwritten(), 3u);
  EXPECT_EQ(queue.dropped(), 0u);
  EXPECT_EQ(failed, 1);
}

}  // namespace
}  // namespace sw48230
