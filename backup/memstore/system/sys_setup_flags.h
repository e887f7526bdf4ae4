#pragma once
// The calculator's 52 one-byte setup flags (SetupFlagTable): a process-wide
// table mirrored in two items, flags 0 to 39 in "system"\"StupFLG1" (40
// bytes, flag n at byte n) and flags 40 to 51 in "@REV3"\"StupFLG2" (12
// bytes, flag n at byte n - 40), both of type 5.
//
// The table lives as long as the library; the LINK reset of the Setup
// application and the restore of a system snapshot reload it. Single-threaded
// like the store. A missing or short item is never an error for a write:
// only the table changes then.

#include <cstdint>

constexpr int kSetupFlagCount = 52;
constexpr int kSetupFlagsInFirstItem = 40;
constexpr uint32_t kSetupFirstItemBytes = 40;
constexpr uint32_t kSetupSecondItemBytes = 12;

// Known flags (their meaning belongs to the applications that read them).
constexpr int kSetupNumberFormat = 0;   // 0 Normal, 1 Fix, 2 Sci
constexpr int kSetupFormatDigits = 1;   // Normal 1 or 2; Fix and Sci 0 to 9
constexpr int kSetupAngleUnit = 2;      // 0 degrees, 1 radians
constexpr int kSetupComplexFormat = 3;  // 1 Real, 2 Complex
constexpr int kSetupDecimalMode = 4;    // 0 Standard, 1 Decimal
constexpr int kSetupAssistant = 5;      // 1 Assistant, 0 Algebra

// Table byte n; 0 for n outside 0 to 51.
uint8_t SysGetSetupFlag(int n);

// Sets table byte n, then reads the item byte and writes the new value
// there. 1 when the item byte already held the value, 0 when it changed or
// the item is missing. n outside 0 to 51 changes nothing and gives 0.
int SysSetSetupFlag(int n, uint8_t value);

// Reloads the table from the two items. 0, or the OR of the two read
// statuses; a half whose item cannot be read keeps its table bytes.
int SysLoadSetupFlags();

// Writes the default value of every flag that has one, through
// SysSetSetupFlag, in the calculator's fixed order.
void SysDefaultSetupFlags();
