#include "platform/clipboard_command.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

bool ExitedCleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A command that exits before reading all of its input must not take the
// process with it: SIGPIPE is held back in this thread while the text is
// written, and one raised by the write is taken off again, so the write just
// fails with EPIPE.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeHeldBack() {
    if (!wasPending_) {
      const timespec noWait{};
      while (sigtimedwait(&pipe_, nullptr, &noWait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

}  // namespace

bool RunCommandWithInput(const std::string& command, std::string_view input) {
  if (command.empty()) return false;
  std::FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  bool written;
  int status;
  {
    const SigpipeHeldBack held;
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
