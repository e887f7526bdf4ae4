#pragma once
// calcsim's command line: which cable to serve, what calculator to be, the
// faults to inject and where to keep what arrived. Every value is checked
// here; nothing later trusts the command line.
#include <optional>
#include <string>
#include <vector>

#include "sim/calc_device.h"
#include "sim/session_settings.h"

namespace calcsim {

struct CalcsimOptions {
  std::string socketPath;
  std::string secondSocketPath;
  std::string serialPath;
  bool makePty = false;
  std::string headersFile;
  std::string headerCode;
  std::string areaFile;
  std::string deviceInfoHex;
  std::optional<int> flags;
  std::optional<int> batch;
  SessionSettings settings;
  bool help = false;
};

// False and a one-line reason on a bad command line.
bool ParseCalcsimOptions(const std::vector<std::string>& args, CalcsimOptions& options, std::string& error);

// The calculator the options describe; false and a reason when a file they
// name cannot be used.
bool BuildCalcDevice(const CalcsimOptions& options, CalcDevice& device, std::string& error);

std::string CalcsimHelpText();

}  // namespace calcsim
