/*
 * Reads a whole regular file under a byte limit, or checks whether a path is a readable regular
 * file, with one body for Windows and one for POSIX systems. Each read_file version turns every
 * refusal into a File_Unreadable failure through refused, with the system's reason where there is
 * one and plain words otherwise. The two public readers differ only in whether a symbolic link is
 * followed. The POSIX version takes the kind and size from the open descriptor, while the Windows
 * version asks the filesystem first and then opens the path.
 */
#include "core/common/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/common/paths.h"

namespace sw48230 {
namespace {

// A code of 0 carries no reason, so it is reported as EIO and the failure always has one.
SystemReason errno_text(int code) { return Errno_Reason(code != 0 ? code : EIO); }

constexpr const char* Symbolic_Link_Refusal = "a symbolic link, which is not followed";

std::string too_large(std::size_t limit) { return "larger than the limit of " + std::to_string(limit) + " bytes"; }

Failure refused(const std::filesystem::path& file, std::string reason) {
  return File_Unreadable(path_to_utf8(file), std::move(reason));
}

Failure refused(const std::filesystem::path& file, SystemReason reason) {
  return File_Unreadable(path_to_utf8(file), std::move(reason));
}

#ifdef _WIN32
// A symbolic link can only be seen here when links are not followed, since status resolves them.
std::string kind_refusal(const std::filesystem::file_status& status) {
  if (std::filesystem::is_directory(status)) return std::make_error_code(std::errc::is_a_directory).message();
  if (std::filesystem::is_symlink(status)) return Symbolic_Link_Refusal;
  return "not a regular file";
}
#endif

}  // namespace

bool is_regular_file_quietly(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

#ifdef _WIN32

bool can_read_regular_file(const std::filesystem::path& file) {
  return is_regular_file_quietly(file) && std::ifstream(file, std::ios::binary).is_open();
}

namespace {

Result<std::string> read_file(const std::filesystem::path& file, std::size_t limit, bool follow_links) {
  std::error_code status_error;
  const auto status =
      follow_links ? std::filesystem::status(file, status_error) : std::filesystem::symlink_status(file, status_error);
  if (status_error) return refused(file, System_Reason(status_error));
  if (!std::filesystem::is_regular_file(status)) return refused(file, kind_refusal(status));
  std::ifstream in(file, std::ios::binary);
  if (!in) return refused(file, errno_text(errno));
  std::string bytes;
  char buffer[64 * 1024];
  // The last, short chunk makes read return false, so gcount keeps the loop for it, and the break
  // after appending ends it. The limit is checked after each chunk, so at most limit plus one
  // buffer is held.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) return refused(file, too_large(limit));
    if (!in) break;
  }
  // bad() tells an I/O error apart from the end of the file, which only sets eof and fail.
  if (in.bad()) return refused(file, errno_text(EIO));
  return bytes;
}

}  // namespace

#else

bool can_read_regular_file(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; the kind is taken from fstat on the
  // descriptor.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}

namespace {

Result<std::string> read_file(const std::filesystem::path& file, std::size_t limit, bool follow_links) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // kind is then taken from the open file itself, which cannot change under
  // us as a path looked at first could.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW));
  // With O_NOFOLLOW a final symbolic link makes open fail with ELOOP, which is reported in words
  // rather than as a loop.
  if (fd < 0 && errno == ELOOP && !follow_links) return refused(file, Symbolic_Link_Refusal);
  if (fd < 0) return refused(file, errno_text(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) return refused(file, errno_text(errno));
  if (!S_ISREG(info.st_mode)) {
    return refused(file,
                   S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory).message() : "not a regular file");
  }
  // A file already larger than the limit is refused before any byte is read.
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return refused(file, too_large(limit));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  // Read straight into the string, sized by the file. The size is only a
  // hint: the file may grow while it is read. One byte more than the size
  // lets the end of the file show without growing the string.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    // A full buffer grows by doubling, but to at most limit + 1 bytes, so filling that one extra
    // byte shows the file is too large. Example: a size of 0 gives a 1-byte buffer; if a read
    // fills it, it grows to min(limit + 1, 2).
    if (size == bytes.size()) {
      if (size > limit) return refused(file, too_large(limit));
      bytes.resize(std::min(limit + 1, 2 * size));
    }
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      // A read cut short by a signal is tried again.
      if (errno == EINTR) continue;
      return refused(file, errno_text(errno));
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  // Catches a file that grew past the limit with its last read.
  if (size > limit) return refused(file, too_large(limit));
  // Drops the spare byte and any space left unfilled.
  bytes.resize(size);
  return bytes;
}

}  // namespace

#endif

Result<std::string> read_regular_file(const std::filesystem::path& file, std::size_t limit) {
  return read_file(file, limit, true);
}

Result<std::string> read_regular_file_no_follow(const std::filesystem::path& file, std::size_t limit) {
  return read_file(file, limit, false);
}

}  // namespace sw48230
