/*
 * Grows or shrinks an item in place while keeping all data in the arena packed. Both directions
 * work alike: the bytes from the change up to the top of data slide as one block, then the item's
 * size, the offsets of later entries in the folder and the areas of later folders are corrected by
 * the same amount. These corrections must stay together, as each offset left out would point at
 * the wrong bytes. McsInsertBytes and McsInsertData share Insert and differ only in the source.
 */
#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_move_bytes.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

// Adds delta (wrapping) to the offsets of the entries behind entry k.
void ShiftLaterOffsets(McsFolderEntry* f, uint32_t k, uint32_t delta) {
  for (uint32_t i = k + 1; i < f->ItemCount(); ++i) {
    McsDirEntry* e = DirEntryAt(f, i);
    e->SetDataOffset(e->DataOffset() + delta);
  }
}

int Insert(const char* folder, const char* name, uint32_t offset, uint32_t count, const void* source, uint8_t fill) {
  if (count % 4 != 0) return kBadSize;
  if (count == 0) return kOk;
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  McsDirEntry* entry = at.entry;
  if (entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (entry->InUse()) return kItemInUse;
  if (FreeSpace() < static_cast<int64_t>(count)) return kNoRoomToInsert;
  if (offset > entry->Size()) return kInsertOffsetPastEnd;
  McsMarkChanged();

  // Data offsets count from the start of the folder's directory, so the arena position is the sum
  // of all three.
  const uint32_t at_ = at.folder->DirectoryOffset() + entry->DataOffset() + offset;
  const uint32_t top = TopOfData();
  // Inserting 8 bytes at offset 4 of a 12-byte item lifts its last 8 bytes and everything behind
  // them by 8, and the size becomes 20.
  if (top > at_) MoveArenaBytes(at_, at_ + count, top - at_);
  if (source == nullptr) {
    std::memset(LiveBytes() + at_, fill, count);
  } else {
    std::memmove(LiveBytes() + at_, source, count);
  }
  entry->SetSize(entry->Size() + count);
  ShiftLaterOffsets(at.folder, static_cast<uint32_t>(at.position), count);
  ShiftLaterAreas(at.folderIndex, count);
  return kOk;
}

}  // namespace

int McsInsertBytes(const char* folder, const char* name, uint32_t offset, uint32_t count, uint8_t fill) {
  return Insert(folder, name, offset, count, nullptr, fill);
}

int McsInsertData(const char* folder, const char* name, uint32_t offset, uint32_t count, const void* source) {
  return Insert(folder, name, offset, count, source, 0);
}

int McsRemoveBytes(const char* folder, const char* name, uint32_t offset, uint32_t count) {
  if (count % 4 != 0) return kBadRemoveCount;
  if (count == 0) return kOk;
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  McsDirEntry* entry = at.entry;
  if (entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (entry->InUse()) return kItemInUse;
  McsMarkChanged();
  const uint32_t size = entry->Size();
  // Removing everything also has to drop the directory entry, which McsDeleteItem does.
  if (offset == 0 && count == size) return McsDeleteItem(folder, name);
  if (offset != 0 && offset > size) return kRemoveOffsetPastEnd;
  // The sum is taken in 64 bits: offset 4 with count 0xFFFFFFFC would wrap to 0 in 32 bits and
  // pass.
  if (uint64_t(offset) + count > size) return kRemoveRangePastEnd;

  const uint32_t from = at.folder->DirectoryOffset() + entry->DataOffset() + offset + count;
  const uint32_t top = TopOfData();
  if (top > from) MoveArenaBytes(from, from - count, top - from);
  entry->SetSize(size - count);
  // Unsigned wrap makes the addition a subtraction: for count 8 the delta is 0xFFFFFFF8, and an
  // offset of 100 becomes 92.
  ShiftLaterOffsets(at.folder, static_cast<uint32_t>(at.position), 0u - count);
  ShiftLaterAreas(at.folderIndex, 0u - count);
  return kOk;
}
