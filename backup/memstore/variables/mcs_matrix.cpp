/*
 * Stores matrices as single items: a 4-byte head that starts with the 16-bit row count, one 4-byte
 * word per element, then the element bytes. A word holds the element's data offset with its kind
 * bit above, from bit 24 on. Elements are numbered row by row, and operations on an existing
 * matrix first open it as an element array, which supplies counts, offsets and sizes. Inserting or
 * deleting a row changes both the words and the data, so the array has to be refreshed, the row
 * count stored and the later offsets shifted before the item is consistent again.
 */
#include <cstring>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/variables/mcs_element_array.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

// Both dimensions are stored as 16-bit values. The largest product, 65535 * 65535 = 4294836225,
// still fits the 32-bit element count.
constexpr uint32_t kMaxDimension = 0xFFFF;

}  // namespace

int McsCreateMatrix(const char* folder, const char* name, uint32_t size, uint32_t rows, uint32_t columns, int kind) {
  if (!ElementSizeAllowed(size)) return kElementSizeRefused;
  if (rows == 0 || columns == 0 || rows > kMaxDimension || columns > kMaxDimension) return kIndexOutOfRange;
  if (!ElementKindAllowed(kMatrixItemType, kind)) return kElementKindRefused;
  return CreateElementItem(folder, name, kMatrixItemType, size, rows * columns, static_cast<uint16_t>(rows),
                           static_cast<uint16_t>(columns), kind);
}

// The outputs are filled even when opening fails, with whatever the open left in the array; only
// the dimensions are forced to 0 then, so the status must be checked before the pointers are used.
int McsGetMatrixDims(const char* folder, const char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data,
                     uint32_t* itemSize, uint32_t* rows, uint32_t* columns) {
  ElementArray array;
  const int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (type != nullptr) *type = array.type;
  if (entry != nullptr) *entry = array.entry;
  if (data != nullptr) *data = array.data;
  if (itemSize != nullptr) *itemSize = array.itemSize;
  if (rows != nullptr) *rows = status == kOk ? array.rows : 0;
  if (columns != nullptr) *columns = status == kOk ? array.columns : 0;
  return status;
}

// Row and column count from 0. With 3 columns, row 1 and column 2 give index 1 * 3 + 2 = 5. The
// data pointer leads into the item itself, not to a copy.
int McsLocateMatrixElement(const char* folder, const char* name, uint32_t row, uint32_t column, uint32_t* size,
                           uint8_t** data, int* kind) {
  ElementArray array;
  const int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (status != kOk) return status;
  if (row >= array.rows || column >= array.columns) return kIndexOutOfRange;
  const uint32_t index = row * array.columns + column;
  if (size != nullptr) *size = array.ElementSize(index);
  if (data != nullptr) *data = array.data + array.DataPosition(index);
  if (kind != nullptr) *kind = McsElementKindCode(array.KindBit(index));
  return kOk;
}

namespace {

// The element index of (row, column), or 99.
int MatrixIndex(const char* folder, const char* name, uint32_t row, uint32_t column, uint32_t* index) {
  ElementArray array;
  const int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (status != kOk) return status;
  // The column needs its own check: with 3 columns, row 0 and column 3 would otherwise give index
  // 3, which is row 1, column 0.
  if (row >= array.rows || column >= array.columns) return kIndexOutOfRange;
  *index = row * array.columns + column;
  return kOk;
}

}  // namespace

int McsSetMatrixElement(const char* folder, const char* name, uint32_t size, uint32_t row, uint32_t column, int kind,
                        const void* source) {
  uint32_t index = 0;
  const int status = MatrixIndex(folder, name, row, column, &index);
  if (status != kOk) return status;
  return SetElement(folder, name, kMatrixItemType, index, size, kind, source);
}

// Overwrites the whole matrix from tightly packed values in row order. The count, and each
// element's size and kind, must already match, since no offset or word is rewritten here.
int McsWriteMatrixElements(const char* folder, const char* name, uint32_t size, int kind, const void* values,
                           uint32_t count) {
  if (!ElementSizeAllowed(size)) return kElementSizeRefused;
  if (!ElementKindAllowed(kMatrixItemType, kind)) return kElementKindRefused;
  ElementArray array;
  const int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (status != kOk) return status;
  if ((array.entry->Flags() & kItemFlagLocked) != 0) return kItemLocked;
  if (count != array.count || (count > 0 && values == nullptr)) return kIndexOutOfRange;
  const uint8_t bit = McsElementKindBit(kind);
  // All elements are checked before the first copy, so a mismatch leaves the matrix unchanged.
  for (uint32_t i = 0; i < count; ++i) {
    if (array.ElementSize(i) != size || array.KindBit(i) != bit) return kIndexOutOfRange;
  }
  const auto* source = static_cast<const uint8_t*>(values);
  for (uint32_t i = 0; i < count; ++i) std::memcpy(array.data + array.DataPosition(i), source + i * size, size);
  McsMarkChanged();
  return kOk;
}

