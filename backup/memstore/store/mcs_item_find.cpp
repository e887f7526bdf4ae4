/*
 * Resolves a folder and item name through LocateItem and hands out whichever of type, directory
 * entry, data address and size the caller gave a pointer for, so a call with four null pointers is
 * a plain existence test.
 */
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsFindItem(const char* folder, const char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data,
                uint32_t* size) {
  if (type != nullptr) *type = 0;
  if (entry != nullptr) *entry = nullptr;
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  if (type != nullptr) *type = at.entry->Type();
  if (entry != nullptr) *entry = at.entry;
  if (data != nullptr) *data = DataOf(at.folder, at.entry);
  if (size != nullptr) *size = at.entry->Size();
  return kOk;
}
