#pragma once
// Runs the simulated calculator (build/bin/calcsim) on a socket for the
// length of a test: starts it with the given options, waits for its ready
// line, and ends it by its process id. Its output lines are kept.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace linkproto::testing {

class CalcsimProcess {
 public:
  static std::string Program() { return std::string(ROMWRIGHT_BIN_DIR) + "/calcsim"; }
  static bool Available() { return std::filesystem::exists(Program()); }

  CalcsimProcess(const std::string& socketPath, const std::vector<std::string>& options) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {Program(), "--socket", socketPath};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    ready_ = waitFor("calcsim: ready socket");
  }
  ~CalcsimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  CalcsimProcess(const CalcsimProcess&) = delete;
  CalcsimProcess& operator=(const CalcsimProcess&) = delete;

  bool ready() const { return ready_; }
  // Everything it printed so far.
  std::string Output() {
    drain(0);
    return output_;
  }

 private:
  void drain(int waitMs) {
    char buffer[4096];
    pollfd p{out_, POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0) {
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
      waitMs = 0;
    }
  }
  bool waitFor(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      drain(50);
      if (output_.find(text) != std::string::npos) return true;
    }
    return false;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool ready_ = false;
  std::string output_;
};

}  // namespace linkproto::testing
