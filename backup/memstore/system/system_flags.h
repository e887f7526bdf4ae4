#pragma once
// Single-byte system flags that other parts of the calculator code read and
// set, the soft-keyboard word, and the calculator's hardware hooks, which
// report nothing on the PC. Process-wide, used by the thread that runs the
// calculator code; not thread-safe.
#include <cstdint>

// The first 32-bit word (PC byte order) of item "@REV3"\"softkey", or 1
// when that item is missing or shorter than a word.
std::uint32_t SysSoftkeyWord();

// Debug-mode byte, 0 = off. Core start-up clears it.
int SysIsDebugMode();
void SysSetDebugMode(int value);

// Returns the previous value; 0 or 1 is stored, any other value only reads.
int SysExclusiveFlag(int value);

// 0xFF reads: returns the stored byte. Any other value is stored and 0xFF
// returned.
std::uint8_t SysComModeByte(std::uint8_t value);

// The calculator's key, touch and break queries: nothing is ever pressed on
// the PC, so every query answers 0.
int SysHardwareQueryStub(int query = 0);

// The empty service point the store and the setup flags call.
void SysNullHook();

// Constant from which the program language derives its longest wait.
int SysWaitScale();
