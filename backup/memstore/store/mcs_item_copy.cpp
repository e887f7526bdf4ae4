/*
 * Copies an item by writing it under the destination name and then copying the data a second time.
 * The write may shift the arena while its source pointer still leads into it, so both items are
 * located again before the final copy. McsCopyItemToNew adds a test for an existing destination in
 * front.
 */
#include <cstring>

#include "backup/memstore/store/mcs_directory_search.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

int McsCopyItem(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                const char* destinationName) {
  char names[4][8];
  const char* given[4] = {sourceFolder, sourceName, destinationFolder, destinationName};
  for (int i = 0; i < 4; ++i) {
    // All four names are checked before anything is written. The local copies also stay valid if a
    // given pointer leads into the arena that the write rearranges.
    const int status = McsNormaliseName(given[i], names[i]);
    if (status != kOk) return status;
  }
  ItemLocation source;
  int status = LocateItem(names[0], names[1], source);
  if (status != kOk) return status;
  if (source.entry->InUse()) return kItemInUse;
  status = McsWriteItem(names[2], names[3], source.entry->Type(), source.entry->Size(),
                        DataOf(source.folder, source.entry));
  if (status != kOk) return status;

  // Creating the destination may have moved the source's data: copy again
  // from where it lies now.
  if (LocateItem(names[0], names[1], source) != kOk) return kDirectoryInconsistent;
  ItemLocation destination;
  if (LocateItem(names[2], names[3], destination) != kOk) return kDirectoryInconsistent;
  // When source and destination are the same item, both pointers are equal, which memmove permits.
  std::memmove(DataOf(destination.folder, destination.entry), DataOf(source.folder, source.entry),
               source.entry->Size());
  return kOk;
}

int McsCopyItemToNew(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                     const char* destinationName) {
  // An absent source answers as the plain copy does, whatever stands at the
  // destination.
  if (McsFindItem(sourceFolder, sourceName, nullptr, nullptr, nullptr, nullptr) == kOk &&
      McsFindItem(destinationFolder, destinationName, nullptr, nullptr, nullptr, nullptr) == kOk)
    return kItemNameExists;
  // Also reached when a lookup failed for another reason; the copy then makes its own tests and
  // returns their status.
  return McsCopyItem(sourceFolder, sourceName, destinationFolder, destinationName);
}
