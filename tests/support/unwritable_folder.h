#pragma once

// A folder that the code under test cannot write into, for the tests of a
// save that must fail and change nothing: read-only, or full. A normal user
// gets a read-only folder by its permissions; the superuser, whom
// permissions do not stop, and a full folder get a small tmpfs mounted on
// the folder (small_tmpfs.h) holding a copy of what the folder held, then
// made read-only or filled (a file "filler" takes the free room). `error()`
// says why neither can be had, for GTEST_SKIP. Once this ends the folder
// holds what it held before, whatever was done meanwhile.

#ifndef _WIN32

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230::test {

class UnwritableFolder {
 public:
  enum class Fault { Read_Only, Full };

  UnwritableFolder(const std::filesystem::path& folder, Fault fault, std::size_t tmpfs_bytes = 256 * 1024)
      : folder_(folder) {
    namespace fs = std::filesystem;
    if (fault == Fault::Read_Only && ::geteuid() != 0) {
      std::error_code error;
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, error);
      if (error) {
        error_ = "cannot take the write permission away: " + error.message();
      } else {
        permissions_taken_ = true;
      }
      return;
    }
    // The mount hides what the folder holds; a copy of it goes on the tmpfs.
    const fs::path held = stash_ / "held";
    std::error_code error;
    fs::copy(folder, held, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
      error_ = "cannot copy the folder: " + error.message();
      return;
    }
    tmpfs_ = std::make_unique<SmallTmpfs>(folder, tmpfs_bytes);
    if (!tmpfs_->error().empty()) {
      error_ = tmpfs_->error();
      return;
    }
    fs::copy(held, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
      error_ = "cannot copy the folder onto the tmpfs: " + error.message();
    } else if (fault == Fault::Full) {
      tmpfs_->fill();
    } else if (!tmpfs_->make_read_only()) {
      error_ = "cannot make the tmpfs read-only";
    }
  }
  ~UnwritableFolder() {
    if (permissions_taken_) {
      std::error_code ignored;
      std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    }
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  const std::string& error() const { return error_; }

 private:
  std::filesystem::path folder_;
  TempDir stash_;
  std::unique_ptr<SmallTmpfs> tmpfs_;
  bool permissions_taken_ = false;
  std::string error_;
};

}  // namespace sw48230::test

#endif
