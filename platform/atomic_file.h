#pragma once
// Replacing a file so that readers see either the old contents or the new,
// never a part: the data go to a temporary file in the target's folder,
// which is flushed to disk and then renamed over the target. A write that
// fails, or an AtomicFile dropped before Commit, removes the temporary file
// and leaves the target as it was.
//
// A replaced file keeps its permission bits; a new file gets 0666 less the
// umask. A target that is a symbolic link is replaced where the link points.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace platform {

class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();  // discards unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. False with `ec` when it cannot.
  bool Open(std::error_code& ec);
  // Appends bytes to the temporary file. False with `ec` on a failed write
  // (disk full ...); the file is then discarded.
  bool Write(const void* data, std::size_t size, std::error_code& ec);
  // Flushes, renames over the target and flushes the folder. False with
  // `ec` when any step fails; the target is then unchanged.
  bool Commit(std::error_code& ec);
  // Removes the temporary file; the target is unchanged.
  void Discard();

  const std::filesystem::path& Target() const { return target_; }
  // The temporary file while open (empty otherwise).
  const std::filesystem::path& TempPath() const { return tempPath_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path tempPath_;
  int fd_ = -1;
};

// Renames `from` to `to` (replacing it) and flushes the folder of `to`, so
// that the new name survives a power loss before any later rename does.
bool RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// The whole replacement in one call.
bool WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                     std::error_code& ec);

}  // namespace platform
