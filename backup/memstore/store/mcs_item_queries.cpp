/*
 * Offers small services built on the folder lookup, the directory walk and the basic item
 * operations. Counting and listing walk a folder's entries in directory order and compare type
 * codes, treating a failed lookup as zero matches. Creating a zeroed item chains McsWriteItem and
 * McsFindItem, and the data address comes from the second call.
 */
#include "backup/memstore/store/mcs_item_queries.h"

#include <cstring>
#include <initializer_list>

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsCountItemsOfType(const char* folder, uint8_t type) {
  McsFolderEntry* entry = nullptr;
  if (McsFindFolder(folder, &entry, nullptr) != kOk) return 0;
  int count = 0;
  for (uint32_t k = 0; k < entry->ItemCount(); ++k) {
    if (DirEntryAt(entry, k)->Type() == type) ++count;
  }
  return count;
}

int McsListItemsOfType(const char* folder, uint8_t type, char (*records)[9]) {
  McsFolderEntry* entry = nullptr;
  if (McsFindFolder(folder, &entry, nullptr) != kOk) return 0;
  int written = 0;
  // The cap counts records written, not entries visited, so the caller's array needs room for up
  // to kMaxListedItems records.
  for (uint32_t k = 0; k < entry->ItemCount() && written < kMaxListedItems; ++k) {
    const McsDirEntry* item = DirEntryAt(entry, k);
    if (item->Type() != type) continue;
    // The ninth byte stays zero, so a name that fills all 8 bytes is still terminated.
    std::memset(records[written], 0, 9);
    std::memcpy(records[written], item->Name(), 8);
    ++written;
  }
  return written;
}

int McsIsFixedFolderName(const char* name) {
  char name8[8];
  if (McsNormaliseName(name, name8) != kOk) return 0;
  for (const char* fixed : {"main", "system", "library"}) {
    char fixed8[8];
    // The fixed names pass through the same normalisation as the argument, so all 8 bytes compare
    // like for like.
    McsNormaliseName(fixed, fixed8);
    if (std::memcmp(name8, fixed8, 8) == 0) return 1;
  }
  return 0;
}

int McsCreateZeroItem(const char* folder, const char* name, uint8_t type, uint32_t size, uint8_t** data) {
  if (data != nullptr) *data = nullptr;
  const int written = McsWriteItem(folder, name, type, size, nullptr);
  if (written != kOk) return written;
  uint8_t* at = nullptr;
  uint32_t have = 0;
  // The address can only be taken after the write, because writing may move the item's data.
  const int found = McsFindItem(folder, name, nullptr, nullptr, &at, &have);
  if (found != kOk) return found;
  std::memset(at, 0, have);
  if (data != nullptr) *data = at;
  return kOk;
}

int McsDeleteSystemItem(const char* name) { return McsDeleteItem("system", name); }
