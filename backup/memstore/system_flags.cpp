/*
 * Keeps three flag bytes in one static object shared by the accessors, and answers the hardware
 * query and the wait scale with constants.
 */
#include "backup/memstore/system_flags.h"

namespace {

struct SystemFlags {
  std::uint8_t debugMode = 0;
  std::uint8_t exclusive = 0;
  std::uint8_t comMode = 0;
};

SystemFlags& flags() {
  static SystemFlags f;
  return f;
}

}  // namespace

int SysIsDebugMode() { return flags().debugMode; }

void SysSetDebugMode(int value) { flags().debugMode = static_cast<std::uint8_t>(value); }

int SysExclusiveFlag(int value) {
  const int previous = flags().exclusive;
  if (value == 0 || value == 1) {
    flags().exclusive = static_cast<std::uint8_t>(value);
  }
  return previous;
}

// 0xFF asks for the byte and also acknowledges a write, so the stored byte stays below 0xFF.
std::uint8_t SysComModeByte(std::uint8_t value) {
  if (value == 0xFF) {
    return flags().comMode;
  }
  flags().comMode = value;
  return 0xFF;
}

int SysHardwareQueryStub(int) { return 0; }

void SysNullHook() {}

int SysWaitScale() { return 720; }
