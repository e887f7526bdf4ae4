/*
 * Turns a pair of names into a place in the arena. LocateItem normalises the names, finds the
 * folder and hands its directory to McsSearchDirectory, whose result serves both a found item and
 * the spot for a new one.
 */
#include "backup/memstore/store/mcs_directory_search.h"

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsSearchDirectory(const McsFolderEntry* folder, const char* name8, int* index) {
  const int count = folder->ItemCount();
  // Widened to 64 bits so that start plus the directory length cannot wrap and pass the test.
  const uint64_t start = folder->DirectoryOffset();
  const uint64_t end = AreaEnd(IndexOfEntry(folder));
  if (start < kDataAreaOffset || end > kArenaSize || start + uint64_t(count) * kDirEntrySize > end) {
    return kDirectoryInconsistent;
  }
  int low = 0;
  int high = count - 1;
  int middle = 0;
  // Starts at 1, so an empty directory, which skips the loop, ends as not found at index 0.
  int order = 1;
  while (order != 0 && low <= high) {
    middle = (low + high) / 2;
    order = CompareNames(name8, DirEntryAt(folder, static_cast<uint32_t>(middle))->Name());
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  if (order == 0) {
    if (index != nullptr) *index = middle;
    return kOk;
  }
  // Low has come to the first entry that sorts after the name. Searching E in B, D, F probes D,
  // then F, and ends with 2.
  if (index != nullptr) *index = low;
  return kItemNotFound;
}

namespace memstore {

int LocateItem(const char* folder, const char* name, ItemLocation& location) {
  // Cleared first, so a failed lookup leaves no pointer from an earlier use.
  location = ItemLocation{};
  int status = McsNormaliseName(name, location.itemName);
  if (status != kOk) return status;
  status = McsNormaliseName(folder, location.folderName);
  if (status != kOk) return status;
  location.folderIndex = FindFolderIndex(location.folderName);
  if (location.folderIndex == 0) return kFolderNotFound;
  location.folder = FolderAt(location.folderIndex);
  status = McsSearchDirectory(location.folder, location.itemName, &location.position);
  if (status == kOk) location.entry = DirEntryAt(location.folder, static_cast<uint32_t>(location.position));
  return status;
}

}  // namespace memstore
