/*
 * Renames an item with two moves, out to a scratch name in the work folder and back under the new
 * name, so its directory entry is built anew at the new name's sorted place.
 */
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

const char kWorkFolder[] = "@APLWORK";
const char kRenameScratch[] = "val_ren";

}  // namespace

int McsRenameItem(const char* folder, const char* oldName, const char* newName) {
  ItemLocation old;
  int status = LocateItem(folder, oldName, old);
  if (status != kOk) return status;
  if (old.entry->Flags() & kItemFlagLocked) return kItemLocked;
  if (old.entry->InUse()) return kItemInUse;
  ItemLocation clash;
  // Renaming an item to its own name also ends here, since the lookup finds the item itself.
  if (LocateItem(old.folderName, newName, clash) == kOk) return kItemNameExists;
  // Read now because the moves make old.entry stale, and a copy carries only type and data.
  const uint8_t flags = old.entry->Flags();

  status = McsMoveItem(old.folderName, old.itemName, kWorkFolder, kRenameScratch);
  if (status != kOk) return status;
  status = McsMoveItem(kWorkFolder, kRenameScratch, old.folderName, newName);
  if (status != kOk) {
    // Never leave the item stranded in the work folder: put it back.
    if (McsMoveItem(kWorkFolder, kRenameScratch, old.folderName, old.itemName) == kOk) {
      McsSetItemFlags(old.folderName, old.itemName, flags);
    }
  }
  // The caller gets the second move's failure, even when putting the item back succeeded.
  return status;
}
