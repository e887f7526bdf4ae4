#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace memstore {

namespace {

// Where names were last found: a hint only, checked against the slot
// before it is trusted, so folders made, deleted or moved since cost no
// more than the scan.
constexpr int kHintSlots = 16;
int hints[kHintSlots] = {};

int HintOf(const char* name8) {
  unsigned h = 0;
  for (int k = 0; k < 8; ++k) h = h * 31u + static_cast<unsigned char>(name8[k]);
  return static_cast<int>(h % kHintSlots);
}

}  // namespace

int FindFolderIndex(const char* name8) {
  if (LiveBytes() == nullptr) return 0;
  const int hint = HintOf(name8);
  const int guess = hints[hint];
  // An empty name (a free slot's) is always scanned for: the first one counts.
  if (name8[0] != 0 && guess >= kWorkFolderIndex && guess <= kLastFolderIndex && CompareNames(FolderAt(guess)->Name(), name8) == 0)
    return guess;
  for (int i = kWorkFolderIndex; i <= kLastFolderIndex; ++i) {
    const char* slot = FolderAt(i)->Name();
    // Most slots differ in their first byte: a cheap look before the compare.
    if (slot[0] != name8[0]) continue;
    if (CompareNames(slot, name8) == 0) {
      hints[hint] = i;
      return i;
    }
  }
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
  if (index < kWorkFolderIndex || index > kLastFolderIndex || LiveBytes() == nullptr) return kFolderIndexOutOfRange;
  if (entry != nullptr) *entry = FolderAt(index);
  return kOk;
}

void McsLastFolderEntry(McsFolderEntry** entry) {
  if (entry != nullptr) *entry = LiveBytes() == nullptr ? nullptr : FolderAt(kWorkFolderIndex);
}
