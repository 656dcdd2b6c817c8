#include "core/project/project_lock.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/common/paths.h"
#include "core/project/history_messages.h"

#ifdef _WIN32
#include "core/common/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sw48230 {
namespace {

// Short enough that a waiting saver follows at once, long enough not to spin.
constexpr std::chrono::milliseconds Retry_Pause{10};

enum class Attempt { Locked, Busy, Failed };

Failure not_locked(const std::filesystem::path& lock_file, std::error_code error) {
  return Headed_Failure(Msg_Project_Not_Locked, path_to_utf8(lock_file), System_Reason(error));
}

#ifdef _WIN32

bool cannot_create_here(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

// A reparse point in the lock file's place is opened as itself, never
// followed to a file elsewhere.
HANDLE open_lock_file(const std::filesystem::path& lock_file, DWORD access, DWORD disposition) {
  return CreateFileW(lock_file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

Attempt try_lock(HANDLE handle, std::error_code& error) {
  OVERLAPPED start{};
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) return Attempt::Locked;
  const DWORD code = GetLastError();
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Attempt::Busy;
  error = std::error_code(static_cast<int>(code), std::system_category());
  return Attempt::Failed;
}

#else

bool cannot_create_here(int code) {
  return code == EACCES || code == EPERM || code == EROFS || code == ENOSPC || code == EDQUOT || code == ENOENT ||
         code == ENOTDIR;
}

Attempt try_lock(int fd, std::error_code& error) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::Locked;
    if (errno == EWOULDBLOCK) return Attempt::Busy;
    if (errno != EINTR) break;
  }
  error = std::error_code(errno, std::generic_category());
  return Attempt::Failed;
}

#endif

}  // namespace

ProjectLock::ProjectLock(ProjectLock&& other) noexcept : handle_(std::exchange(other.handle_, No_Handle)) {}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, No_Handle);
  }
  return *this;
}

ProjectLock::~ProjectLock() { release(); }

// Closing the file lets go of the lock.
void ProjectLock::release() {
  if (handle_ == No_Handle) return;
#ifdef _WIN32
  CloseHandle(handle_);
#else
  ::close(handle_);
#endif
  handle_ = No_Handle;
}

Result<ProjectLock> Lock_Project(const std::filesystem::path& project_dir, std::chrono::milliseconds wait) {
  const std::filesystem::path lock_file = project_dir / Project_Lock_File_Name;
#ifdef _WIN32
  HANDLE handle = open_lock_file(lock_file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  // A lock file that this user may only read (another user's, or on a
  // read-only disk) can still be locked.
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    handle = open_lock_file(lock_file, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_ACCESS_DENIED);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A folder refuses to be opened as a file as access denied.
    const DWORD attributes = GetFileAttributesW(lock_file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return not_locked(lock_file, std::make_error_code(std::errc::is_a_directory));
    }
    if (cannot_create_here(code)) return ProjectLock(ProjectLock::No_Handle);
    return not_locked(lock_file, std::error_code(static_cast<int>(code), std::system_category()));
  }
#else
  // Never through a link: a link in its place would make the program create
  // or lock a file elsewhere.
  constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
  int handle = ::open(lock_file.c_str(), O_RDWR | O_CREAT | Flags, 0666);
  // A lock file that this user may only read (another user's, or on a
  // read-only disk) can still be locked.
  if (handle < 0 && (errno == EACCES || errno == EROFS)) {
    const int first = errno;
    handle = ::open(lock_file.c_str(), O_RDONLY | Flags);
    if (handle < 0 && errno == ENOENT) errno = first;
  }
  if (handle < 0) {
    const int code = errno;
    if (cannot_create_here(code)) return ProjectLock(ProjectLock::No_Handle);
    return not_locked(lock_file, std::error_code(code, std::generic_category()));
  }
#endif
  ProjectLock lock(handle);
  const auto give_up = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::error_code error;
    switch (try_lock(handle, error)) {
      case Attempt::Locked:
        return lock;
      case Attempt::Failed:
        return not_locked(lock_file, error);
      case Attempt::Busy:
        break;
    }
    if (std::chrono::steady_clock::now() >= give_up)
      return Headed_Failure(Msg_Project_Busy, path_to_utf8(project_dir), std::string());
    std::this_thread::sleep_for(Retry_Pause);
  }
}

}  // namespace sw48230
