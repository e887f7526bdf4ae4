#include "platform/file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr char kTempEnding[] = ".claim";

std::error_code ClaimError() { return std::error_code(errno, std::generic_category()); }

// Whether the open file is still the one at `path` (not removed, nor
// replaced by a newer claim since it was opened).
bool StillAt(int fd, const fs::path& path) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Opens `path` and locks it when no process holds it: the descriptor, or -1.
int LockIfAbandoned(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillAt(fd, path)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileClaim::~FileClaim() {
  // Unlinked while still locked, so that no one takes over a claim that is
  // being released.
  ::unlink(path_.c_str());
  ::close(fd_);
}

std::unique_ptr<FileClaim> FileClaim::Take(const fs::path& path, std::error_code& ec) {
  ec.clear();
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + path.filename().string() + ".";
    for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof(kChars) - 1)];
    name += kTempEnding;
    const fs::path temp = folder / name;
    const int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      ec = ClaimError();
      return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Someone cleaning up took the fresh file for an abandoned one.
      ::close(fd);
      continue;
    }
    const int linked = ::link(temp.c_str(), path.c_str());
    const int linkError = errno;
    const bool tempStillOurs = StillAt(fd, temp);
    if (tempStillOurs) ::unlink(temp.c_str());
    if (linked == 0 && StillAt(fd, path)) return std::unique_ptr<FileClaim>(new FileClaim(path, fd));
    ::close(fd);
    if (linked != 0 && linkError == EEXIST) {
      ec = std::make_error_code(std::errc::file_exists);
      return nullptr;
    }
    if (linked != 0 && tempStillOurs && (linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS)) {
      // A file system without hard links (FAT on a stick): the claim is
      // created under its name directly, unlocked for the moment before
      // the lock; a clean-up in that moment makes this taking fail.
      return TakeDirectly(path, ec);
    }
    if (linked != 0 && tempStillOurs) {
      ec = std::error_code(linkError, std::generic_category());
      return nullptr;
    }
    // The temporary file went away under us: try again with a new one.
  }
  ec = std::make_error_code(std::errc::resource_unavailable_try_again);
  return nullptr;
}

std::unique_ptr<FileClaim> FileClaim::TakeDirectly(const fs::path& path, std::error_code& ec) {
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    ec = errno == EEXIST ? std::make_error_code(std::errc::file_exists) : ClaimError();
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillAt(fd, path)) {
    ::close(fd);
    ec = std::make_error_code(std::errc::file_exists);
    return nullptr;
  }
  return std::unique_ptr<FileClaim>(new FileClaim(path, fd));
}

std::unique_ptr<FileClaim> FileClaim::TakeOverAbandoned(const fs::path& path) {
  const int fd = LockIfAbandoned(path);
  if (fd < 0) return nullptr;
  return std::unique_ptr<FileClaim>(new FileClaim(path, fd));
}

void RemoveAbandonedClaimTemps(const fs::path& folder, const std::string& claimPrefix) {
  std::error_code ec;
  const std::string ending = kTempEnding;
  const std::string start = "." + claimPrefix;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < start.size() + 7 + ending.size() || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
      continue;
    }
    const int fd = LockIfAbandoned(it->path());
    if (fd < 0) continue;
    ::unlink(it->path().c_str());
    ::close(fd);
  }
}

}  // namespace platform
