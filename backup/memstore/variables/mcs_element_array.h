#pragma once
// Internal: the word array shared by list and matrix items. An
// ElementArray is a checked view of one stored item; its pointers are valid
// until the next operation that moves data, after which it is opened again.

#include <cstdint>

#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/store/mcs_records.h"

namespace memstore {

struct ElementArray {
  char folder[9] = {};
  char name[9] = {};
  McsDirEntry* entry = nullptr;
  uint8_t type = 0;
  uint8_t* data = nullptr;
  uint32_t itemSize = 0;
  uint32_t count = 0;    // elements
  uint32_t rows = 0;     // matrix only
  uint32_t columns = 0;  // matrix only

  uint32_t WordsEnd() const { return 4 + count * 4; }
  uint32_t DataLength() const { return itemSize - WordsEnd(); }
  // Inline: the checks of a list's offsets read every word on each open.
  uint32_t Word(uint32_t i) const { return LoadLe32(data + 4 + i * 4); }
  void SetWord(uint32_t i, uint32_t word) { StoreLe32(data + 4 + i * 4, word); }
  uint32_t Offset(uint32_t i) const { return Word(i) & 0xFFFFFF; }
  uint8_t KindBit(uint32_t i) const { return static_cast<uint8_t>(Word(i) >> 24); }
  uint32_t ElementSize(uint32_t i) const;
  // Arena-independent position of element i's data inside the item.
  uint32_t DataPosition(uint32_t i) const { return WordsEnd() + Offset(i); }
};

// Finds the item (resolving an empty folder for reading into the view's own
// buffers), checks its type (98) and its word array (99). The lookup's code
// when it is missing.
int OpenElementArray(const char* folder, const char* name, uint8_t type, ElementArray& array);

// Looks the item of an open view up again after its data moved, taking the
// header's counts as they now stand, without checking the words (they are
// being rewritten). False when the item is gone.
bool RefreshElementArray(ElementArray& array);

// Resolves the names for writing and creates (or replaces) a list or matrix
// item of `count` zeroed elements of `size` bytes with the header half-words
// first and second. 0, 80, or a resolution or store code; the caller has
// checked size, count and kind.
int CreateElementItem(const char* folder, const char* name, uint8_t type, uint32_t size, uint32_t count,
                      uint16_t first, uint16_t second, int kind);

// Element sizes must be non-zero multiples of 4; kinds must suit the type.
bool ElementSizeAllowed(uint32_t size);
bool ElementKindAllowed(uint8_t type, int kind);

// Resizes element i of an open array and sets its kind (the checks of the
// resize operations). 0, 99, 97, 96, 50, 81 or a store code.
int ResizeElement(const char* folder, const char* name, uint8_t type, uint32_t index, uint32_t size, int kind);

// Adds delta to the offsets of words first to count - 1 (kind bits kept).
void ShiftOffsets(ElementArray& array, uint32_t first, int64_t delta);

// Writes size bytes from source into element i: 50 when locked; else resize
// and copy.
int SetElement(const char* folder, const char* name, uint8_t type, uint32_t index, uint32_t size, int kind,
               const void* source);

}  // namespace memstore
