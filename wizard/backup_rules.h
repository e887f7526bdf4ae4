#pragma once
// The wizard's hardware and version rules: what the calculator's version
// data (from the backup library) and the OS data file's trailer decide
// after a backup. No I/O.
#include <array>
#include <cstdint>

#include "wizard/os_data_file.h"

enum class BackupVerdict {
  kInstall,         // go on to the install page
  kFinish,          // the calculator already runs this OS: skip the install
  kHardwareFailed,  // "This software is not satisfied to requirement of hardware version."
};

struct CalculatorVersion {
  std::array<std::uint8_t, 8> deviceInfo1{};
  std::array<std::uint8_t, 8> osVersion{};
  std::uint32_t deviceByte = 0;  // F: bits 0 to 6 are used
};

// Hardware rules H1 to H3, then equal versions (finish), then version rules
// V1 and V2.
BackupVerdict DecideAfterBackup(const OsDataTrailer& trailer, const CalculatorVersion& calculator);
