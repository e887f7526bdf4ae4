/*
 * Creates, deletes and renames folders by editing their slot entries; no item data is moved. Each
 * operation runs all its tests before its first write, so a refusal leaves the arena as it was.
 * The slots themselves are fixed: creating names an empty one, and deleting gives it back.
 */
#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

bool IsUserFolder(int index) { return index >= kFirstUserFolderIndex && index <= kLastUserFolderIndex; }

bool HoldsItemInUse(const McsFolderEntry* folder) {
  for (uint32_t k = 0; k < folder->ItemCount(); ++k) {
    if (DirEntryAt(folder, k)->InUse()) return true;
  }
  return false;
}

}  // namespace

int McsCreateFolder(const char* name, int* index) {
  char name8[8];
  const int status = McsNormaliseName(name, name8);
  if (status != kOk) return status;
  if (LiveBytes() == nullptr) return kFolderNotFound;
  // The search covers all folder indexes, so a new name cannot repeat that of a fixed folder
  // either.
  if (FindFolderIndex(name8) != 0) return kFolderExists;
  // The walk stops short of the last index, so that slot is not handed out even if it is empty.
  for (int i = kWorkFolderIndex; i < kLastFolderIndex; ++i) {
    McsFolderEntry* f = FolderAt(i);
    if (f->IsEmptySlot()) {
      // The slot keeps its directory address (its area is empty) and flags.
      f->SetName(name8);
      if (index != nullptr) *index = i;
      return kOk;
    }
  }
  return kNoFreeFolderSlot;
}

int McsDeleteFolder(const char* name) {
  McsFolderEntry* folder = nullptr;
  int index = 0;
  const int status = McsFindFolder(name, &folder, &index);
  if (status != kOk) return status;
  if (!IsUserFolder(index)) return kFixedFolder;
  if (folder->Flags() & kFolderFlagLocked) return kFolderLocked;
  if (folder->ItemCount() != 0) return kFolderNotEmpty;
  // The header names the current folder by the address of its slot, so the two places are compared
  // and not the names.
  if (OffsetOf(HeaderWord(kHeaderCurrentFolder)) == OffsetOfPointer(folder)) return kFolderIsCurrent;
  // The area ends where that of index - 1 begins, so equal addresses mean it is empty. User
  // indexes start at 3, so index - 1 is a valid folder.
  if (folder->DirectoryAddress() != FolderAt(index - 1)->DirectoryAddress()) return kDirectoryInconsistent;
  const char empty[8] = {};
  // The directory address is left in place: the area of index + 1 ends at it, and McsCreateFolder
  // takes it over with the slot.
  folder->SetName(empty);
  folder->SetFlags(0);
  folder->SetSpare(0);
  return kOk;
}

int McsRenameFolder(const char* oldName, const char* newName) {
  char old8[8];
  char new8[8];
  int status = McsNormaliseName(oldName, old8);
  if (status != kOk) return status;
  // Both names are normalised before the lookup, so a bad new name is reported ahead of an unknown
  // old folder.
  status = McsNormaliseName(newName, new8);
  if (status != kOk) return status;
  McsFolderEntry* folder = nullptr;
  int index = 0;
  status = McsFindFolder(old8, &folder, &index);
  if (status != kOk) return status;
  if (!IsUserFolder(index)) return kFixedFolder;
  if (folder->Flags() & kFolderFlagLocked) return kFolderLocked;
  // The search also meets the folder itself, so renaming it to the name it already has gives this
  // status too.
  if (FindFolderIndex(new8) != 0) return kFolderExists;
  if (HoldsItemInUse(folder)) return kFolderHoldsItemInUse;
  McsMarkChanged();
  folder->SetName(new8);
  return kOk;
}
