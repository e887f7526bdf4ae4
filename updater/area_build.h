#pragma once
// Building the calculator's new file-area table from the compared lists:
// changed files take over their old slots, new entries go to free slots, and
// new file data is placed after the calculator's existing files. Also the
// written-slot map sent at the end. Pure, no I/O.
#include <cstdint>
#include <vector>

#include "updater/area_entry.h"

struct NewAreaTable {
  std::vector<uint8_t> bytes;  // areaBlocks × 512, 0xFF where nothing is set
  OsAreaList entries;          // records of the table's non-empty slots
};

struct AreaBuildLimits {
  uint32_t areaBlocks = 32;   // header A offset 40
  uint32_t totalBlocks = 0;   // header A offset 20: new files must end within
  bool force = false;
};

// Answers the number of entries written into the new table (states 5 and
// 6), or -1 when the new table cannot be read back.
int BuildNewArea(OsAreaList& image, const OsAreaList& device, const AreaBuildLimits& limits,
                 NewAreaTable& out);

// One byte per slot: 0xFF where the entry is marked both to be written and
// written, else 0.
std::vector<uint8_t> BuildWrittenMap(const std::vector<uint8_t>& table);
