#pragma once
// Finding items: the binary search of a folder's sorted directory, and the
// lookup every item operation starts with.

#include <cstdint>

#include "backup/memstore/store/mcs_records.h"

// Binary search of the folder's directory for a normalised name. Returns 0
// with the entry's index, or 48 with the index where the name would be
// inserted (0 for an empty directory). Returns 255, without reading the
// directory, when its count of entries does not fit inside the folder's area.
int McsSearchDirectory(const McsFolderEntry* folder, const char* name8, int* index);

namespace memstore {

struct ItemLocation {
  char folderName[8] = {};
  char itemName[8] = {};
  int folderIndex = 0;
  McsFolderEntry* folder = nullptr;
  int position = 0;              // entry index, or insertion index when absent
  McsDirEntry* entry = nullptr;  // null when absent
};

// Normalises both names (240), finds the folder (64) and searches its
// directory (48, 255). Fills as much of the location as it found.
int LocateItem(const char* folder, const char* name, ItemLocation& location);

}  // namespace memstore
