/*
 * Removes an item and closes the two gaps it leaves, one in the directory and one in the data, so
 * the areas stay packed. The bytes are moved first, then the offsets, the count and the later
 * folders' addresses are brought into line.
 */
#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_move_bytes.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsDeleteItem(const char* folder, const char* name) {
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  if (at.entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (at.entry->InUse()) return kItemInUse;
  McsMarkChanged();

  McsFolderEntry* f = at.folder;
  const uint32_t count = f->ItemCount();
  const uint32_t k = static_cast<uint32_t>(at.position);
  const uint32_t dir = f->DirectoryOffset();
  const uint32_t entryAt = dir + k * kDirEntrySize;
  // Position and size are read before the moves, which can overwrite the entry.
  const uint32_t data = dir + at.entry->DataOffset();
  const uint32_t size = at.entry->Size();
  const uint32_t shrink = size + kDirEntrySize;

  // Close the entry's gap, then the data's gap behind it.
  if (data > entryAt + kDirEntrySize) MoveArenaBytes(entryAt + kDirEntrySize, entryAt, data - entryAt - kDirEntrySize);
  const uint32_t top = TopOfData();
  // For 40 data bytes, all that lies behind moves down by 40 plus one entry, later folders
  // included.
  if (top > data + size) MoveArenaBytes(data + size, data - kDirEntrySize, top - data - size);

  for (uint32_t i = 0; i + 1 < count; ++i) {
    McsDirEntry* e = DirEntryAt(f, i);
    // Data before the removed item moved by one entry, data after it by the full amount.
    e->SetDataOffset(e->DataOffset() - (i < k ? kDirEntrySize : shrink));
  }
  f->SetItemCount(static_cast<uint16_t>(count - 1));
  // Adding 0 - shrink in unsigned arithmetic wraps round and so subtracts shrink.
  ShiftLaterAreas(at.folderIndex, 0u - shrink);
  return kOk;
}
