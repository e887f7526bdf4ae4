#pragma once
// Where a variable name lives. A name given without a folder is looked up
// in a fixed order: system variables in "system", then the innermost
// program-local folder, the current folder and "library" (for reading); new
// names go to the current folder unless the innermost local folder already
// holds them (for writing).
//
// The folder buffer (at least 9 bytes) and the name buffer (at least 9
// bytes) are read and rewritten: on return they name the item the caller
// should use. A system variable's name is rewritten to its stored form.

#include <cstdint>

#include "backup/memstore/store/mcs_records.h"

// Statuses of this module beside the store's.
constexpr int kVarFoundInLocal = -1;     // McsFindVariable: found, in a local folder
constexpr int kVarLocalOnlyRefused = 115;  // 's': local-only and not in the innermost local folder

// Final lookup's status: 0 or 48. A folder given is searched alone (any
// failure there is 48).
int McsResolveReadFolder(char* folder, char* name);

// 0 or 115; nothing is looked up when a folder is given.
int McsResolveWriteFolder(char* folder, char* name);

// Resolves for reading, then McsFindItem with the resolved names; -1 in
// place of 0 when the item was found in a folder whose name starts with
// "@LOCAL".
int McsFindVariable(char* folder, char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data, uint32_t* size);

namespace memstore {

// Active program-local levels (0 to 40 in a sound store) and the local-only
// flag, from the arena header.
int LocalDepth();
void SetLocalDepth(int depth);
bool LocalOnly();

// Copies the current folder's name into a 9-byte buffer; 0 or 64.
int CurrentFolderName(char out9[9]);

}  // namespace memstore
