/*
 * Keeps the current folder in the arena header as the address of its slot entry, not as a name or
 * index. Setting goes through the lookup by name and marks a change; getting turns the address
 * back into an entry after checking it.
 */
#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsSetCurrentFolder(const char* name, McsFolderEntry** entry, int* index) {
  McsFolderEntry* folder = nullptr;
  int found = 0;
  const int status = McsFindFolder(name, &folder, &found);
  if (status != kOk) return status;
  // Indexes 2 to 89 pass; index 1 and those from 90 up are refused before the header or the mask
  // is touched.
  if (found == kWorkFolderIndex || found >= kFirstLocalFolderIndex) return kFixedFolder;
  McsMarkChanged();
  SetHeaderWord(kHeaderCurrentFolder, AddressOf(OffsetOfPointer(folder)));
  if (entry != nullptr) *entry = folder;
  if (index != nullptr) *index = found;
  return kOk;
}

int McsGetCurrentFolder(char name8[8], McsFolderEntry** entry, int* index) {
  if (LiveBytes() == nullptr) return kFolderNotFound;
  // The header word comes from the image as much as from this process: only
  // an address of a slot is followed.
  const uint32_t offset = OffsetOf(HeaderWord(kHeaderCurrentFolder));
  // The remainder test refuses an address that falls inside the table but in the middle of an
  // entry.
  if (offset < kFolderTableOffset || offset >= kDataAreaOffset || (offset - kFolderTableOffset) % kFolderEntrySize != 0) {
    return kFolderNotFound;
  }
  McsFolderEntry* folder = reinterpret_cast<McsFolderEntry*>(LiveBytes() + offset);
  if (name8 != nullptr) std::memcpy(name8, folder->Name(), 8);
  if (entry != nullptr) *entry = folder;
  if (index != nullptr) *index = IndexOfEntry(folder);
  return kOk;
}
