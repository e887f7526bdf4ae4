/*
 * Holds three flag bytes in one static object, reads the soft-keyboard word out of the store on
 * each call, and answers hardware queries and the wait scale with constants.
 */
#include "backup/memstore/system/system_flags.h"

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"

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

// 0xFF is the read request, so it cannot itself be stored; a caller can tell a write's answer from
// a stored byte.
std::uint8_t SysComModeByte(std::uint8_t value) {
  if (value == 0xFF) {
    return flags().comMode;
  }
  flags().comMode = value;
  return 0xFF;
}

std::uint32_t SysSoftkeyWord() {
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // A shorter item has no whole word to give; reading on would take bytes
  // of whatever follows it in the store.
  if (McsArenaBase() == nullptr ||
      McsFindItem("@REV3", "softkey", &type, &entry, &data, &size) != 0 || data == nullptr || size < 4) {
    // Also the answer without an arena, which is tested first so that no lookup runs then.
    return 1;
  }
  return memstore::LoadLe32(data);
}

int SysHardwareQueryStub(int) { return 0; }

void SysNullHook() {}

int SysWaitScale() { return 720; }
