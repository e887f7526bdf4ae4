/*
 * Sets, clears and reads the marks of items and folders by changing single bits of their flags
 * bytes. Four helpers do the bit work for one item, all items of a folder, one folder, or all
 * named user folders, and most public calls only choose a helper and a bit. Locking a whole folder
 * differs: it goes through McsLockItem and McsUnlockItem, so an item in use can stop it.
 * McsTestChangedFor stands apart and turns a client number into a bit of the change mask.
 */
#include "backup/memstore/store/mcs_marks.h"

#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

// Client 0 gets bit 55, and client 72 gets bit 127, the last one in a 128-bit mask.
constexpr int kChangeClientBase = 55;

// Reads the whole flags byte, changes the bit and writes the byte back, with no lock or in-use
// test on the way.
int ItemBit(const char* folder, const char* name, uint8_t bit, bool set) {
  uint8_t flags = 0;
  const int status = McsGetItemFlags(folder, name, &flags);
  if (status != kOk) return status;
  return McsSetItemFlags(folder, name, set ? (flags | bit) : (flags & ~bit));
}

int AllItemsBit(const char* folder, uint8_t bit, bool set) {
  McsFolderEntry* entry = nullptr;
  const int status = McsFindFolder(folder, &entry, nullptr);
  if (status != kOk) return status;
  for (uint32_t k = 0; k < entry->ItemCount(); ++k) {
    McsDirEntry* item = DirEntryAt(entry, k);
    item->SetFlags(set ? (item->Flags() | bit) : (item->Flags() & ~bit));
  }
  return kOk;
}

int FolderBit(const char* folder, uint8_t bit, bool set) {
  McsFolderEntry* entry = nullptr;
  const int status = McsFindFolder(folder, &entry, nullptr);
  if (status != kOk) return status;
  entry->SetFlags(set ? (entry->Flags() | bit) : (entry->Flags() & ~bit));
  return kOk;
}

void NamedUserFoldersBit(uint8_t bit, bool set, bool withItems) {
  if (LiveBytes() == nullptr) return;
  // Starting at the main folder leaves the work folder's slot out.
  for (int index = kMainFolderIndex; index <= kLastUserFolderIndex; ++index) {
    McsFolderEntry* entry = FolderAt(index);
    if (entry->IsEmptySlot()) continue;
    entry->SetFlags(set ? (entry->Flags() | bit) : (entry->Flags() & ~bit));
    if (!withItems) continue;
    for (uint32_t k = 0; k < entry->ItemCount(); ++k) {
      McsDirEntry* item = DirEntryAt(entry, k);
      // The same bit goes to folder and items, which works for selection because that mark has the
      // same value on both.
      item->SetFlags(set ? (item->Flags() | bit) : (item->Flags() & ~bit));
    }
  }
}

int LockAll(const char* folder, bool lock) {
  McsFolderEntry* entry = nullptr;
  const int status = McsFindFolder(folder, &entry, nullptr);
  if (status != kOk) return status;
  // The folder's bit is changed first and stays changed when an item fails later, as do the items
  // already handled.
  entry->SetFlags(lock ? (entry->Flags() | kFolderFlagLocked) : (entry->Flags() & ~kFolderFlagLocked));
  const uint32_t count = entry->ItemCount();
  for (uint32_t k = 0; k < count; ++k) {
    // Stored names take up to 8 bytes with no room for a terminator, so a zeroed ninth byte makes
    // each one a C string for the lock call.
    char name[9] = {};
    std::memcpy(name, DirEntryAt(entry, k)->Name(), 8);
    const int done = lock ? McsLockItem(folder, name) : McsUnlockItem(folder, name);
    if (done != kOk) return done;
  }
  return kOk;
}

}  // namespace

int McsSelectItem(const char* folder, const char* name) { return ItemBit(folder, name, kItemFlagSelection, true); }
int McsDeselectItem(const char* folder, const char* name) { return ItemBit(folder, name, kItemFlagSelection, false); }
int McsSelectAllItems(const char* folder) { return AllItemsBit(folder, kItemFlagSelection, true); }
int McsDeselectAllItems(const char* folder) { return AllItemsBit(folder, kItemFlagSelection, false); }

int McsSelectFolder(const char* folder) {
  const int status = FolderBit(folder, kFolderFlagSelection, true);
  // The item pass runs only when the folder was found, so a missing folder is reported once and
  // nothing changes.
  return status != kOk ? status : AllItemsBit(folder, kItemFlagSelection, true);
}

int McsDeselectFolder(const char* folder) {
  const int status = FolderBit(folder, kFolderFlagSelection, false);
  return status != kOk ? status : AllItemsBit(folder, kItemFlagSelection, false);
}

void McsSelectAllFolders() { NamedUserFoldersBit(kFolderFlagSelection, true, true); }
void McsDeselectAllFolders() { NamedUserFoldersBit(kFolderFlagSelection, false, true); }

// Marks already set on other items stay. To have a single current item, call McsClearItemMarks on
// the folder first; otherwise McsFindCurrentItem returns whichever marked item comes first in the
// directory.
int McsMarkItemCurrent(const char* folder, const char* name) { return ItemBit(folder, name, kItemFlagCurrent, true); }
int McsClearItemMarks(const char* folder) { return AllItemsBit(folder, kItemFlagCurrent, false); }

int McsFindCurrentItem(const char* folder, char* out9) {
  // Cleared before the lookup, so out9 holds an empty string on every failure; it must not be
  // null.
  std::memset(out9, 0, 9);
  McsFolderEntry* entry = nullptr;
  const int status = McsFindFolder(folder, &entry, nullptr);
  if (status != kOk) return status;
  for (uint32_t k = 0; k < entry->ItemCount(); ++k) {
    const McsDirEntry* item = DirEntryAt(entry, k);
    if ((item->Flags() & kItemFlagCurrent) != 0) {
      std::memcpy(out9, item->Name(), 8);
      return kOk;
    }
  }
  return kItemNotFound;
}

int McsMarkFolderCurrent(const char* folder) { return FolderBit(folder, kFolderFlagCurrent, true); }
// Items keep their own current marks here, as the last argument limits the change to the folder
// entries.
void McsClearFolderCurrentMarks() { NamedUserFoldersBit(kFolderFlagCurrent, false, false); }

int McsLockFolderAll(const char* folder) { return LockAll(folder, true); }
int McsUnlockFolderAll(const char* folder) { return LockAll(folder, false); }

int McsIsItemLocked(const char* folder, const char* name) {
  uint8_t flags = 0;
  // An absent item answers 0 just like an unlocked one, so this cannot serve as an existence test.
  if (McsGetItemFlags(folder, name, &flags) != kOk) return 0;
  return (flags & kItemFlagLocked) != 0 ? 1 : 0;
}

// The constant covers both in-use marks, and the inverted mask clears them in one pass.
int McsClearInUseMarks(const char* folder) { return AllItemsBit(folder, kItemFlagsInUse, false); }

int McsTestChangedFor(int client) {
  int bit = client + kChangeClientBase;
  // The application windows ask with their type codes (201 to 255), which
  // would land past the 128-bit mask and always answer -1 ("changed"): they
  // take the bits below the clients' range, which nothing else uses.
  if (client >= 201 && client <= 255) bit -= 256;
  return McsTestAndClearChanged(bit);
}
