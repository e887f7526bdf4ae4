/*
 * Keeps the setup flags in a table and mirrors them in two store items. ItemOf maps a flag to its
 * item and byte, the setter updates table and item together, the loader copies the items over the
 * table, and the defaults go through the setter.
 */
#include "backup/memstore/system/sys_setup_flags.h"

#include "backup/memstore/store/mcs_items.h"

namespace {

uint8_t table[kSetupFlagCount] = {};

struct FlagItem {
  const char* folder;
  const char* name;
  int byte;
};

// Expects n already range-checked. Flag 44 becomes byte 44 - 40 = 4 of the second item.
FlagItem ItemOf(int n) {
  if (n < kSetupFlagsInFirstItem) return {"system", "StupFLG1", n};
  return {"@REV3", "StupFLG2", n - kSetupFlagsInFirstItem};
}

struct DefaultFlag {
  int n;
  uint8_t value;
};

// The order in which the calculator writes its defaults; 7 and 23 come
// twice, as they do there.
constexpr DefaultFlag kDefaults[] = {
    {0, 0},  {1, 1},  {2, 1},  {3, 2},  {4, 0},  {5, 0},  {6, 1},  {7, 0},  {8, 0},  {9, 0},  {11, 0},
    {12, 0}, {10, 1}, {13, 1}, {14, 1}, {15, 0}, {16, 1}, {17, 0}, {18, 0}, {21, 0}, {22, 0}, {23, 1},
    {24, 0}, {19, 0}, {20, 0}, {25, 0}, {7, 0},  {26, 1}, {27, 0}, {28, 0}, {29, 0}, {23, 1}, {44, 4},
    {41, 0}, {42, 0}, {43, 0}, {45, 1}, {46, 0}, {47, 2}, {48, 2}, {49, 1}, {30, 0}, {31, 0},
};

}  // namespace

uint8_t SysGetSetupFlag(int n) { return (n >= 0 && n < kSetupFlagCount) ? table[n] : 0; }

int SysSetSetupFlag(int n, uint8_t value) {
  if (n < 0 || n >= kSetupFlagCount) return 0;
  // Comes before the item access, so the flag takes effect even when the read below fails.
  table[n] = value;
  const FlagItem item = ItemOf(n);
  uint8_t stored = 0;
  if (McsReadItemBytes(item.folder, item.name, static_cast<uint32_t>(item.byte), 1, &stored) != 0) return 0;
  McsWriteItemBytes(item.folder, item.name, static_cast<uint32_t>(item.byte), 1, &value);
  // stored holds the byte from before the write.
  return stored == value ? 1 : 0;
}

int SysLoadSetupFlags() {
  uint8_t first[kSetupFirstItemBytes];
  uint8_t second[kSetupSecondItemBytes];
  const int a = McsReadItemBytes("system", "StupFLG1", 0, kSetupFirstItemBytes, first);
  const int b = McsReadItemBytes("@REV3", "StupFLG2", 0, kSetupSecondItemBytes, second);
  if (a == 0) {
    for (int i = 0; i < kSetupFlagsInFirstItem; ++i) table[i] = first[i];
  }
  if (b == 0) {
    for (int i = 0; i < kSetupFlagCount - kSetupFlagsInFirstItem; ++i) table[kSetupFlagsInFirstItem + i] = second[i];
  }
  // Test this only against 0: two different codes blend, as 48 | 64 gives 112.
  return a | b;
}

// Flags without a row (32 to 40, 50 and 51) keep their values.
void SysDefaultSetupFlags() {
  for (const DefaultFlag& d : kDefaults) SysSetSetupFlag(d.n, d.value);
}
