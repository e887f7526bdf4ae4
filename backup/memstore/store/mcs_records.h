#pragma once
// The arena's byte records: folder slots (16 bytes) and directory entries
// (20 bytes). Both are plain byte arrays with alignment 1, so a pointer to
// one may sit at any byte of the arena; fields are read and written through
// little-endian accessors.

#include <cstdint>
#include <cstring>

#include "backup/memstore/store/mcs_arena.h"

namespace memstore {

// Folder flags.
constexpr uint8_t kFolderFlagLocked = 0x01;
constexpr uint8_t kFolderFlagCurrent = 0x40;
constexpr uint8_t kFolderFlagSelection = 0x80;

// Item flags. The open and run marks are the in-use marks.
constexpr uint8_t kItemFlagLocked = 0x01;
constexpr uint8_t kItemFlagOpen = 0x02;
constexpr uint8_t kItemFlagRun = 0x04;
constexpr uint8_t kItemFlagsInUse = kItemFlagOpen | kItemFlagRun;
constexpr uint8_t kItemFlagCurrent = 0x40;
constexpr uint8_t kItemFlagSelection = 0x80;

constexpr int kNameSize = 8;

}  // namespace memstore

// A folder slot: name (8 bytes NUL-padded, no NUL after 8 bytes), directory
// address, item count, flags, a zero byte.
struct McsFolderEntry {
  uint8_t raw[16];

  // The 8 name bytes (not NUL-terminated when the name has 8 bytes).
  const char* Name() const { return reinterpret_cast<const char*>(raw); }
  void SetName(const char name8[8]) { std::memcpy(raw, name8, 8); }
  bool IsEmptySlot() const { return raw[0] == 0; }

  uint32_t DirectoryAddress() const { return memstore::LoadLe32(raw + 8); }
  void SetDirectoryAddress(uint32_t address) { memstore::StoreLe32(raw + 8, address); }
  uint32_t DirectoryOffset() const { return memstore::OffsetOf(DirectoryAddress()); }

  uint16_t ItemCount() const { return memstore::LoadLe16(raw + 12); }
  void SetItemCount(uint16_t count) { memstore::StoreLe16(raw + 12, count); }

  uint8_t Flags() const { return raw[14]; }
  void SetFlags(uint8_t flags) { raw[14] = flags; }
  uint8_t Spare() const { return raw[15]; }
  void SetSpare(uint8_t value) { raw[15] = value; }
};
static_assert(sizeof(McsFolderEntry) == 16 && alignof(McsFolderEntry) == 1);

// A directory entry: name, data offset (from the directory start), data
// size, type, flags, a zero byte, the index of the folder holding it.
struct McsDirEntry {
  uint8_t raw[20];

  const char* Name() const { return reinterpret_cast<const char*>(raw); }
  void SetName(const char name8[8]) { std::memcpy(raw, name8, 8); }

  uint32_t DataOffset() const { return memstore::LoadLe32(raw + 8); }
  void SetDataOffset(uint32_t offset) { memstore::StoreLe32(raw + 8, offset); }

  uint32_t Size() const { return memstore::LoadLe32(raw + 12); }
  void SetSize(uint32_t size) { memstore::StoreLe32(raw + 12, size); }

  uint8_t Type() const { return raw[16]; }
  void SetType(uint8_t type) { raw[16] = type; }

  uint8_t Flags() const { return raw[17]; }
  void SetFlags(uint8_t flags) { raw[17] = flags; }
  bool InUse() const { return (raw[17] & memstore::kItemFlagsInUse) != 0; }

  uint8_t Spare() const { return raw[18]; }
  uint8_t FolderIndex() const { return raw[19]; }
  void SetFolderIndex(uint8_t index) { raw[19] = index; }
};
static_assert(sizeof(McsDirEntry) == 20 && alignof(McsDirEntry) == 1);
