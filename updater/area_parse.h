#pragma once
// Reading a file-area table into records with full names, and the region's
// validity marker. The table comes from outside (the image file or the
// calculator), so the folder walk is bounded and a table whose folder chain
// loops or names a missing folder is refused rather than named at random.
#include <cstddef>
#include <cstdint>

#include "updater/area_entry.h"

// Builds the records of the non-empty slots among the first blocks × 8
// entries (at most 248) of table, which holds at least blocks × 512 bytes.
// Answers false, leaving list empty, when a folder chain is broken.
bool ParseArea(const uint8_t* table, size_t blocks, OsAreaList& list);

// The last 16 bytes of a region of areaBlocks blocks carry the marker.
bool AreaValid(const uint8_t* region, size_t regionBytes, uint32_t areaBlocks);

// The first folder record whose identifier is folderId, or nullptr.
const OsAreaRecord* FindFolder(const OsAreaList& list, uint16_t folderId);
