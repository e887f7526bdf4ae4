#pragma once
// Runs the simulated calculator (build/bin/calcsim) on a socket for the
// length of a test, through the shared runner: started with the given
// options, waited for until its ready line, ended by its process id.
#include <filesystem>
#include <string>
#include <vector>

#include "testing/calcsim_process.h"

namespace linkproto::testing {

class CalcsimProcess {
 public:
  static std::string Program() { return testsupport::CalcsimProcess::Program(); }
  static bool Available() { return std::filesystem::exists(Program()); }

  CalcsimProcess(const std::string& socketPath, const std::vector<std::string>& options)
      : process_(Arguments(socketPath, options)) {}

  bool ready() const { return process_.Ready(); }
  // Everything it printed so far.
  std::string Output() { return process_.Output(); }

 private:
  static std::vector<std::string> Arguments(const std::string& socketPath, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--socket", socketPath};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }

  testsupport::CalcsimProcess process_;
};

}  // namespace linkproto::testing
