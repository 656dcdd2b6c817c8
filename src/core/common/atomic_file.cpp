#include "core/common/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "core/common/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sw48230 {
namespace {

std::error_code last_error() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

bool is_file_exists(const std::error_code& error) {
#ifdef _WIN32
  if (error.category() == std::system_category() &&
      (error.value() == ERROR_FILE_EXISTS || error.value() == ERROR_ALREADY_EXISTS)) {
    return true;
  }
#endif
  return error == std::errc::file_exists;
}

// Creates a new file for writing; the system's error when it cannot, "File
// exists" among them.
std::FILE* create_file(const std::filesystem::path& path, std::error_code& error) {
#ifdef _WIN32
  // Shared for deletion, so that publish() can rename the file while it is
  // open: a record goes on in the file it published.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = {static_cast<int>(GetLastError()), std::system_category()};
    return nullptr;
  }
  errno = 0;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    error = last_error();
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    error = last_error();
    _close(fd);
  }
  return file;
#else
  errno = 0;
  std::FILE* file = create_new_file(path);
  if (file == nullptr) error = last_error();
  return file;
#endif
}

// Opens a temporary file of a fresh name beside the target; the exclusive
// creation fails instead of reusing a file that another writer has just
// created.
std::FILE* open_temporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                          std::error_code& error) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = target;
    temporary += std::filesystem::path(".tmp" + std::to_string(random() % 1000000000u));
    std::FILE* file = create_file(temporary, error);
    if (file != nullptr || !is_file_exists(error)) return file;
  }
  return nullptr;
}

bool flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return ::fsync(fileno(file)) == 0;
#endif
}

#ifdef _WIN32

// Another program reading the old file (an updater, an editor) keeps it from
// being replaced until it lets go, which is usually a moment later. The
// write-through flag makes the rename durable, as Windows has no way to flush
// a folder.
std::error_code replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  constexpr int Attempts = 20;
  constexpr DWORD Pause_Ms = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    const DWORD code = GetLastError();
    const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
    // The same error as on other systems, so callers and messages need no
    // Windows case.
    if (held && attempt == Attempts) return std::make_error_code(std::errc::permission_denied);
    if (!held) return {static_cast<int>(code), std::system_category()};
    Sleep(Pause_Ms);
  }
}

// Without the flag to replace, the move fails when a file has the name. That,
// and a folder of that name (refused as access denied), is told as the name
// being taken in the same words as on other systems.
std::error_code place_new_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ||
      (code == ERROR_ACCESS_DENIED && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)) {
    return std::make_error_code(std::errc::file_exists);
  }
  return {static_cast<int>(code), std::system_category()};
}

#else

// The new file gets the permissions of the file it replaces, so that a file
// the user has made private (600) stays private. A symbolic link is replaced
// by a file of the default permissions, and its target is never touched.
bool keep_permissions(std::FILE* file, const std::filesystem::path& target) {
  struct stat old {};
  if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
  return ::fchmod(fileno(file), old.st_mode & 07777) == 0;
}

// Makes the rename itself durable; a failure here does not undo the write.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::error_code replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (!error) sync_folder(target.parent_path());
  return error;
}

// Gives the temporary file the target's name only while no file has it: a
// file the user made meanwhile is not replaced behind their back.
std::error_code place_new_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
#ifdef __linux__
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    sync_folder(target.parent_path());
    return {};
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return last_error();
#endif
  // A file system without that rename: link() never takes a name that is
  // there either.
  if (::link(temporary.c_str(), target.c_str()) != 0) return last_error();
  ::unlink(temporary.c_str());
  sync_folder(target.parent_path());
  return {};
}

#endif

}  // namespace

std::FILE* create_new_file(const std::filesystem::path& path) {
#ifdef _WIN32
  // The Windows C runtime ignores the "x" of fopen and would truncate a file
  // that is there; the system's own exclusive creation is used instead.
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    errno = error;
  }
  return file;
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

Result<OutputFile> OutputFile::Create(const std::filesystem::path& target, Existing existing) {
  std::filesystem::path temporary;
  std::error_code error;
  std::FILE* file = open_temporary(target, temporary, error);
  if (file == nullptr) return File_Not_Written(target, error);
  return OutputFile(file, target, std::move(temporary), existing);
}

OutputFile::OutputFile(std::FILE* file, std::filesystem::path target, std::filesystem::path temporary,
                       Existing existing)
    : file_(file), target_(std::move(target)), temporary_(std::move(temporary)), existing_(existing) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      existing_(other.existing_),
      published_(other.published_),
      name_taken_(other.name_taken_),
      failure_(std::move(other.failure_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::exchange(other.file_, nullptr);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    existing_ = other.existing_;
    published_ = other.published_;
    name_taken_ = other.name_taken_;
    failure_ = std::move(other.failure_);
  }
  return *this;
}

OutputFile::~OutputFile() { release(); }

void OutputFile::fail(std::error_code error) {
  if (!failure_) failure_ = File_Not_Written(target_, error);
}

void OutputFile::release() {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fclose(file_) != 0) fail(last_error());
  file_ = nullptr;
  if (!published_) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

bool OutputFile::write(std::string_view bytes) {
  if (failure_ || file_ == nullptr) return false;
  errno = 0;
  // An empty view may have no data pointer at all, which fwrite must not get.
  if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ||
      std::fflush(file_) != 0) {
    fail(last_error());
    return false;
  }
  return true;
}

std::optional<Failure> OutputFile::publish() {
  if (failure_ || published_ || file_ == nullptr) return failure_;
  errno = 0;
  bool flushed = flush_to_disk(file_);
#ifndef _WIN32
  flushed = flushed && (existing_ == Existing::Keep || keep_permissions(file_, target_));
#endif
  if (!flushed) {
    fail(last_error());
    return failure_;
  }
  const std::error_code error =
      existing_ == Existing::Replace ? replace_file(temporary_, target_) : place_new_file(temporary_, target_);
  if (error) {
    name_taken_ = is_file_exists(error);
    fail(error);
    return failure_;
  }
  published_ = true;
  return std::nullopt;
}

std::optional<Failure> OutputFile::close() {
  release();
  return failure_;
}

std::optional<Failure> write_whole(OutputFile file, std::string_view bytes) {
  file.write(bytes);
  file.publish();
  return file.close();
}

std::optional<Failure> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  Result<OutputFile> file = OutputFile::Create(path, OutputFile::Existing::Replace);
  if (!file) return file.failure();
  return write_whole(std::move(*file), bytes);
}

Result<NewFile> write_new_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  Result<OutputFile> file = OutputFile::Create(path, OutputFile::Existing::Keep);
  if (!file) return file.failure();
  file->write(bytes);
  file->publish();
  const bool taken = file->name_taken();
  if (std::optional<Failure> failed = file->close()) {
    if (taken) return NewFile::Name_Taken;
    return std::move(*failed);
  }
  return NewFile::Written;
}

std::optional<Failure> move_file_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (const std::error_code error = replace_file(from, to)) return File_Not_Written(to, error);
  return std::nullopt;
}

}  // namespace sw48230
