#pragma once

// Output nobody reads: a pipe whose reader holds it open but never reads,
// or goes away. Handed to a process as its standard output, a full pipe
// blocks its next write; once the reader has gone, a write fails (EPIPE)
// or the process gets SIGPIPE.

#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace sw48230::test {

class UnreadPipe {
 public:
  UnreadPipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
      return;
    }
    read_ = ends[0];
    write_ = ends[1];
  }
  ~UnreadPipe() {
    close_reader();
    close_writer();
  }
  UnreadPipe(const UnreadPipe&) = delete;
  UnreadPipe& operator=(const UnreadPipe&) = delete;

  // For the process's standard output (posix_spawn dups it there).
  int write_end() const { return write_; }

  // Fills the pipe, so that the next write blocks until someone reads.
  void fill() const {
    const int flags = ::fcntl(write_, F_GETFL);
    ::fcntl(write_, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(write_, block.data(), block.size()) > 0) {
    }
    // Single bytes take what a whole block could not.
    while (::write(write_, "x", 1) > 0) {
    }
    ::fcntl(write_, F_SETFL, flags);
  }

  // Everything the pipe holds now, without waiting for more; the bytes
  // fill() put there come first.
  std::string read_available() const {
    const int flags = ::fcntl(read_, F_GETFL);
    ::fcntl(read_, F_SETFL, flags | O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(read_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
    ::fcntl(read_, F_SETFL, flags);
    return bytes;
  }

  // The reader goes away.
  void close_reader() { close(read_); }
  // The test's own copy of the write end, once a process has its own.
  void close_writer() { close(write_); }

 private:
  static void close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  int read_ = -1;
  int write_ = -1;
};

}  // namespace sw48230::test

#endif
