/*
 * Opens a list or matrix item as a view of its header, words and element data, and changes one
 * element's size, kind or bytes through that view. OpenElementArray resolves the names, finds the
 * item and checks each offset, so the later steps can follow offsets without checks of their own.
 * Inserting or removing bytes can move the item, so a view is refreshed after such a call before
 * it is used again. A resize then rewrites the element's word and shifts the offsets behind it.
 */
#include "backup/memstore/variables/mcs_element_array.h"

#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

namespace memstore {

// The last element has no next offset and ends with the item: offsets 0 and 12 with 20 data bytes
// give sizes 12 and 8.
uint32_t ElementArray::ElementSize(uint32_t i) const {
  const uint32_t end = (i + 1 < count) ? Offset(i + 1) : DataLength();
  return end - Offset(i);
}

int OpenElementArray(const char* folder, const char* name, uint8_t type, ElementArray& array) {
  array = ElementArray{};
  if (folder == nullptr || name == nullptr) return kEmptyName;
  // At most 8 bytes go into zeroed 9-byte buffers, so the terminator stays in place.
  std::strncpy(array.folder, folder, 8);
  std::strncpy(array.name, name, 8);
  if (array.folder[0] == '\0') {
    const int status = McsResolveReadFolder(array.folder, array.name);
    if (status != kOk) return status;
  }
  const int found = McsFindItem(array.folder, array.name, &array.type, &array.entry, &array.data, &array.itemSize);
  if (found != kOk) return found;
  if (array.type != type) return kNotListOrMatrix;
  // Both half-words of the header must exist before they are loaded.
  if (array.itemSize < 4) return kIndexOutOfRange;
  const uint32_t first = LoadLe16(array.data);
  const uint32_t second = LoadLe16(array.data + 2);
  if (type == kMatrixItemType) {
    array.rows = first;
    array.columns = second;
    array.count = first * second;
  } else {
    array.count = first;
  }
  // The word array must fit, and the offsets must rise within the data, so
  // that every element lies inside the item.
  if (static_cast<uint64_t>(array.count) * 4 + 4 > array.itemSize) return kIndexOutOfRange;
  // Equal neighbouring offsets pass, so a stored element may have size 0.
  uint32_t previous = 0;
  for (uint32_t i = 0; i < array.count; ++i) {
    const uint32_t offset = array.Offset(i);
    if (offset < previous || offset > array.DataLength()) return kIndexOutOfRange;
    previous = offset;
  }
  return kOk;
}

bool RefreshElementArray(ElementArray& array) {
  if (McsFindItem(array.folder, array.name, &array.type, &array.entry, &array.data, &array.itemSize) != kOk) {
    return false;
  }
  const uint32_t first = LoadLe16(array.data);
  const uint32_t second = LoadLe16(array.data + 2);
  if (array.type == kMatrixItemType) {
    array.rows = first;
    array.columns = second;
    array.count = first * second;
  } else {
    array.count = first;
  }
  return true;
}

// The upper limit is the largest value the 24-bit offset field can hold.
bool ElementSizeAllowed(uint32_t size) { return size != 0 && size % 4 == 0 && size <= 0xFFFFFF; }

bool ElementKindAllowed(uint8_t type, int kind) {
  if (kind == 5) return type == kListItemType;
  return kind == 1 || kind == 2 || kind == 6 || kind == 18;
}

// The signed 64-bit sum lets delta be negative: offset 24 with delta -8 becomes 16, under the same
// kind byte.
void ShiftOffsets(ElementArray& array, uint32_t first, int64_t delta) {
  for (uint32_t i = first; i < array.count; ++i) {
    const uint32_t word = array.Word(i);
    const uint32_t offset = static_cast<uint32_t>(static_cast<int64_t>(word & 0xFFFFFF) + delta) & 0xFFFFFF;
    array.SetWord(i, (word & 0xFF000000u) | offset);
  }
}

int ResizeElement(const char* folder, const char* name, uint8_t type, uint32_t index, uint32_t size, int kind) {
  ElementArray array;
  const int status = OpenElementArray(folder, name, type, array);
  if (status != kOk) return status;
  if (index >= array.count) return kIndexOutOfRange;
  if (!ElementSizeAllowed(size)) return kElementSizeRefused;
  if (!ElementKindAllowed(type, kind)) return kElementKindRefused;
  if ((array.entry->Flags() & kItemFlagLocked) != 0) return kItemLocked;
  const uint32_t old = array.ElementSize(index);
  // Bytes are added or cut at the element's end, so what it keeps stays at its front and its own
  // offset does not change.
  const uint32_t end = array.DataPosition(index) + old;
  if (size > old) {
    const uint32_t growth = size - old;
    if (FreeSpace() < static_cast<int64_t>(growth)) return kNoRoomForElement;
    const int grown = McsInsertBytes(array.folder, array.name, end, growth, 0);
    if (grown != kOk) return grown;
  } else if (size < old) {
    const int shrunk = McsRemoveBytes(array.folder, array.name, end - (old - size), old - size);
    if (shrunk != kOk) return shrunk;
  }
  if (!RefreshElementArray(array)) return kDirectoryInconsistent;
  array.SetWord(index, (static_cast<uint32_t>(McsElementKindBit(kind)) << 24) | array.Offset(index));
  ShiftOffsets(array, index + 1, static_cast<int64_t>(size) - static_cast<int64_t>(old));
  McsMarkChanged();
  return kOk;
}

int SetElement(const char* folder, const char* name, uint8_t type, uint32_t index, uint32_t size, int kind,
               const void* source) {
  ElementArray array;
  int status = OpenElementArray(folder, name, type, array);
  if (status != kOk) return status;
  // Tested here as well, so that a locked item answers 50 before a bad index, size or kind is
  // reported.
  if ((array.entry->Flags() & kItemFlagLocked) != 0) return kItemLocked;
  status = ResizeElement(array.folder, array.name, type, index, size, kind);
  if (status != kOk) return status;
  // ResizeElement worked on its own view, so the pointers held here may be stale.
  if (!RefreshElementArray(array)) return kDirectoryInconsistent;
  if (source != nullptr) std::memcpy(array.data + array.DataPosition(index), source, size);
  return kOk;
}

}  // namespace memstore
