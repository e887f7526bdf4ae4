/*
 * Creates lists and reads, inserts, deletes and summarises their elements, translating between
 * kind codes and the kind bits kept in the words. Each operation on an existing list opens a
 * checked view first, directly or through another function, and the set and resize calls pass
 * straight on to the shared element code. Insertion and deletion change the word array and the
 * data in two separate moves, then refresh the view, correct the stored count and shift the later
 * offsets, in that order.
 */
#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/variables/mcs_element_array.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

using namespace memstore;

namespace memstore {

// Resolution works on local copies of the names, so the caller's strings stay as they were. The
// space test comes before the write, so a refusal for lack of room leaves an existing item in
// place.
int CreateElementItem(const char* folder, const char* name, uint8_t type, uint32_t size, uint32_t count,
                      uint16_t first, uint16_t second, int kind) {
  char folderName[9] = {};
  char itemName[9] = {};
  if (folder == nullptr || name == nullptr) return kEmptyName;
  std::strncpy(folderName, folder, 8);
  std::strncpy(itemName, name, 8);
  const int resolved = McsResolveWriteFolder(folderName, itemName);
  if (resolved != kOk) return resolved;
  uint32_t existing = 0;
  // A replaced item gives back its data and 20 further bytes. Three elements of 12 bytes need 3 *
  // 16 + 4 = 52, plus 20; replacing an item of 40 bytes returns 60, so 12 free bytes are enough.
  const int64_t back = McsFindItem(folderName, itemName, nullptr, nullptr, nullptr, &existing) == kOk
                           ? static_cast<int64_t>(existing) + 20
                           : 0;
  const int64_t total = static_cast<int64_t>(count) * (size + 4) + 4;
  if (FreeSpace() + back < total + 20) return kNoRoomForItem;
  const int written = McsWriteItem(folderName, itemName, type, static_cast<uint32_t>(total), nullptr);
  if (written != kOk) return written;
  uint8_t* data = nullptr;
  const int found = McsFindItem(folderName, itemName, nullptr, nullptr, &data, nullptr);
  if (found != kOk) return found;
  std::memset(data, 0, static_cast<size_t>(total));
  StoreLe16(data, first);
  StoreLe16(data + 2, second);
  const uint32_t bit = static_cast<uint32_t>(McsElementKindBit(kind)) << 24;
  // Equal sizes put element i at i * size: 0, 12 and 24 for three elements of 12 bytes.
  for (uint32_t i = 0; i < count; ++i) StoreLe32(data + 4 + i * 4, bit | (i * size));
  return kOk;
}

}  // namespace memstore

uint8_t McsElementKindBit(int kind) {
  switch (kind) {
    case 1: return 0x01;
    case 2: return 0x02;
    case 5: return 0x04;
    case 6: return 0x08;
    case 18: return 0x10;
    default: return 0;
  }
}

// Only a single bit has a code; a combination, as McsListKinds may return, gives 0.
int McsElementKindCode(uint8_t kindBit) {
  switch (kindBit) {
    case 0x01: return 1;
    case 0x02: return 2;
    case 0x04: return 5;
    case 0x08: return 6;
    case 0x10: return 18;
    default: return 0;
  }
}

int McsCreateList(const char* folder, const char* name, uint32_t size, uint32_t count, int kind) {
  if (!ElementSizeAllowed(size)) return kElementSizeRefused;
  if (count > kMaxListElements) return kIndexOutOfRange;
  if (!ElementKindAllowed(kListItemType, kind)) return kElementKindRefused;
  return CreateElementItem(folder, name, kListItemType, size, count, static_cast<uint16_t>(count), 0, kind);
}

// The outputs are filled even on failure, with whatever the open step reached: an item of another
// type yields 98 together with its real type, but a count of 0.
int McsGetListHeader(const char* folder, const char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data,
                     uint32_t* itemSize, uint32_t* count) {
  ElementArray array;
  const int status = OpenElementArray(folder, name, kListItemType, array);
  if (type != nullptr) *type = array.type;
  if (entry != nullptr) *entry = array.entry;
  if (data != nullptr) *data = array.data;
  if (itemSize != nullptr) *itemSize = array.itemSize;
  if (count != nullptr) *count = status == kOk ? array.count : 0;
  return status;
}

