#pragma once
// A file name claimed by one process for as long as it lives: the claim is
// a file that its owner keeps open and locked, so that other processes can
// tell a claim in use from one left behind by a process that was killed
// (the lock goes with the process, whatever ends it).
//
// Taking a claim is atomic: the file is created and locked under a
// temporary name first, then linked to its name, which fails when the name
// exists. A claim therefore never appears unlocked under its name.
// Releasing it removes the file. No operation here ever removes a claim
// whose owner still runs.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace platform {

class FileClaim {
 public:
  ~FileClaim();  // removes the claim's file and drops the lock
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

  // Claims `path`: the claim, or null with `ec` (file_exists when another
  // claim, live or left behind, holds the name).
  static std::unique_ptr<FileClaim> Take(const std::filesystem::path& path, std::error_code& ec);
  // Takes over the claim at `path` when its owner has gone: the claim, now
  // this process's (its release removes the file), or null when there is
  // no claim there or its owner still runs.
  static std::unique_ptr<FileClaim> TakeOverAbandoned(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return path_; }

 private:
  FileClaim(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  static std::unique_ptr<FileClaim> TakeDirectly(const std::filesystem::path& path, std::error_code& ec);

  std::filesystem::path path_;
  int fd_ = -1;
};

// Removes the temporary files of claims in `folder` whose names start with
// `claimPrefix` and whose taking was cut off (their owner gone before the
// link). Other files are never touched.
void RemoveAbandonedClaimTemps(const std::filesystem::path& folder, const std::string& claimPrefix);

}  // namespace platform
