/*
 * Builds the new contents in a temporary file beside the target and puts them in place with a
 * rename. Open, then Write as often as needed, then Commit share one descriptor and one temporary
 * path; a descriptor of -1 means nothing is open, and Write and Commit then fail. A failed system
 * call in either ends in Discard, so a new Open is needed before writing again.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace platform {
namespace fs = std::filesystem;
namespace {

// Reads errno, so call it before anything that may change it, such as Discard.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// A rename reaches the disk only with its folder.
void FlushFolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename has already happened, so a failure here is not reported.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(std::error_code& ec) {
  ec.clear();
  Discard();
  // A path such as "dir/" names no file to replace.
  if (target_.filename().empty()) {
    ec = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  std::error_code linkEc;
  if (fs::is_symlink(target_, linkEc)) {
    // Without this the rename would replace the link itself. Target() answers the resolved path
    // from here on.
    fs::path real = fs::weakly_canonical(target_, linkEc);
    if (!linkEc) target_ = real;
  }
  // A rename cannot cross file systems, so the temporary file goes in the target's own folder.
  fs::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";

  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937_64 random(seed());
  // A taken name leads to another try with six new characters out of 36; any other error would not
  // go away with a new name and ends the loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + target_.filename().string() + ".";
    for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof(kChars) - 1)];
    name += ".tmp";
    const fs::path path = folder / name;
    // 0666 lets the umask decide, as for any newly created file.
    fd_ = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = path;
      struct stat existing {};
      // Unlike the mode given to open, fchmod ignores the umask, so a 0640 target stays 0640.
      if (::stat(target_.c_str(), &existing) == 0) ::fchmod(fd_, existing.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) {
      ec = LastError();
      return false;
    }
  }
  ec = std::make_error_code(std::errc::file_exists);
  return false;
}

bool AtomicFile::Write(const void* data, std::size_t size, std::error_code& ec) {
  ec.clear();
  if (fd_ < 0) {
    ec = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    // A write may take only part: after 5000 of 8192 bytes the loop goes on with the remaining
    // 3192.
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ec = LastError();
      Discard();
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::Commit(std::error_code& ec) {
  ec.clear();
  if (fd_ < 0) {
    ec = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  // The data must be on disk before the rename, or a power loss could leave the target's name on
  // incomplete contents.
  if (::fsync(fd_) != 0) {
    ec = LastError();
    Discard();
    return false;
  }
  const int fd = fd_;
  // Cleared before the close, so that Discard cannot close the same descriptor twice if close
  // reports an error.
  fd_ = -1;
  if (::close(fd) != 0) {
    ec = LastError();
    Discard();
    return false;
  }
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    ec = LastError();
    Discard();
    return false;
  }
  // The temporary name no longer exists; an empty path keeps a later Discard from unlinking it.
  tempPath_.clear();
  FlushFolderOf(target_);
  return true;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

bool RenameDurably(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  if (::rename(from.c_str(), to.c_str()) != 0) {
    ec = LastError();
    return false;
  }
  FlushFolderOf(to);
  return true;
}

bool WriteFileAtomic(const fs::path& target, std::span<const std::uint8_t> bytes,
                     std::error_code& ec) {
  // If a step fails, the rest are skipped and the destructor removes what is left.
  AtomicFile file(target);
  return file.Open(ec) && file.Write(bytes.data(), bytes.size(), ec) && file.Commit(ec);
}

}  // namespace platform
