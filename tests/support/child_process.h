#pragma once

// A second program working on the same files as the test, for what only two
// processes show (a lock between programs): a function run in a forked
// child, which tells the test when it has reached a point and waits there
// until the test lets it go on. The child does only what the function does
// and never returns into the test.

#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace sw48230::test {

// The child's side.
class ChildChannel {
 public:
  ChildChannel(int to_parent, int from_parent) : to_parent_(to_parent), from_parent_(from_parent) {}
  // Tells the test that the child has reached the point it waits for.
  void tell_parent() const {
    const char mark = 'x';
    [[maybe_unused]] const ssize_t ignored = ::write(to_parent_, &mark, 1);
  }
  // Waits until the test lets the child go on; false when the test has gone.
  bool wait_for_parent() const {
    char mark = 0;
    return ::read(from_parent_, &mark, 1) == 1;
  }

 private:
  int to_parent_;
  int from_parent_;
};

class ChildProcess {
 public:
  // Starts `body` in a child process; what it returns is the child's exit
  // code. A child that cannot be started fails the test.
  explicit ChildProcess(const std::function<int(const ChildChannel&)>& body) {
    int up[2];
    int down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) {
      ADD_FAILURE() << "cannot make the pipes to a child";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      const int code = body(ChildChannel(up[1], down[0]));
      ::_exit(code);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
    if (pid_ < 0) ADD_FAILURE() << "cannot start a child process";
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (from_child_ >= 0) ::close(from_child_);
    if (to_child_ >= 0) ::close(to_child_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits until the child says it has reached its point; false when it
  // ended without.
  bool wait_for_child() const {
    char mark = 0;
    return from_child_ >= 0 && ::read(from_child_, &mark, 1) == 1;
  }
  // Lets the child go on.
  void release() const {
    const char mark = 'x';
    if (to_child_ >= 0) [[maybe_unused]] const ssize_t ignored = ::write(to_child_, &mark, 1);
  }
  // Waits for the child to end; its exit code, or -1 when it did not exit.
  int wait_for_exit() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1;
  int to_child_ = -1;
};

}  // namespace sw48230::test

#endif
