#pragma once
// Folder operations of the live memory store. Every operation normalises
// its names first (240 for an empty name) and returns a status code
// (mcs_status.h); outputs are written only on success unless said otherwise,
// and output pointers may be null. A failing operation changes nothing.

#include <cstdint>

#include "backup/memstore/store/mcs_records.h"

// The folder's slot entry and folder index; 0 or 64.
int McsFindFolder(const char* name, McsFolderEntry** entry, int* index);

// The slot entry of a folder index; 0, or 68 for an index outside 1 to 134.
int McsFolderByIndex(int index, McsFolderEntry** entry);

// The entry of folder index 1, where folder walks start.
void McsLastFolderEntry(McsFolderEntry** entry);

// Takes the lowest free slot (index 3 to 89 in practice); 0, 66 (exists),
// 67 (no free slot).
int McsCreateFolder(const char* name, int* index);

// Only empty, unlocked user folders that are not current: 0, 64, 70 (fixed
// folder), 71 (locked), 69 (has items), 72 (current), 255 (area not empty).
int McsDeleteFolder(const char* name);

// Renames a user folder: 0, 64, 70, 71, 66 (new name exists), 73 (an item is
// in use).
int McsRenameFolder(const char* oldName, const char* newName);

// "main" and the user folders may be current: 0, 64, 70.
int McsSetCurrentFolder(const char* name, McsFolderEntry** entry, int* index);

// Copies at most 8 name bytes (no NUL after an 8-byte name) into name8.
// Returns 0; 64 when the header names no folder slot (a damaged image).
int McsGetCurrentFolder(char name8[8], McsFolderEntry** entry, int* index);

// Write or read the whole flags byte: 0 or 64.
int McsSetFolderFlags(const char* name, uint8_t flags);
int McsGetFolderFlags(const char* name, uint8_t* flags);

// Clears the folder's locked bit, then unlocks every item not in use: 0, 64.
int McsUnlockFolder(const char* name);
