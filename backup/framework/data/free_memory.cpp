/*
 * Grants or refuses memory requests by comparing them with a fixed largest block, measuring
 * nothing.
 */
#include "backup/framework/data/free_memory.h"

void AppQueryMemory(MemoryStatus& status) {
  status.freeBytes = 0x7FFFFFFF;
  status.largestBlockBytes = 0x7FFFFFFF;
  status.third = 1;
}

int AppHasFreeMemory(std::uint32_t n) {
  MemoryStatus status;
  AppQueryMemory(status);
  return status.largestBlockBytes >= n ? 1 : 0;
}
