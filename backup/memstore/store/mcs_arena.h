#pragma once
// The memory store's one fixed block (McsArena) and the live-arena handle.
//
// Layout of the 524,288 bytes (a file format: memory image files hold it
// whole, so every offset is binding):
//   0      256 bytes  header (fields below, little-endian)
//   256    134 folder slots of 16 bytes, slot 0 first
//   2400   folder areas, slot 0's first, up to the top of data
//          free space up to the end of free space
//          blocks described by the block table
//          block table (8-byte records) growing down from the arena end
//
// Addresses stored in the arena are 32-bit: the arena's stored address
// (kArenaAddress) plus an offset. Every arena of this process carries the
// same stored address, so an image written here loads with no relocation;
// an image written elsewhere is relocated by the image reader.
//
// The store is single-threaded: one live arena, used by one thread at a time.
// Nothing here allocates except McsInitArena.

#include <cstdint>

#include "backup/memstore/store/mcs_le_bytes.h"

namespace memstore {

constexpr uint32_t kArenaSize = 0x80000;
constexpr uint32_t kHeaderSize = 256;
constexpr int kFolderSlotCount = 134;
constexpr uint32_t kFolderTableOffset = 256;
constexpr uint32_t kFolderEntrySize = 16;
constexpr uint32_t kDataAreaOffset = 2400;
constexpr uint32_t kDirEntrySize = 20;
constexpr uint32_t kBlockRecordSize = 8;
constexpr uint32_t kMaxItemsPerFolder = 65535;

// The 32-bit address at which this process's arenas say they lie.
constexpr uint32_t kArenaAddress = 0x00100000;

// Header field offsets.
constexpr uint32_t kHeaderTopOfData = 0;
constexpr uint32_t kHeaderCurrentFolder = 4;
constexpr uint32_t kHeaderEndOfFree = 8;
constexpr uint32_t kHeaderTableBottom = 12;
constexpr uint32_t kHeaderTrackedPosition = 16;
constexpr uint32_t kHeaderLocalDepth = 20;
constexpr uint32_t kHeaderChangeMask = 24;
constexpr uint32_t kChangeMaskSize = 16;
constexpr uint32_t kHeaderLocalOnly = 40;

}  // namespace memstore

// One memory store: 524,288 bytes, nothing else. Byte records inside it are
// reached through the accessors of mcs_records.h.
struct McsArena {
  alignas(8) uint8_t bytes[memstore::kArenaSize];
};

// Allocates a new arena, lays it out (fixed folders, "main" current, empty
// block table, clear change mask) and makes it the live arena. The previous
// live arena is not freed (its owner frees it with McsFreeArena).
// Returns 0, or 80 when the block cannot be allocated (the live arena is then
// unchanged).
int McsInitArena();

// Lays out the given block as a new, empty store (used by McsInitArena;
// also lets a caller format a block it owns). It becomes the live arena.
int McsFormatArena(McsArena* arena);

// The live arena (null before the first McsInitArena).
McsArena* McsArenaBase();

// Makes another arena live; the PC side swaps whole stores this way.
void McsSetArenaBase(McsArena* arena);

// The 32-bit address the live arena's stored pointers are relative to.
uint32_t McsArenaAddress();

// Frees an arena made by McsInitArena. Freeing the live arena leaves no live
// arena. Null does nothing.
void McsFreeArena(McsArena* arena);

// End of free space and block table bottom := arena end (an empty table).
void McsResetBlockTable();

namespace memstore {

// Bytes of the live arena (null when there is none).
inline uint8_t* LiveBytes() {
  McsArena* a = McsArenaBase();
  return a == nullptr ? nullptr : a->bytes;
}

// Conversions between stored addresses and offsets into the arena. An
// address below the arena wraps to a huge offset, which every bounds test
// then refuses.
inline uint32_t OffsetOf(uint32_t address) { return address - kArenaAddress; }
inline uint32_t AddressOf(uint32_t offset) { return kArenaAddress + offset; }

// Header words of the live arena, as offsets.
inline uint32_t HeaderWord(uint32_t field) { return LoadLe32(LiveBytes() + field); }
inline void SetHeaderWord(uint32_t field, uint32_t value) { StoreLe32(LiveBytes() + field, value); }

inline uint32_t TopOfData() { return OffsetOf(HeaderWord(kHeaderTopOfData)); }
inline void SetTopOfData(uint32_t offset) { SetHeaderWord(kHeaderTopOfData, AddressOf(offset)); }
inline uint32_t EndOfFree() { return OffsetOf(HeaderWord(kHeaderEndOfFree)); }
inline uint32_t TableBottom() { return OffsetOf(HeaderWord(kHeaderTableBottom)); }

// Arena offset of a pointer into the live arena.
inline uint32_t OffsetOfPointer(const void* p) {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - LiveBytes());
}

}  // namespace memstore