int McsLocateListElement(const char* folder, const char* name, uint32_t index, uint32_t* size, uint8_t** data,
                         int* kind) {
  ElementArray array;
  const int status = OpenElementArray(folder, name, kListItemType, array);
  if (status != kOk) return status;
  if (index >= array.count) return kIndexOutOfRange;
  if (size != nullptr) *size = array.ElementSize(index);
  if (data != nullptr) *data = array.data + array.DataPosition(index);
  if (kind != nullptr) *kind = McsElementKindCode(array.KindBit(index));
  return kOk;
}

int McsGetListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int* kind,
                      void* destination) {
  uint32_t have = 0;
  uint8_t* data = nullptr;
  const int status = McsLocateListElement(folder, name, index, &have, &data, kind);
  if (status != kOk) return status;
  // A larger element passes and only its first size bytes are copied; kind has been set by now
  // even when 25 is returned.
  if (have < size) return kElementSmaller;
  if (destination != nullptr) std::memcpy(destination, data, size);
  return kOk;
}

int McsSetListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int kind,
                      const void* source) {
  return SetElement(folder, name, kListItemType, index, size, kind, source);
}

int McsResizeListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int kind) {
  return ResizeElement(folder, name, kListItemType, index, size, kind);
}

int McsInsertListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int kind) {
  if (!ElementSizeAllowed(size)) return kElementSizeRefused;
  if (!ElementKindAllowed(kListItemType, kind)) return kElementKindRefused;
  ElementArray array;
  int status = OpenElementArray(folder, name, kListItemType, array);
  if (status != kOk) return status;
  if (array.count >= kMaxListElements) return kIndexOutOfRange;
  if (FreeSpace() < static_cast<int64_t>(size) + 4) return kNoRoomForElement;
  if (index > array.count) return kIndexOutOfRange;
  const uint32_t offset = index < array.count ? array.Offset(index) : array.DataLength();
  // With three 8-byte elements, inserting at 1 puts the word at 8 and the data at 16 + 4 + 8 = 28.
  const uint32_t wordPosition = 4 + index * 4;
  status = McsInsertBytes(array.folder, array.name, wordPosition, 4, 0);
  if (status != kOk) return status;
  // The word array is one word longer now.
  const uint32_t dataPosition = array.WordsEnd() + 4 + offset;
  status = McsInsertBytes(array.folder, array.name, dataPosition, size, 0);
  if (status != kOk) {
    // Takes the new word out again, so that the words still match the unchanged count.
    McsRemoveBytes(array.folder, array.name, wordPosition, 4);
    return status;
  }
  if (!RefreshElementArray(array)) return kDirectoryInconsistent;
  // The refresh read the old count from the header. Both copies must rise before the shift, whose
  // loop stops at the view's count and would otherwise miss the last word.
  StoreLe16(array.data, static_cast<uint16_t>(array.count + 1));
  array.count += 1;
  array.SetWord(index, (static_cast<uint32_t>(McsElementKindBit(kind)) << 24) | offset);
  ShiftOffsets(array, index + 1, size);
  McsMarkChanged();
  return kOk;
}

int McsDeleteListElement(const char* folder, const char* name, uint32_t index) {
  ElementArray array;
  int status = OpenElementArray(folder, name, kListItemType, array);
  if (status != kOk) return status;
  if (array.count == 0 || index >= array.count) return kIndexOutOfRange;
  const uint32_t offset = array.Offset(index);
  const uint32_t size = array.ElementSize(index);
  const uint32_t wordPosition = 4 + index * 4;
  status = McsRemoveBytes(array.folder, array.name, wordPosition, 4);
  if (status != kOk) return status;
  // The view still has the old count while the data already lies one word lower, hence the 4
  // subtracted.
  if (size > 0) McsRemoveBytes(array.folder, array.name, array.WordsEnd() - 4 + offset, size);
  if (!RefreshElementArray(array)) return kDirectoryInconsistent;
  StoreLe16(array.data, static_cast<uint16_t>(array.count - 1));
  array.count -= 1;
  // The later words have moved down one place, so the shift starts at index itself; after deleting
  // the last element it does nothing.
  ShiftOffsets(array, index, -static_cast<int64_t>(size));
  McsMarkChanged();
  return kOk;
}

int McsListKinds(const char* folder, const char* name, uint8_t* kinds) {
  if (kinds != nullptr) *kinds = 0;
  ElementArray array;
  const int status = OpenElementArray(folder, name, kListItemType, array);
  if (status != kOk) return status;
  uint8_t all = 0;
  // A list with real and text elements gives 0x01 | 0x04 = 0x05.
  for (uint32_t i = 0; i < array.count; ++i) all |= array.KindBit(i);
  if (kinds != nullptr) *kinds = all;
  return kOk;
}
