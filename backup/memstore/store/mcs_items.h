#pragma once
// Item operations of the live memory store. Every operation takes the
// folder and item names, normalises them first (240 for an empty name) and
// returns a status code (mcs_status.h). Directories stay sorted by name and
// item data stays packed in directory order: making room or closing a gap
// moves every byte from the change up to the top of data.
//
// A failing operation leaves folders, directories and item data as they
// were. McsWriteItem and McsRemoveBytes may have set the change mask before
// a later test fails. Output pointers may be null.
//
// Data addresses handed out point into the live arena and stay valid only
// until the next operation that moves data.

#include <cstdint>

#include "backup/memstore/store/mcs_records.h"

// Outputs are zeroed first. 0, 48, 64.
int McsFindItem(const char* folder, const char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data,
                uint32_t* size);

// Creates the item, or replaces the data and type of an existing one, with
// size bytes from source (zeros when source is null). 0, 16 (size not a
// non-zero multiple of 4), 50, 52, 53 (existing type has bit 0x40), 80 (no
// room), 83 (folder full), 64, 17.
int McsWriteItem(const char* folder, const char* name, uint8_t type, uint32_t size, const void* source);

// 0, 48, 64, 50, 52.
int McsDeleteItem(const char* folder, const char* name);

// Copies an item (type and data) to another name or folder; an existing
// destination is replaced. 0, 52, or a code of McsFindItem / McsWriteItem;
// 255 when the source cannot be found again after the write.
int McsCopyItem(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                const char* destinationName);

// Copy, then delete the source. 0, 48, 64, 50, 52, 95 (no room), or a code
// of the copy or the delete. Moving an item onto itself changes nothing.
int McsMoveItem(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                const char* destinationName);

// The same, refused with 49 when the destination already exists (it is
// left as it was): the user's moves and copies never overwrite an item.
int McsCopyItemToNew(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                     const char* destinationName);
int McsMoveItemToNew(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                     const char* destinationName);

// Renames within a folder, passing through "@APLWORK" under "val_ren".
// 0, 48, 64, 50, 52, 49 (new name exists), or a code of the moves. When
// the second move fails the item is moved back under its old name, flags
// included.
int McsRenameItem(const char* folder, const char* oldName, const char* newName);

// Insert count bytes at offset (0 to size) filled with a byte or copied from
// source. A count of 0 does nothing. 0, 16, 48, 64, 50, 52, 17 (no room),
// 18 (offset past the end).
int McsInsertBytes(const char* folder, const char* name, uint32_t offset, uint32_t count, uint8_t fill);
int McsInsertData(const char* folder, const char* name, uint32_t offset, uint32_t count, const void* source);

// Removes count bytes at offset; all of an item at offset 0 deletes the
// item. A count of 0 does nothing. 0, 22, 48, 64, 50, 52, 23, 24.
int McsRemoveBytes(const char* folder, const char* name, uint32_t offset, uint32_t count);

// Overwrites count bytes at offset. 0, 48, 64, 50, 52, 19, 20, 21.
int McsWriteItemBytes(const char* folder, const char* name, uint32_t offset, uint32_t count, const void* source);

// Reads count bytes at offset; refused only while the open mark is set.
// The change mask is not touched. 0, 48, 64, 52, 25, 26, 27.
int McsReadItemBytes(const char* folder, const char* name, uint32_t offset, uint32_t count, void* destination);

// Write or read the whole flags byte: 0 or a code of McsFindItem.
int McsSetItemFlags(const char* folder, const char* name, uint8_t flags);
int McsGetItemFlags(const char* folder, const char* name, uint8_t* flags);

// 0, 52 when an in-use mark is set, or a code of McsFindItem.
int McsLockItem(const char* folder, const char* name);
int McsUnlockItem(const char* folder, const char* name);

// Change the open or run mark; nothing happens when the item is absent.
void McsClearOpenMark(const char* folder, const char* name);
void McsSetRunMark(const char* folder, const char* name);
void McsClearRunMark(const char* folder, const char* name);

// Clears the run mark of every item of every folder.
void McsClearAllRunMarks();
