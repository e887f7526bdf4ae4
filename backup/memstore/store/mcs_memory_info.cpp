/*
 * Splits the live arena into free and used bytes; both figures come from the one free-space
 * difference, so they add up to kArenaSize.
 */
#include "backup/memstore/store/mcs_memory_info.h"

#include "backup/memstore/store/mcs_arena.h"

using namespace memstore;

int32_t McsFreeBytes(uint32_t* topOfData) {
  if (LiveBytes() == nullptr) {
    if (topOfData != nullptr) *topOfData = 0;
    return 0;
  }
  if (topOfData != nullptr) *topOfData = HeaderWord(kHeaderTopOfData);
  return static_cast<int32_t>(EndOfFree() - TopOfData());
}

int McsMemoryInfo(uint32_t* total, uint32_t* used, uint32_t* free) {
  const uint32_t freeBytes = static_cast<uint32_t>(McsFreeBytes(nullptr));
  if (total != nullptr) *total = kArenaSize;
  if (free != nullptr) *free = freeBytes;
  // Without a live arena freeBytes is 0, so the whole size counts as used.
  if (used != nullptr) *used = kArenaSize - freeBytes;
  return 0;
}
