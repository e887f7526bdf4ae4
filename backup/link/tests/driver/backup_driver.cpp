// backup_driver: calls the exports of libBackup.so as the wizard does, for
// tests that need a backup in a process of its own (one they can kill, or
// run beside another). The device and folders come from the environment
// (TESSELON_USB, XDG_DOCUMENTS_DIR, XDG_CONFIG_HOME).
//
//   backup_driver [STOP] OP...      OP: save | restore | close
//   STOP: --stop-in-write TEXT N    inside the Nth file whose name holds TEXT
//                                    to be written (half of a write done)
//         --stop-at-rename TEXT     before a rename to a name holding TEXT
//         --stop-at-create TEXT     before a file whose path holds TEXT is
//                                    created (opened with O_CREAT)
//
// At the stop it prints "stopped ..." and stops itself (SIGSTOP): the test
// then kills it or lets it go on (SIGCONT). Each OP prints "BK OP -> N".
//
// The stops come from the driver's own definitions of write, rename, open
// and fopen, which the library's calls reach first (the program exports its
// symbols); everything else goes on to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

enum class StopKind { kNone, kWrite, kRename, kCreate };
StopKind stopKind = StopKind::kNone;
std::string stopText;
int stopNth = 1;
std::atomic<bool> stopped{false};
std::mutex filesLock;
std::set<std::string> filesSeen;

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void stopHere(const std::string& what) {
  std::fprintf(stdout, "stopped %s\n", what.c_str());
  std::fflush(stdout);
  raise(SIGSTOP);
}

std::string pathOf(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether this write is the one to stop in: the Nth file (by path) whose
// name holds the text.
bool stopsInWrite(int fd) {
  if (stopKind != StopKind::kWrite || stopped) return false;
  const std::string path = pathOf(fd);
  if (nameOf(path).find(stopText) == std::string::npos) return false;
  std::lock_guard<std::mutex> hold(filesLock);
  // Each write of a file goes to a temporary name of its own, so the Nth
  // new path is the Nth write of the file.
  if (!filesSeen.insert(path).second) return false;
  return static_cast<int>(filesSeen.size()) == stopNth && !stopped.exchange(true);
}

void beforeCreate(const char* path, bool creates) {
  if (stopKind != StopKind::kCreate || !creates || path == nullptr) return;
  if (std::strstr(path, stopText.c_str()) == nullptr || stopped.exchange(true)) return;
  stopHere(std::string("before creating ") + path);
}

using OpenFunction = int (*)(const char*, int, ...);

// open and open64 read their mode only when they create.
int openThrough(OpenFunction real, const char* path, int flags, va_list args) {
  const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  beforeCreate(path, (flags & O_CREAT) != 0);
  return real(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (size > 1 && stopsInWrite(fd)) {
    const ssize_t half = real(fd, data, size / 2);
    if (half < 0) return half;
    stopHere("in writing " + pathOf(fd));
    return half;  // the caller writes the rest
  }
  return real(fd, data, size);
}

int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  if (stopKind == StopKind::kRename && std::strstr(to, stopText.c_str()) != nullptr && !stopped.exchange(true)) {
    stopHere(std::string("before renaming to ") + to);
  }
  return real(from, to);
}

int open(const char* path, int flags, ...) {
  static const auto real = next<OpenFunction>("open");
  va_list args;
  va_start(args, flags);
  const int fd = openThrough(real, path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  static const auto real = next<OpenFunction>("open64");
  va_list args;
  va_start(args, flags);
  const int fd = openThrough(real, path, flags, args);
  va_end(args);
  return fd;
}

FILE* fopen(const char* path, const char* mode) {
  static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
  beforeCreate(path, mode != nullptr && (mode[0] == 'w' || mode[0] == 'a'));
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
  beforeCreate(path, mode != nullptr && (mode[0] == 'w' || mode[0] == 'a'));
  return real(path, mode);
}

}  // extern "C"

int main(int argc, char** argv) {
  int at = 1;
  if (at + 1 < argc && std::strncmp(argv[at], "--stop-", 7) == 0) {
    const std::string option = argv[at];
    stopText = argv[at + 1];
    at += 2;
    if (option == "--stop-in-write" && at < argc) {
      stopKind = StopKind::kWrite;
      stopNth = std::atoi(argv[at++]);
    } else if (option == "--stop-at-rename") {
      stopKind = StopKind::kRename;
    } else if (option == "--stop-at-create") {
      stopKind = StopKind::kCreate;
    } else {
      std::fprintf(stderr, "backup_driver: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 2;
  std::string library(self, static_cast<std::size_t>(n));
  library = library.substr(0, library.rfind('/')) + "/libBackup.so";
  void* backup = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (backup == nullptr) {
    std::fprintf(stderr, "backup_driver: %s\n", dlerror());
    return 2;
  }
  const auto setWindow = reinterpret_cast<void (*)(void*)>(dlsym(backup, "VQXSetExchangeWindow"));
  const auto save = reinterpret_cast<int (*)()>(dlsym(backup, "OnBackupSave"));
  const auto restore = reinterpret_cast<int (*)()>(dlsym(backup, "OnBackupRestore"));
  const auto closeUsb = reinterpret_cast<int (*)()>(dlsym(backup, "CloseUSB"));
  if (!setWindow || !save || !restore || !closeUsb) return 2;
  setWindow(nullptr);
  for (; at < argc; ++at) {
    const std::string op = argv[at];
    int result = -1;
    if (op == "save") {
      result = save();
    } else if (op == "restore") {
      result = restore();
    } else if (op == "close") {
      result = closeUsb();
    } else {
      std::fprintf(stderr, "backup_driver: unknown operation %s\n", op.c_str());
      return 2;
    }
    std::fprintf(stdout, "BK %s -> %d\n", op.c_str(), result);
    std::fflush(stdout);
  }
  // The library stays loaded: its threads may still be ending.
  return 0;
}
