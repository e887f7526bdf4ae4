#pragma once
// Test helpers that run programs of the build: calcsim as a served
// calculator (started, waited for its ready line, ended by its process id),
// and a program run to its end with its output collected.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace wizard_test {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `program` with `args`, standard output and error to `logPath`,
// standard input from /dev/null, and extra environment "NAME=value" pairs.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& logPath, const std::vector<std::string>& environment = {}) {
  // Everything the child needs is made before the fork: the child of a
  // process with threads may only call what is safe after a fork.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& pair : environment)
      replaced = replaced || entry.substr(0, entry.find('=') + 1) == std::string_view(pair).substr(0, pair.find('=') + 1);
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& pair : environment) envp.push_back(const_cast<char*>(pair.c_str()));
  envp.push_back(nullptr);
  int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (log < 0 || null < 0) ::_exit(127);
    ::dup2(null, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (log >= 0) ::close(log);
  if (null >= 0) ::close(null);
  return pid;
}

// Waits (real time) for the process to end; its exit status, or -1 when it
// was still running after `timeoutMs` (it is then killed).
inline int WaitExit(pid_t pid, int timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// calcsim serving one simulated calculator on a socket in `folder`; the
// image it receives goes to folder/received.bin.
class CalcsimProcess {
 public:
  CalcsimProcess(const std::filesystem::path& folder, const std::vector<std::string>& faults = {})
      : socket_(folder / "calc.sock"), received_(folder / "received.bin"), log_(folder / "calcsim.log") {
    std::vector<std::string> args{"--socket", socket_.string(), "--image-out", received_.string()};
    args.insert(args.end(), faults.begin(), faults.end());
    pid_ = Spawn(ROMWRIGHT_BIN_DIR "/calcsim", args, log_);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Log().find("calcsim: ready socket") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~CalcsimProcess() { Stop(); }
  CalcsimProcess(const CalcsimProcess&) = delete;
  CalcsimProcess& operator=(const CalcsimProcess&) = delete;

  bool Ready() const { return Log().find("calcsim: ready socket") != std::string::npos; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    WaitExit(pid_, 5000);
    pid_ = -1;
  }
  // Ends it at once, as a calculator that is pulled out: no clean-up of its
  // own, the kernel closes its connections.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    WaitExit(pid_, 5000);
    pid_ = -1;
  }
  std::string Device() const { return "sim:" + socket_.string(); }
  std::string Log() const { return ReadText(log_); }
  const std::filesystem::path& Received() const { return received_; }

 private:
  std::filesystem::path socket_, received_, log_;
  pid_t pid_ = -1;
};

}  // namespace wizard_test
