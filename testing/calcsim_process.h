#pragma once
// calcsim, the simulated calculator, as a child process of a test: started
// with its options, waited for (up to ten seconds) until it prints its
// ready line, ended by its process id when the object goes.
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace testsupport {

class CalcsimProcess : public ChildProcess {
 public:
  // build/bin/calcsim.
  static std::string Program();

  explicit CalcsimProcess(const std::vector<std::string>& args, ChildIo io = {});

  // Whether the ready line came; the line itself ("calcsim: ready ...").
  bool Ready() const { return ready_; }
  const std::string& ReadyLine() const { return readyLine_; }
  // Byte offset of standard output just past the ready line.
  std::size_t AfterReady() const { return afterReady_; }

 private:
  bool ready_ = false;
  std::string readyLine_;
  std::size_t afterReady_ = 0;
};

}  // namespace testsupport