int McsResizeMatrixElement(const char* folder, const char* name, uint32_t size, uint32_t row, uint32_t column,
                           int kind) {
  uint32_t index = 0;
  const int status = MatrixIndex(folder, name, row, column, &index);
  if (status != kOk) return status;
  return ResizeElement(folder, name, kMatrixItemType, index, size, kind);
}

// Opens a gap for the row's words, then one for its data, and fills in the words last. A row equal
// to the row count appends. The new data bytes are inserted as 0.
int McsInsertMatrixRow(const char* folder, const char* name, uint32_t size, uint32_t row, int kind) {
  if (!ElementSizeAllowed(size)) return kElementSizeRefused;
  if (!ElementKindAllowed(kMatrixItemType, kind)) return kElementKindRefused;
  ElementArray array;
  int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (status != kOk) return status;
  const uint32_t columns = array.columns;
  // Each new element costs its data and a 4-byte word: 3 columns of 12 bytes need 3 * 16 = 48
  // bytes.
  if (FreeSpace() < static_cast<int64_t>(columns) * (size + 4)) return kNoRoomForElement;
  if (row > array.rows || array.rows >= kMaxDimension) return kIndexOutOfRange;
  const uint32_t firstIndex = row * columns;
  // An appended row has no element to take its place from, so its data starts at the end of the
  // existing data.
  const uint32_t firstOffset = row < array.rows ? array.Offset(firstIndex) : array.DataLength();
  const uint32_t wordPosition = 4 + firstIndex * 4;
  status = McsInsertBytes(array.folder, array.name, wordPosition, columns * 4, 0);
  if (status != kOk) return status;
  // The array still describes the item before the first insertion, so the words just added are
  // counted in by hand.
  const uint32_t dataPosition = array.WordsEnd() + columns * 4 + firstOffset;
  status = McsInsertBytes(array.folder, array.name, dataPosition, columns * size, 0);
  if (status != kOk) {
    // Takes the inserted words out again, so that the table matches the unchanged row count.
    McsRemoveBytes(array.folder, array.name, wordPosition, columns * 4);
    return status;
  }
  if (!RefreshElementArray(array)) return kDirectoryInconsistent;
  StoreLe16(array.data, static_cast<uint16_t>(array.rows + 1));
  array.rows += 1;
  array.count = array.rows * columns;
  const uint32_t bit = static_cast<uint32_t>(McsElementKindBit(kind)) << 24;
  // With 12-byte elements and a first offset of 36, three columns get the offsets 36, 48 and 60.
  for (uint32_t j = 0; j < columns; ++j) array.SetWord(firstIndex + j, bit | (firstOffset + j * size));
  // Elements after the new row kept their old offsets, though their data moved up by the row's
  // length.
  ShiftOffsets(array, firstIndex + columns, static_cast<int64_t>(columns) * size);
  McsMarkChanged();
  return kOk;
}

int McsDeleteMatrixRow(const char* folder, const char* name, uint32_t row) {
  ElementArray array;
  int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (status != kOk) return status;
  // The last remaining row cannot be deleted, so a matrix never drops to 0 rows here.
  if (array.rows <= 1 || row >= array.rows) return kIndexOutOfRange;
  const uint32_t columns = array.columns;
  const uint32_t firstIndex = row * columns;
  const uint32_t lastIndex = firstIndex + columns - 1;
  const uint32_t start = array.Offset(firstIndex);
  // Element sizes may differ, so the length runs from the row's first offset to the end of its
  // last element. It must be read before the words are removed.
  const uint32_t length = array.Offset(lastIndex) + array.ElementSize(lastIndex) - start;
  const uint32_t wordPosition = 4 + firstIndex * 4;
  status = McsRemoveBytes(array.folder, array.name, wordPosition, columns * 4);
  if (status != kOk) return status;
  // The words are already gone, but the array still has the old table end, hence the subtraction.
  if (length > 0) McsRemoveBytes(array.folder, array.name, array.WordsEnd() - columns * 4 + start, length);
  if (!RefreshElementArray(array)) return kDirectoryInconsistent;
  StoreLe16(array.data, static_cast<uint16_t>(array.rows - 1));
  array.rows -= 1;
  array.count = array.rows * columns;
  ShiftOffsets(array, firstIndex, -static_cast<int64_t>(length));
  McsMarkChanged();
  return kOk;
}

// Combines the kind bits of all elements with OR, so a mixed matrix reports several bits at once.
// The result is 0 when the matrix cannot be opened.
int McsMatrixKinds(const char* folder, const char* name, uint8_t* kinds) {
  if (kinds != nullptr) *kinds = 0;
  ElementArray array;
  const int status = OpenElementArray(folder, name, kMatrixItemType, array);
  if (status != kOk) return status;
  uint8_t all = 0;
  for (uint32_t i = 0; i < array.count; ++i) all |= array.KindBit(i);
  if (kinds != nullptr) *kinds = all;
  return kOk;
}
