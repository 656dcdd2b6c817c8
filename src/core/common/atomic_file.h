#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/common/failure.h"

namespace sw48230 {

// Replaces the file at `path` with `bytes` as a whole: the bytes go to a new
// temporary file in the same folder, which is flushed to disk and then renamed
// over the old file. Whatever fails, the old file is left as it was and no
// temporary file is left behind. Reports the file as not written, with the
// system's reason for the step that failed.
std::optional<Failure> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Puts the complete file `from` in the place of `to`, in the same folder,
// replacing it in one step: a rename, so it needs no free space. A file
// that another program holds open is waited for as a replace by
// write_file_atomically is. Reports `to` as not written, with the system's
// reason; both files are then as they were.
std::optional<Failure> move_file_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

// What write_new_file_atomically did when it did not fail.
enum class NewFile {
  Written,
  Name_Taken,  // an entry of that name was there already, and is as it was
};

// Writes `bytes` as a whole to a file of the new name `path`, as
// write_file_atomically does, but never in place of an entry that is there
// (a file, a folder, a symbolic link even to nothing): then nothing is
// written and no temporary file is left. Of two writers giving the same name
// at once, one gets Name_Taken. A failure reports the file as not written.
// An OutputFile with Existing::Keep, written whole.
Result<NewFile> write_new_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Creates the file at `path` for writing bytes, and fails (errno EEXIST)
// rather than open a file that is already there.
std::FILE* create_new_file(const std::filesystem::path& path);

// A file written under a temporary name beside its target and then put in
// the target's place by publish(): a file it replaces is never written into
// (a hard link to it elsewhere keeps the old bytes), and one that fails
// before publish() leaves the target as it was and nothing behind. The
// writes after publish() go on into the published file, so that a record
// can be read while it grows. The first failure is kept, with the path as
// the caller gave it and the system's reason.
class OutputFile {
 public:
  // What publish() does when a file has the target's name by then.
  enum class Existing { Keep, Replace };

  // The temporary file beside `target`; its failure when it cannot be made
  // (a missing folder, no permission, a read-only or full disk).
  static Result<OutputFile> Create(const std::filesystem::path& target, Existing existing);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the file; one never published is removed.
  ~OutputFile();

  // Appends `bytes` and hands them to the system at once. False once
  // anything failed.
  bool write(std::string_view bytes);

  // Flushes what was written to disk and renames the file to the target's
  // name, over a file there only with Existing::Replace (else it fails with
  // the system's "File exists"). Replacing keeps the old file's permissions.
  std::optional<Failure> publish();

  // Closes the file, and reports the first failure of the whole writing.
  std::optional<Failure> close();

  const std::optional<Failure>& failure() const { return failure_; }
  const std::filesystem::path& target() const { return target_; }
  // Whether publish() failed only because an entry had the target's name
  // (Existing::Keep): a file, a folder, a symbolic link even to nothing.
  bool name_taken() const { return name_taken_; }

 private:
  OutputFile(std::FILE* file, std::filesystem::path target, std::filesystem::path temporary, Existing existing);
  void fail(std::error_code error);
  void release();

  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  Existing existing_ = Existing::Keep;
  bool published_ = false;
  bool name_taken_ = false;
  std::optional<Failure> failure_;
};

// `bytes` as the whole of `file`, published and closed; the first failure.
std::optional<Failure> write_whole(OutputFile file, std::string_view bytes);

}  // namespace sw48230
