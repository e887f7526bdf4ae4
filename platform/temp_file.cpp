/*
 * Draws random names until the kernel accepts one as new, so that testing whether a name is free
 * and creating the file are a single step.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace platform {
namespace fs = std::filesystem;

fs::path CreateTempFile(const fs::path& folder, std::string_view prefix, std::error_code& ec) {
  ec.clear();
  if (prefix.find('/') != std::string_view::npos || prefix.find('\0') != std::string_view::npos) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return {};
  }
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof(kChars) - 1)];
    name += ".tmp";
    const fs::path path = folder / name;
    // O_EXCL makes an existing name, even a dangling symbolic link, fail with EEXIST instead of
    // being opened.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another draw; a missing folder would fail the same way a hundred
    // times.
    if (errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return {};
    }
  }
  ec = std::make_error_code(std::errc::file_exists);
  return {};
}

}  // namespace platform
