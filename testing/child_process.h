#pragma once
// A program of the build run as a child process for the length of a test:
// started with its arguments and extra environment, its standard input
// from /dev/null or from a pipe the test types into, its output to pipes
// the test reads or to files, waited for (real time) and ended by its
// process id. Tests only.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ChildIo {
  // "NAME=value" pairs that replace or add to the test's own environment.
  std::vector<std::string> environment;
  // Standard input from a pipe that Type() writes; otherwise /dev/null.
  bool keys = false;
  // Standard output to this file; empty: to a pipe that Output() reads.
  std::filesystem::path outFile;
  // Where standard error goes.
  enum class Err { Inherit, WithOut, Pipe, File } err = Err::Inherit;
  std::filesystem::path errFile;  // for Err::File
};

class ChildProcess {
 public:
  // Starts `program`; Started() tells whether it could be. Everything the
  // child needs is made before the fork, since the child of a process with
  // threads may only call what is safe after a fork.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, ChildIo io = {});
  // Ends the program (SIGTERM) if it still runs, and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Everything written to standard output (or error) so far; does not wait.
  std::string Output();
  std::string Errors();

  // Waits until standard output holds a whole line containing `text` that
  // starts at or after byte *from; moves *from past that line and returns
  // it (without the newline) in *line. False when the time ran out or the
  // output ended first.
  bool WaitLine(const std::string& text, int timeoutMs, std::size_t* from = nullptr, std::string* line = nullptr);
  // Waits until standard output holds `text` at or after `from`; its
  // position, or npos when the time ran out or the output ended first.
  std::size_t WaitOutput(const std::string& text, int timeoutMs, std::size_t from = 0);

  // Writes keys to the program's standard input (ChildIo::keys).
  bool Type(std::string_view keys);
  // True while the program has not ended.
  bool Running();
  // Waits for the end: its exit status (128 + signal when killed), or -1
  // when it still runs after timeoutMs (it is left running).
  int WaitExit(int timeoutMs);
  // Sends `signal` unless the program has ended, and waits for it.
  void Stop(int signal = 15);

 private:
  void Drain(int waitMs);
  static std::string ReadFile(const std::filesystem::path& path);

  pid_t pid_ = -1;
  int exit_ = -1;
  int keys_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool outEnded_ = false;
  ChildIo io_;
  std::string output_;
  std::string errors_;
};

}  // namespace testsupport
