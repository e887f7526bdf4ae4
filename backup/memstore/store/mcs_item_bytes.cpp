/*
 * Copies a byte range into or out of an existing item without changing its size. Both directions
 * locate the item, test its flags, test the range and then copy, so a refused call transfers
 * nothing.
 */
#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsWriteItemBytes(const char* folder, const char* name, uint32_t offset, uint32_t count, const void* source) {
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  const McsDirEntry* entry = at.entry;
  if (entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (entry->InUse()) return kItemInUse;
  const uint32_t size = entry->Size();
  if (count > size) return kWriteCountTooLarge;
  if (offset >= size) return kWriteOffsetPastEnd;
  // Catches ranges that pass both tests above: with size 16, offset 12 and count 8 are each
  // allowed, but end at 20.
  if (uint64_t(offset) + count > size) return kWriteRangePastEnd;
  McsMarkChanged();
  // The source may itself lie in the arena and overlap the item, which memmove allows.
  if (count != 0 && source != nullptr) std::memmove(DataOf(at.folder, entry) + offset, source, count);
  return kOk;
}

int McsReadItemBytes(const char* folder, const char* name, uint32_t offset, uint32_t count, void* destination) {
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  const McsDirEntry* entry = at.entry;
  // Less strict than writing: the locked flag is not tested, so a locked item can be read.
  if (entry->Flags() & kItemFlagOpen) return kItemInUse;
  const uint32_t size = entry->Size();
  if (count > size) return kReadCountTooLarge;
  // An offset equal to the size is refused even when count is 0.
  if (offset >= size) return kReadOffsetPastEnd;
  if (uint64_t(offset) + count > size) return kReadRangePastEnd;
  if (count != 0 && destination != nullptr) std::memmove(destination, DataOf(at.folder, entry) + offset, count);
  return kOk;
}
