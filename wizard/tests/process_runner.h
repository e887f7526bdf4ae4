#pragma once
// Test helpers that run programs of the build through the shared runner:
// calcsim as a served calculator (started, waited for its ready line, ended
// by its process id), and a program run to its end with its output
// collected.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testing/calcsim_process.h"
#include "testing/child_process.h"

namespace wizard_test {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` with `args` to its end, standard output and error to
// `logPath`, standard input from /dev/null, and extra environment
// "NAME=value" pairs. Its exit status, or -1 when it was still running
// after `timeoutMs` (it is then killed).
inline int RunToEnd(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& logPath, const std::vector<std::string>& environment, int timeoutMs) {
  testsupport::ChildProcess child(program, args, {environment, false, logPath, testsupport::ChildIo::Err::WithOut, {}});
  const int status = child.WaitExit(timeoutMs);
  if (status < 0) child.Stop(SIGKILL);
  return status;
}

// Starts `program` with `args` and leaves it running, output to `logPath`
// and extra environment as RunToEnd; the test signals it by Pid() and ends
// it with WaitExit (the object stops it if the test does not).
inline std::unique_ptr<testsupport::ChildProcess> StartProgram(const std::string& program,
                                                                const std::vector<std::string>& args,
                                                                const std::filesystem::path& logPath,
                                                                const std::vector<std::string>& environment) {
  return std::make_unique<testsupport::ChildProcess>(
      program, args, testsupport::ChildIo{environment, false, logPath, testsupport::ChildIo::Err::WithOut, {}});
}

// calcsim serving one simulated calculator on a socket in `folder`; the
// image it receives goes to folder/received.bin.
class CalcsimProcess {
 public:
  CalcsimProcess(const std::filesystem::path& folder, const std::vector<std::string>& faults = {})
      : socket_(folder / "calc.sock"), received_(folder / "received.bin"), log_(folder / "calcsim.log"),
        process_(Arguments(faults), {{}, false, log_, testsupport::ChildIo::Err::WithOut, {}}) {}
  CalcsimProcess(const CalcsimProcess&) = delete;
  CalcsimProcess& operator=(const CalcsimProcess&) = delete;

  bool Ready() const { return process_.Ready(); }
  void Stop() { process_.Stop(); }
  // Ends it at once, as a calculator that is pulled out: no clean-up of its
  // own, the kernel closes its connections.
  void Kill() { process_.Stop(SIGKILL); }
  // For signals of the test's own (SIGSTOP: a calculator that stops
  // reading in the middle of a transfer).
  pid_t Pid() const { return process_.Pid(); }
  std::string Device() const { return "sim:" + socket_.string(); }
  std::string Log() const { return ReadText(log_); }
  const std::filesystem::path& Received() const { return received_; }

 private:
  std::vector<std::string> Arguments(const std::vector<std::string>& faults) const {
    std::vector<std::string> args{"--socket", socket_.string(), "--image-out", received_.string()};
    args.insert(args.end(), faults.begin(), faults.end());
    return args;
  }

  std::filesystem::path socket_, received_, log_;
  testsupport::CalcsimProcess process_;
};

}  // namespace wizard_test
