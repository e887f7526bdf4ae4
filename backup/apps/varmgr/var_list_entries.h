#pragma once
// The variable list of one folder: one entry per item that passes the type
// filter, in directory order (sorted by name). Each entry keeps the stored
// name beside the display name: a display name cut to 8 bytes and
// converted back could name another item, so rows address their item by
// the stored name.
#include <cstdint>
#include <vector>

struct VarListEntry {
  char name[9];         // display text, at most 8 bytes, cut at a character boundary
  char label[5];        // type label
  char sizeText[7];     // data size + 20
  std::uint8_t flags;   // mark 0x80, marker 0x40, lock 0x01
  char storedName[9];   // the name as stored, NUL-terminated
};

// Refills entries with the folder's items that pass the filter code; the
// number of entries (0 for a missing folder).
int VarBuildList(const char* folder, int filterCode, std::vector<VarListEntry>* entries);

// The display text of a stored name, cut to 8 bytes (9 with the NUL).
void VarDisplayName(const char* storedName8, char out9[9]);
