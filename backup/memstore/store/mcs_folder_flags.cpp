/*
 * Reads and writes the flags byte of a folder found by name, and undoes locks. Locks sit on the
 * folder and on each item separately, so unlocking has to visit both.
 */
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsSetFolderFlags(const char* name, uint8_t flags) {
  McsFolderEntry* folder = nullptr;
  const int status = McsFindFolder(name, &folder, nullptr);
  if (status != kOk) return status;
  // Replaces the whole byte: a caller who wants to change one bit must read the flags first and
  // pass the others back.
  folder->SetFlags(flags);
  return kOk;
}

int McsGetFolderFlags(const char* name, uint8_t* flags) {
  McsFolderEntry* folder = nullptr;
  const int status = McsFindFolder(name, &folder, nullptr);
  if (status != kOk) return status;
  if (flags != nullptr) *flags = folder->Flags();
  return kOk;
}

int McsUnlockFolder(const char* name) {
  McsFolderEntry* folder = nullptr;
  const int status = McsFindFolder(name, &folder, nullptr);
  if (status != kOk) return status;
  folder->SetFlags(folder->Flags() & ~kFolderFlagLocked);
  // Items in use stay locked, as unlocking them one by one would refuse them.
  for (uint32_t k = 0; k < folder->ItemCount(); ++k) {
    McsDirEntry* e = DirEntryAt(folder, k);
    // Clears the locked bit alone and keeps the item's other flags.
    if (!e->InUse()) e->SetFlags(e->Flags() & ~kItemFlagLocked);
  }
  return kOk;
}
