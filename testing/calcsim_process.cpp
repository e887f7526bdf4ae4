/*
 * Launches the simulator through the base class, then blocks in the constructor until WaitLine
 * finds the ready line or gives up.
 */
#include "testing/calcsim_process.h"

namespace testsupport {

std::string CalcsimProcess::Program() { return std::string(ROMWRIGHT_BIN_DIR "/calcsim"); }

CalcsimProcess::CalcsimProcess(const std::vector<std::string>& args, ChildIo io)
    : ChildProcess(Program(), args, std::move(io)) {
  ready_ = Started() && WaitLine("calcsim: ready", 10000, &afterReady_, &readyLine_);
}

}  // namespace testsupport
