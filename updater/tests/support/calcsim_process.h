#pragma once
// Runs build/bin/calcsim for an update test: the shared runner, plus the
// serial device from its ready line and its event lines read in order.
#include <sstream>
#include <string>
#include <vector>

#include "testing/calcsim_process.h"

namespace simtest {

class CalcsimProcess {
 public:
  explicit CalcsimProcess(const std::vector<std::string>& args) : process_(args), scanned_(process_.AfterReady()) {}

  bool ready() const { return process_.Ready(); }
  const std::string& readyLine() const { return process_.ReadyLine(); }
  // The device after "ready serial ".
  std::string serialDevice() const {
    const std::string key = "ready serial ";
    const size_t at = readyLine().find(key);
    return at == std::string::npos ? "" : readyLine().substr(at + key.size());
  }

  // Waits (real time) for an output line containing text, after the lines
  // an earlier wait found.
  bool waitForLine(const std::string& text, int ms, std::string* line = nullptr) {
    return process_.WaitLine(text, ms, &scanned_, line);
  }
  // Every whole line it printed so far.
  std::vector<std::string> lines() {
    std::vector<std::string> all;
    std::istringstream in(process_.Output());
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }

  void stop() { process_.Stop(); }

 private:
  testsupport::CalcsimProcess process_;
  std::size_t scanned_ = 0;
};

}  // namespace simtest
