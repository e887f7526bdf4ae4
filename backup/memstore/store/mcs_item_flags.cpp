/*
 * Reads and changes the flags byte of directory entries in the live arena. The calls that name an
 * item find it through LocateItem and store through the entry pointer it yields, so no item data
 * moves. Lock changes are refused while the item is in use; the open and run marks change without
 * that test. Nothing here calls McsMarkChanged.
 */
#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

void ChangeMark(const char* folder, const char* name, uint8_t bit, bool set) {
  ItemLocation at;
  if (LocateItem(folder, name, at) != kOk) return;
  // Only the given bits change: clearing 0x01 turns 0x81 into 0x80, and setting a bit that is
  // already set leaves the byte as it was.
  at.entry->SetFlags(set ? (at.entry->Flags() | bit) : (at.entry->Flags() & ~bit));
}

int ChangeLock(const char* folder, const char* name, bool lock) {
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  if (at.entry->InUse()) return kItemInUse;
  // ChangeMark looks the item up again and reports nothing, which is why the status and the in-use
  // test are settled before it.
  ChangeMark(folder, name, kItemFlagLocked, lock);
  return kOk;
}

}  // namespace

int McsSetItemFlags(const char* folder, const char* name, uint8_t flags) {
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  at.entry->SetFlags(flags);
  return kOk;
}

int McsGetItemFlags(const char* folder, const char* name, uint8_t* flags) {
  if (flags != nullptr) *flags = 0;
  ItemLocation at;
  const int status = LocateItem(folder, name, at);
  if (status != kOk) return status;
  if (flags != nullptr) *flags = at.entry->Flags();
  return kOk;
}

int McsLockItem(const char* folder, const char* name) { return ChangeLock(folder, name, true); }
int McsUnlockItem(const char* folder, const char* name) { return ChangeLock(folder, name, false); }

void McsClearOpenMark(const char* folder, const char* name) { ChangeMark(folder, name, kItemFlagOpen, false); }
void McsSetRunMark(const char* folder, const char* name) { ChangeMark(folder, name, kItemFlagRun, true); }
void McsClearRunMark(const char* folder, const char* name) { ChangeMark(folder, name, kItemFlagRun, false); }

void McsClearAllRunMarks() {
  if (LiveBytes() == nullptr) return;
  for (int i = kWorkFolderIndex; i <= kLastFolderIndex; ++i) {
    const McsFolderEntry* f = FolderAt(i);
    for (uint32_t k = 0; k < f->ItemCount(); ++k) {
      McsDirEntry* e = DirEntryAt(f, k);
      e->SetFlags(e->Flags() & ~kItemFlagRun);
    }
  }
}
