#include "platform/clipboard_command.h"

#include <pthread.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

bool ExitedCleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

// A command that ends without reading its input closes the pipe under the
// writer; the SIGPIPE that the write then raises would end this process.
// It is held back on this thread for the write and taken before the mask
// is restored, so that the write merely fails.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipeOnly_, &saved_);
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{0, 0};
      while (::sigtimedwait(&pipeOnly_, nullptr, &none) == -1 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }

 private:
  sigset_t pipeOnly_{};
  sigset_t saved_{};
  bool alreadyPending_ = false;
};

bool RunCommandWithInput(const std::string& command, std::string_view input) {
  if (command.empty()) return false;
  std::FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  bool written = false;
  int status = -1;
  {
    SigpipeHeld held;
    written = std::fwrite(input.data(), 1, input.size(), pipe) == input.size() && std::fflush(pipe) == 0;
    status = ::pclose(pipe);
  }
  return written && ExitedCleanly(status);
}

std::optional<std::string> RunCommandForOutput(const std::string& command) {
  if (command.empty()) return std::nullopt;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (!ExitedCleanly(status)) return std::nullopt;
  return out;
}

}  // namespace platform
