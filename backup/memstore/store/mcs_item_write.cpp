/*
 * Writes a whole item, choosing between two paths by whether LocateItem finds the name.
 * ReplaceItem resizes the existing item through McsInsertBytes or McsRemoveBytes and then
 * overwrites its data and type. CreateItem opens two gaps in the arena, one for the directory
 * entry and one for the data, and corrects all offsets affected. Both paths keep directories
 * sorted and data packed in directory order.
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

// Tested on the existing item's type, not the new one: kMcsTypeProgram, 71 or 0x47, has this bit,
// while kMcsTypeList, 10 or 0x0A, does not.
constexpr uint8_t kTypeKeepsContents = 0x40;

void CopyIn(uint8_t* destination, const void* source, uint32_t size) {
  if (source == nullptr) {
    std::memset(destination, 0, size);
  } else {
    std::memmove(destination, source, size);
  }
}

int ReplaceItem(const char* folder, const char* name, const ItemLocation& at, uint8_t type, uint32_t size,
                const void* source) {
  McsDirEntry* entry = at.entry;
  if (entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (entry->InUse()) return kItemInUse;
  if (entry->Type() & kTypeKeepsContents) return kTypeNotReplaceable;
  McsMarkChanged();
  const uint32_t oldSize = entry->Size();
  int status = kOk;
  if (size > oldSize) {
    status = McsInsertBytes(folder, name, 0, size - oldSize, 0);
  } else if (size < oldSize) {
    // McsWriteItem refuses size 0, so less than the whole item is removed and McsRemoveBytes does
    // not turn into a delete. Going from 20 to 12 bytes removes 8.
    status = McsRemoveBytes(folder, name, 0, oldSize - size);
  }
  if (status != kOk) return status;
  // Resizing at offset 0 moves only bytes behind the item's start, so the
  // entry and the data address stay where they were.
  CopyIn(DataOf(at.folder, entry), source, size);
  entry->SetType(type);
  return kOk;
}

int CreateItem(const char* folder, const char* name, uint8_t type, uint32_t size, const void* source) {
  if (FreeSpace() < static_cast<int64_t>(size) + kDirEntrySize) return kNoRoomForItem;
  McsMarkChanged();
  ItemLocation at;
  const int found = LocateItem(folder, name, at);
  // These two results must leave first, before at.folder is used.
  if (found == kEmptyName || found == kFolderNotFound) return found;
  McsFolderEntry* f = at.folder;
  const uint32_t count = f->ItemCount();
  if (count >= kMaxItemsPerFolder) return kFolderFull;
  if (found != kItemNotFound) return found == kOk ? kDirectoryInconsistent : found;

  const uint32_t p = static_cast<uint32_t>(at.position);
  const uint32_t dir = f->DirectoryOffset();
  const uint32_t grow = size + kDirEntrySize;
  // With p at 0 the new data comes first, directly behind a directory that is one entry longer.
  uint32_t newOffset = (count + 1) * kDirEntrySize;
  if (p > 0) {
    const McsDirEntry* before = DirEntryAt(f, p - 1);
    // The offset is read before anything moves, so the entry size is added for the growth of the
    // directory in front of the data.
    newOffset = before->DataOffset() + before->Size() + kDirEntrySize;
  }

  // The bytes from entry p's data (or the area end) to the top of data move
  // up by the whole growth; the directory tail and the data before entry p
  // move up by one entry.
  const uint32_t split = p < count ? dir + DirEntryAt(f, p)->DataOffset() : AreaEnd(at.folderIndex);
  const uint32_t top = TopOfData();
  // The upper block has to move first, because the second move writes up to kDirEntrySize bytes
  // past split.
  if (top > split) MoveArenaBytes(split, split + grow, top - split);
  const uint32_t entryAt = dir + p * kDirEntrySize;
  if (split > entryAt) MoveArenaBytes(entryAt, entryAt + kDirEntrySize, split - entryAt);

  for (uint32_t k = 0; k <= count; ++k) {
    if (k == p) continue;
    McsDirEntry* e = DirEntryAt(f, k);
    // For a size of 8, entries before p gain kDirEntrySize and those after it kDirEntrySize + 8.
    // The loop runs to count inclusive because the old entries from p on now sit one slot higher.
    e->SetDataOffset(e->DataOffset() + (k < p ? kDirEntrySize : grow));
  }
  McsDirEntry* entry = DirEntryAt(f, p);
  std::memset(entry->raw, 0, sizeof entry->raw);
  entry->SetName(at.itemName);
  entry->SetDataOffset(newOffset);
  entry->SetSize(size);
  entry->SetType(type);
  entry->SetFolderIndex(static_cast<uint8_t>(at.folderIndex));
  CopyIn(LiveBytes() + dir + newOffset, source, size);

  // Raised only once the new entry is complete; until then count still means the old number of
  // items.
  f->SetItemCount(static_cast<uint16_t>(count + 1));
  ShiftLaterAreas(at.folderIndex, grow);
  return kOk;
}

}  // namespace

int McsWriteItem(const char* folder, const char* name, uint8_t type, uint32_t size, const void* source) {
  if (size == 0 || size % 4 != 0) return kBadSize;
  if (LiveBytes() == nullptr) return kFolderNotFound;
  ItemLocation at;
  if (LocateItem(folder, name, at) == kOk) return ReplaceItem(folder, name, at, type, size, source);
  return CreateItem(folder, name, type, size, source);
}
