#pragma once
// List (type 10) and matrix (type 12) items with typed elements.
//
// Layout of the data, little-endian in the PC store like every item field:
//   list    u16 element count (0 to 9999), u16 zero
//   matrix  u16 rows, u16 columns (both at least 1)
//   then one McsElementWord per element (row order for a matrix: the word of
//   row r, column c is number r * columns + c), then the element data.
// McsElementWord: the element's kind bit in the top byte (0x01 real, 0x02
// complex, 0x04 text, 0x08 type 6, 0x10 stored expression) and, in the low
// 24 bits, the offset of its data from the end of the word array. Elements
// lie in word order without gaps; an element's size is the next element's
// offset minus its own (the last runs to the end of the item).
//
// Folder and name: a folder given is used as it is; an empty folder means
// the name is resolved (for reading, or for writing when an item is made),
// without changing the caller's buffers. Indexes, rows and columns count
// from 0. `size` is an element's data size, `kind` an element type code
// (1 real, 2 complex, 5 text, 6, 18 stored expression; matrices take no
// text). Every operation checks the word array of a stored item before it
// follows it, so a damaged item gives 99 rather than a read outside it; a
// failing operation leaves the item as it was.

#include <cstdint>

#include "backup/memstore/store/mcs_records.h"

constexpr int kElementSmaller = 25;     // element smaller than the size asked for
constexpr int kNoRoomForElement = 81;   // 'Q'
constexpr int kElementKindRefused = 96;  // '`'
constexpr int kElementSizeRefused = 97;  // 'a': not a non-zero multiple of 4
constexpr int kNotListOrMatrix = 98;    // 'b'
constexpr int kIndexOutOfRange = 99;    // 'c'

constexpr uint32_t kMaxListElements = 9999;
constexpr uint8_t kListItemType = 10;
constexpr uint8_t kMatrixItemType = 12;

// Kind bit of an element type code (0 for a code that has none) and back.
uint8_t McsElementKindBit(int kind);
int McsElementKindCode(uint8_t kindBit);

// ---- Lists ----

// Creates or replaces the list with count zeroed elements of `size` bytes.
// 0, 97, 99 (count above 9999), 96, 80, or a resolution or store code.
int McsCreateList(const char* folder, const char* name, uint32_t size, uint32_t count, int kind);

// The lookup's outputs (any may be null) and the element count: 0, 98, or
// the lookup's code.
int McsGetListHeader(const char* folder, const char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data,
                     uint32_t* itemSize, uint32_t* count);

// The element's size, data address (valid until data moves) and kind code.
// 0 or 99 (also the header's codes).
int McsLocateListElement(const char* folder, const char* name, uint32_t index, uint32_t* size, uint8_t** data,
                         int* kind);

// Copies `size` bytes of the element out: 25 when it is smaller than that.
int McsGetListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int* kind,
                      void* destination);

// 50 when the item is locked; else the element is resized to `size` with
// the kind set, and `size` bytes are copied in.
int McsSetListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int kind,
                      const void* source);

// 0, 97, 96, 81, 99, 50 or a store code.
int McsResizeListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int kind);

// A zeroed element before index (index = count appends); at most 9999.
// 0, 97, 96, 99, 81 or a store code.
int McsInsertListElement(const char* folder, const char* name, uint32_t size, uint32_t index, int kind);

// 0 or 99 (or a store code).
int McsDeleteListElement(const char* folder, const char* name, uint32_t index);

// The OR of all element kind bits (0 for an empty list); the header's status.
int McsListKinds(const char* folder, const char* name, uint8_t* kinds);

// ---- Matrices ----

// 0, 97, 99 (no rows or columns, or more than 65535), 96, 80, or a
// resolution or store code.
int McsCreateMatrix(const char* folder, const char* name, uint32_t size, uint32_t rows, uint32_t columns, int kind);

int McsGetMatrixDims(const char* folder, const char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data,
                     uint32_t* itemSize, uint32_t* rows, uint32_t* columns);

int McsLocateMatrixElement(const char* folder, const char* name, uint32_t row, uint32_t column, uint32_t* size,
                           uint8_t** data, int* kind);

int McsSetMatrixElement(const char* folder, const char* name, uint32_t size, uint32_t row, uint32_t column, int kind,
                        const void* source);

// Overwrites every element of a matrix whose elements all have `size`
// bytes and the kind already, from `values` (count elements, row-major), in
// one pass: 0; 50 locked; 99 when count differs from the element count or
// an element has another size or kind (those go through the element
// writes); 97, 96; or the lookup's code.
int McsWriteMatrixElements(const char* folder, const char* name, uint32_t size, int kind, const void* values,
                           uint32_t count);

int McsResizeMatrixElement(const char* folder, const char* name, uint32_t size, uint32_t row, uint32_t column,
                           int kind);

// A row of zeroed elements before row (row = rows appends). 0, 97, 96, 81,
// 99, 98 or a store code.
int McsInsertMatrixRow(const char* folder, const char* name, uint32_t size, uint32_t row, int kind);

// 0 or 99 (also for the only row).
int McsDeleteMatrixRow(const char* folder, const char* name, uint32_t row);

int McsMatrixKinds(const char* folder, const char* name, uint8_t* kinds);
