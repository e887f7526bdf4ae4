/*
 * Finds folders by trying an environment variable first, where one applies, and then a system
 * source such as the password database, /proc/self/exe or the dynamic loader. ConfigFolder and
 * DocumentsFolder fall back on HomeFolder; the search for program files rests on ProgramPath. An
 * error code passed in is cleared before use, so a caller may reuse one that still holds an old
 * error.
 */
#include "platform/known_folders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace fs = std::filesystem;
fs::path HomeFolder(std::error_code& ec) {
  ec.clear();
  // An empty or relative HOME is passed over, because the result would then depend on the working
  // folder.
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and only `found` tells. The entry's
  // strings lie in `buffer`, so the path must be built before this function returns.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  ec = std::make_error_code(std::errc::no_such_file_or_directory);
  return {};
}

fs::path ConfigFolder(std::error_code& ec) {
  ec.clear();
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  fs::path home = HomeFolder(ec);
  if (ec) return {};
  return home / ".config";
}

fs::path DocumentsFolder(std::error_code& ec) {
  ec.clear();
  fs::path folder;
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg == '/') {
    folder = xdg;
  } else {
    fs::path home = HomeFolder(ec);
    if (ec) return {};
    folder = home / "Documents";
  }
  fs::create_directories(folder, ec);
  if (ec) return {};
  if (!fs::is_directory(folder, ec)) {
    // is_directory also answers false when the check itself failed; that error is kept rather than
    // overwritten.
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return {};
  }
  return folder;
}

fs::path ProgramPath(std::error_code& ec) {
  ec.clear();
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return path;
}

fs::path ProgramDirectory(std::error_code& ec) {
  fs::path path = ProgramPath(ec);
  if (ec) return {};
  return path.parent_path();
}

#ifndef ROMWRIGHT_INSTALL_LIBDIR
#define ROMWRIGHT_INSTALL_LIBDIR "lib"
#endif
#ifndef ROMWRIGHT_INSTALL_DATADIR
#define ROMWRIGHT_INSTALL_DATADIR "share/romwright"
#endif

std::vector<fs::path> ProgramFileFolders() {
  std::error_code ec;
  const fs::path own = ProgramDirectory(ec);
  if (ec || own.empty()) return {};
  // A program in /usr/bin has the prefix /usr, so the default names give /usr/lib and
  // /usr/share/romwright.
  const fs::path prefix = own.parent_path();
  return {own, prefix / ROMWRIGHT_INSTALL_LIBDIR, prefix / ROMWRIGHT_INSTALL_DATADIR};
}

fs::path FindProgramFile(const std::string& name, std::vector<fs::path>* searched) {
  const std::vector<fs::path> folders = ProgramFileFolders();
  if (searched) *searched = folders;
  for (const fs::path& folder : folders) {
    // An error here counts as not found, so one unreadable folder does not end the search.
    std::error_code ec;
    if (fs::exists(folder / name, ec)) return folder / name;
  }
  return {};
}

fs::path ModuleDirectory(const void* address, std::error_code& ec) {
  ec.clear();
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
  }
  fs::path file = info.dli_fname;
  // The main program is reported under the name it was started with, which
  // may be relative to a working folder changed since; /proc knows better.
  if (!file.is_absolute()) {
    const fs::path program = ProgramPath(ec);
    if (ec) return {};
    return program.parent_path();
  }
  // Resolving links leads to the folder of the real library file, not to that of a link to it. On
  // an error the path is empty, and so is its parent.
  return fs::weakly_canonical(file, ec).parent_path();
}

fs::path TempFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    std::error_code ec;
    if (fs::is_directory(tmp, ec)) return tmp;
  }
  return "/tmp";
}

}  // namespace platform
