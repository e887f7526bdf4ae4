#pragma once
// The folder list of the Variable Manager: every existing folder of
// indices 2 to 89 (main and the user folders), optionally "library", sorted
// by name. The list keeps its own count, since 88 folders and "library"
// fill all 89 entries and leave no empty end entry.
#include <cstdint>

struct VarFolderEntry {
  char name[9];        // NUL-terminated, at most 8 bytes
  std::uint8_t flags;  // mark 0x80, marker 0x40, lock 0x01
  std::uint8_t flags2; // 0x01: the folder holds the searched name
  char countText[11];  // item count and "Vars", at most 10 bytes
};

inline constexpr int kVarMaxFolders = 89;
inline constexpr int kVarFirstListedFolder = 2;
inline constexpr int kVarLastListedFolder = 89;
inline constexpr std::uint8_t kVarSearchSign = 0x01;

struct VarFolderList {
  VarFolderEntry entries[kVarMaxFolders];
  int count = 0;
};

// Refills the list from the store (mode 1 appends "library"); the number
// of entries.
int VarBuildFolderList(VarFolderList* list, int mode);

// The name of a folder slot as a NUL-terminated text (9 bytes).
void VarFolderName(const std::uint8_t* slotName8, char out9[9]);

// The count text: the decimal count, a space and message 183, cut at a
// character boundary to 10 bytes.
void VarCountText(unsigned count, char out11[11]);
