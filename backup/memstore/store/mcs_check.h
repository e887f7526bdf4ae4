#pragma once
// Consistency check of the live arena, run on every loaded memory image.
// Each failure returns its code (192 to 210, mcs_status.h) at once.
//
// Every walk is bounded by the arena: before a folder's directory is read,
// its area must lie inside the data area below the top of data (else 195)
// and hold count entries (else 192); before the block table is read, its
// bottom must lie between the top of data and the arena end (else 205) and
// the end of free space between the top of data and the table bottom
// (else 203); a top of data outside the data area gives 210. So a damaged
// image is refused without a read outside the arena.

#include <cstdint>

// 0 or a consistency code; position receives the folder index (or the block
// table record, counted from 1 at the arena end) being checked when a check
// failed, else 0.
int McsCheckArena(int* position);

// Checks one folder: 0, 68 (index outside 1 to 134) or a code 192 to 209.
// itemCount and areaBytes receive the folder's count and area length.
int McsCheckFolder(int index, uint32_t* itemCount, uint32_t* areaBytes);
