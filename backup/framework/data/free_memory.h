#pragma once
// The free-memory query applications make before building something large.
// The calculator reports fixed figures, so every request of up to
// 0x7FFFFFFF bytes is granted. No side effects.
#include <cstdint>

struct MemoryStatus {
  std::uint32_t freeBytes = 0;
  std::uint32_t largestBlockBytes = 0;
  std::uint32_t third = 0;
};

// Fills the record: 0x7FFFFFFF, 0x7FFFFFFF, 1.
void AppQueryMemory(MemoryStatus& status);
// 1 when the largest free block holds n bytes (unsigned), else 0.
int AppHasFreeMemory(std::uint32_t n);
