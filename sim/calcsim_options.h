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

// --fill-memory full, --fill-flash full: as much as fits.
inline constexpr std::size_t kFillAll = static_cast<std::size_t>(-1);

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
  // Data exchange.
  std::string memoryFile;
  std::string flashFile;
  std::size_t fillMemoryBytes = 0;
  std::size_t fillFlashBytes = 0;
  bool unconvertibleItem = false;
  std::string longFolderName;  // a folder over the name limit (fault)
  std::string deviceId;
  std::string osVersion;
  std::optional<int> hardwareByte;
  SessionSettings settings;
  bool help = false;
};

// False and a one-line reason on a bad command line.
bool ParseCalcsimOptions(const std::vector<std::string>& args, CalcsimOptions& options, std::string& error);

// The calculator the options describe; false and a reason when a file they
// name cannot be used.
bool BuildCalcDevice(const CalcsimOptions& options, CalcDevice& device, std::string& error);

// The memory and storage contents the options describe: the files they
// name, else the built-in sample, with any filling and odd item added.
bool BuildCalcContents(const CalcsimOptions& options, CalcContents& contents, std::string& error);

std::string CalcsimHelpText();

}  // namespace calcsim
