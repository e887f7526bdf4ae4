/*
 * Empties a folder by deleting its first item again and again through McsDeleteItem. The folder
 * and its first entry are looked up afresh in each round, because a delete moves the directory
 * entries and data behind it.
 */
#include "backup/memstore/store/mcs_folder_clear.h"

#include <cstring>

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

// The name of a folder's first item (9 bytes), false when it has none.
bool FirstItemName(const char* folder, char out9[9]) {
  McsFolderEntry* entry = nullptr;
  if (McsFindFolder(folder, &entry, nullptr) != kOk || entry->ItemCount() == 0) return false;
  // The ninth byte ends an eight-byte name with a NUL. The name is copied out because the delete
  // overwrites the entry it came from.
  std::memset(out9, 0, 9);
  std::memcpy(out9, DirEntryAt(entry, 0)->Name(), 8);
  return true;
}

}  // namespace

int McsClearFolder(const char* folder) {
  McsFolderEntry* entry = nullptr;
  const int found = McsFindFolder(folder, &entry, nullptr);
  if (found != kOk) return found;
  entry->SetFlags(entry->Flags() & ~kFolderFlagLocked);
  const uint32_t count = entry->ItemCount();
  for (uint32_t k = 0; k < count; ++k) {
    McsDirEntry* item = DirEntryAt(entry, k);
    // Cleared for all items beforehand, as McsDeleteItem refuses locked items and items in use.
    item->SetFlags(item->Flags() & ~(kItemFlagLocked | kItemFlagsInUse));
  }
  // Bounded by the count at the start, so a delete that leaves the count as
  // it was cannot loop for ever.
  for (uint32_t k = 0; k < count; ++k) {
    char name[9];
    if (!FirstItemName(folder, name)) break;
    const int status = McsDeleteItem(folder, name);
    if (status != kOk) return status;
  }
  return kOk;
}

int McsDeleteAllItems(const char* folder, bool unlockFirst) {
  // Gives an empty name the same answer as an unknown folder, in place of the status for a bad
  // name.
  if (folder == nullptr || folder[0] == '\0') return kFolderNotFound;
  McsFolderEntry* entry = nullptr;
  if (McsFindFolder(folder, &entry, nullptr) != kOk) return kFolderNotFound;
  const uint32_t count = entry->ItemCount();
  int result = kOk;
  for (uint32_t k = 0; k < count; ++k) {
    char name[9];
    if (!FirstItemName(folder, name)) break;
    if (unlockFirst) McsUnlockItem(folder, name);
    const int status = McsDeleteItem(folder, name);
    // A refused item stays first, so the next round tries it again: with three items and the first
    // one refused, the delete is tried three times and the folder keeps all three.
    if (status != kOk) result = status;
  }
  return result;
}
