/*
 * Moves an item by copying it and then deleting the source, so a failed copy leaves the source in
 * place. McsMoveItem tests the source's marks, the destination folder and the free space before it
 * copies anything. McsMoveItemToNew adds an existence test in front and otherwise behaves the
 * same.
 */
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsMoveItem(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                const char* destinationName) {
  ItemLocation source;
  int status = LocateItem(sourceFolder, sourceName, source);
  if (status != kOk) return status;
  if (source.entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (source.entry->InUse()) return kItemInUse;
  char folder8[8];
  status = McsNormaliseName(destinationFolder, folder8);
  if (status != kOk) return status;
  const int destinationIndex = FindFolderIndex(folder8);
  // Index 0 is the lookup's answer for a folder that does not exist.
  if (destinationIndex == 0) return kFolderNotFound;
  // Source and copy exist side by side until the delete, so the move needs room for a second full
  // item plus its directory entry.
  if (FreeSpace() < static_cast<int64_t>(source.entry->Size()) + kDirEntrySize) return kNoRoomToMove;

  // A move onto the item itself would copy it over itself and then delete it.
  char name8[8];
  if (McsNormaliseName(destinationName, name8) == kOk && destinationIndex == source.folderIndex &&
      CompareNames(name8, source.itemName) == 0) {
    return kOk;
  }
  status = McsCopyItem(source.folderName, source.itemName, folder8, destinationName);
  if (status != kOk) return status;
  // The copy can shift directories and data, which may leave source.entry stale, so the delete
  // goes by name.
  return McsDeleteItem(source.folderName, source.itemName);
}

int McsMoveItemToNew(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                     const char* destinationName) {
  // An absent source answers as the plain move does, whatever stands at the
  // destination.
  if (McsFindItem(sourceFolder, sourceName, nullptr, nullptr, nullptr, nullptr) == kOk &&
      McsFindItem(destinationFolder, destinationName, nullptr, nullptr, nullptr, nullptr) == kOk)
    return kItemNameExists;
  return McsMoveItem(sourceFolder, sourceName, destinationFolder, destinationName);
}
