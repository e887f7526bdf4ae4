#pragma once
// Runs build/bin/calcsim as a child process for a test: starts it with the
// given options, waits for its ready line, collects its event lines, and
// ends it by its process id.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace simtest {

class CalcsimProcess {
 public:
  explicit CalcsimProcess(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      std::vector<char*> argv;
      static std::string exe = std::string(ROMWRIGHT_BIN_DIR) + "/calcsim";
      argv.push_back(exe.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
    ready_ = waitForLine("calcsim: ready", 10000, &readyLine_);
  }
  ~CalcsimProcess() { stop(); }

  bool ready() const { return ready_; }
  const std::string& readyLine() const { return readyLine_; }
  // The device after "ready serial ".
  std::string serialDevice() const {
    const std::string key = "ready serial ";
    const size_t at = readyLine_.find(key);
    return at == std::string::npos ? "" : readyLine_.substr(at + key.size());
  }

  // Waits (real time) for an output line containing text.
  bool waitForLine(const std::string& text, int ms, std::string* line = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (; scanned_ < lines_.size(); ++scanned_)
        if (lines_[scanned_].find(text) != std::string::npos) {
          if (line) *line = lines_[scanned_];
          ++scanned_;
          return true;
        }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0 || fd_ < 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, int(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) {
        ::close(fd_);
        fd_ = -1;
        continue;
      }
      partial_.append(buf, size_t(n));
      for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back(partial_.substr(0, nl));
        partial_.erase(0, nl + 1);
      }
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool ready_ = false;
  std::string readyLine_;
  std::string partial_;
  std::vector<std::string> lines_;
  size_t scanned_ = 0;
};

}  // namespace simtest
