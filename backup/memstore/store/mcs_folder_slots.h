#pragma once
// Folder indexes and slots of the live arena. Folder index i (1 to 134)
// lives in slot 134 - i; folder walks run from index 1 (the last slot)
// upward. Every slot owns an area starting at its directory address; the
// area of index i ends where the area of index i - 1 begins, and the area of
// index 1 ends at the top of data.

#include <cstdint>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_records.h"

namespace memstore {

constexpr int kWorkFolderIndex = 1;      // "@APLWORK"
constexpr int kMainFolderIndex = 2;      // "main"
constexpr int kFirstUserFolderIndex = 3;
constexpr int kLastUserFolderIndex = 89;
constexpr int kFirstLocalFolderIndex = 90;  // "@LOCAL1" (index 89 + level)
constexpr int kLastLocalFolderIndex = 129;  // "@LOCAL40"
constexpr int kLastFolderIndex = 134;       // "system"

inline int SlotOfIndex(int index) { return kFolderSlotCount - index; }

inline McsFolderEntry* SlotEntry(int slot) {
  return reinterpret_cast<McsFolderEntry*>(LiveBytes() + kFolderTableOffset + slot * kFolderEntrySize);
}

inline McsFolderEntry* FolderAt(int index) { return SlotEntry(SlotOfIndex(index)); }

// Folder index of a slot entry of the live arena.
inline int IndexOfEntry(const McsFolderEntry* entry) {
  const uint32_t slot = (OffsetOfPointer(entry) - kFolderTableOffset) / kFolderEntrySize;
  return kFolderSlotCount - static_cast<int>(slot);
}

// Arena offset one past the area of folder index.
inline uint32_t AreaEnd(int index) {
  return index == kWorkFolderIndex ? TopOfData() : FolderAt(index - 1)->DirectoryOffset();
}

// Adds delta (wrapping) to the directory addresses of folder indexes
// index - 1 down to 1, the areas lying above folder index, and to the top
// of data.
void ShiftLaterAreas(int index, uint32_t delta);

// Folder index of a normalised name (first match from index 1 upward), or
// 0 when no slot has that name.
int FindFolderIndex(const char* name8);

// Directory entry k of a folder.
inline McsDirEntry* DirEntryAt(const McsFolderEntry* folder, uint32_t k) {
  return reinterpret_cast<McsDirEntry*>(LiveBytes() + folder->DirectoryOffset() + k * kDirEntrySize);
}

// Data of a directory entry.
inline uint8_t* DataOf(const McsFolderEntry* folder, const McsDirEntry* entry) {
  return LiveBytes() + folder->DirectoryOffset() + entry->DataOffset();
}

}  // namespace memstore
