#include "platform/clipboard_command.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

bool ExitedCleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A command that exits before it read its input makes the write fail with
// SIGPIPE, which would end the whole program: the signal is held back for
// this thread while writing, and one raised meanwhile is taken away, so the
// failure shows as a failed write.
class PipeSignalHold {
 public:
  PipeSignalHold() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &old_);
  }
  ~PipeSignalHold() {
    if (sigismember(&old_, SIGPIPE) == 0) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipeOnly_, nullptr, &none) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;

 private:
  sigset_t pipeOnly_{};
  sigset_t old_{};
};

}  // namespace

bool RunCommandWithInput(const std::string& command, std::string_view input) {
  if (command.empty()) return false;
  PipeSignalHold hold;
  std::FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  bool written = std::fwrite(input.data(), 1, input.size(), pipe) == input.size();
  written = std::fflush(pipe) == 0 && written;
  const int status = ::pclose(pipe);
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
