/*
 * Finds folders by name or by index in the slot table of the live arena. FindFolderIndex does the
 * linear walk over normalised names; McsFindFolder puts the normalising in front of it and turns
 * the index into an entry pointer. That pointer leads into the arena itself, so writes through it
 * change the store.
 */
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace memstore {

int FindFolderIndex(const char* name8) {
  uint8_t* const bytes = LiveBytes();
  if (bytes == nullptr) return 0;
  for (int i = kWorkFolderIndex; i <= kLastFolderIndex; ++i) {
    const char* slotName =
        reinterpret_cast<const McsFolderEntry*>(bytes + kFolderTableOffset + SlotOfIndex(i) * kFolderEntrySize)->Name();
    // Names whose first bytes differ never compare equal: most slots are
    // passed over without the full comparison.
    if (name8 != nullptr && slotName[0] != name8[0]) continue;
    if (CompareNames(slotName, name8) == 0) return i;
  }
  // Indexes start at 1, which leaves 0 free to mean no match.
  return 0;
}

}  // namespace memstore

int McsFindFolder(const char* name, McsFolderEntry** entry, int* index) {
  char name8[8];
  const int status = McsNormaliseName(name, name8);
  if (status != kOk) return status;
  const int found = FindFolderIndex(name8);
  if (found == 0) return kFolderNotFound;
  if (entry != nullptr) *entry = FolderAt(found);
  if (index != nullptr) *index = found;
  return kOk;
}

int McsFolderByIndex(int index, McsFolderEntry** entry) {
  // Tested before FolderAt, which does no check of its own: index 0 would give slot 134, one past
  // the last.
  if (index < kWorkFolderIndex || index > kLastFolderIndex || LiveBytes() == nullptr) return kFolderIndexOutOfRange;
  if (entry != nullptr) *entry = FolderAt(index);
  return kOk;
}

void McsLastFolderEntry(McsFolderEntry** entry) {
  // Without a live arena the output is set to null, not left as it was.
  if (entry != nullptr) *entry = LiveBytes() == nullptr ? nullptr : FolderAt(kWorkFolderIndex);
}
