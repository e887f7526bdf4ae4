#pragma once
// Byte-order conversion of items and of whole memory stores between the
// calculator's order (multi-byte numbers big-endian) and the PC store's
// (little-endian). Items are converted in place, field by field, by their
// McsItemType; the same fields are swapped in both directions, the direction
// only decides whether a count, offset or size that drives the walk is taken
// after the swap (to PC order) or before it (to calculator order).
//
// Data from outside is never trusted: every count, offset and size read from
// an item is checked against the item's size, and every folder directory
// against the arena, before anything is swapped. An item whose fields do
// not fit is left exactly as it was and reported as not convertible; it is
// never read or written beyond its end.
//
// Stored expressions (type 18, and list or matrix elements of kind 0x10)
// are converted only through the converter installed with
// McsSetStoredExprConverter; without one they are not convertible.
//
// No I/O; the only allocation is a scratch copy of a stored expression,
// which the check before any swap converts. Runs on the caller's thread; the store is not
// locked.

#include <cstdint>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_records.h"

// Direction flag values.
constexpr int kMcsToPcOrder = 1;          // data is in calculator order
constexpr int kMcsToCalculatorOrder = 0;  // data is in PC order

// Converts one item's data in place. Names are compared on at most their
// first 8 bytes (a NUL ends them earlier); null counts as "".
// Returns 1 when the item was converted or needs nothing (also item
// "summary" of folder "system", which is never touched), 0 when it cannot
// be converted: a type outside the table, a stored expression without a
// converter, an element kind outside the element table, or fields that do
// not fit in `size` bytes. On 0 the data is unchanged.
int McsConvertItem(const char* folder, const char* name, uint8_t* data, uint8_t type, uint32_t size,
                   int direction);

// Converts one folder slot of the live arena: its item count, each
// directory entry's data offset and size, and each item's data (an item
// that cannot be converted stays as it is). The slot's name, flags and
// directory address and the entries' names, types and flags are not
// touched. Returns 0, or 1 when the directory or an entry's data does not
// lie inside the arena (nothing of the folder is changed then).
int McsConvertFolder(McsFolderEntry* slot, int direction);

// McsConvertFolder for all 134 slots of `store` (which need not be the live
// arena), in slot order. The store header is not converted. Returns 0, or
// 1 when some folder's directory or data lies outside the arena; the other
// folders are still converted.
int McsConvertImage(McsArena* store, int direction);

// The converter of stored expressions: converts `size` bytes at `data` in
// the given direction, 1 on success, 0 when the bytes are not a sound
// stored expression (then they must be unchanged). The algebra engine
// installs it; null removes it.
using McsStoredExprConverter = int (*)(uint8_t* data, uint32_t size, int direction);
void McsSetStoredExprConverter(McsStoredExprConverter converter);
McsStoredExprConverter McsGetStoredExprConverter();
