#pragma once
// Saving and restoring the calculator's system state (the items of folder
// "system", the setup flags and the current folder) around two operations:
// re-initialising "system" to its freshly set-up contents, and packing the
// user's state away so that the document application works in a clean
// context in its own folder "wLor", then unpacking it. All state is kept as
// items of "@REV3":
//   "SaveContext"  type 5, 8 bytes: the name of the folder that was current
//   "StupCPY1"     copy of "system"\"StupFLG1"
//   "StupCPY2"     copy of "@REV3"\"StupFLG2"
//   "InitSystem"   type 83: snapshot of the freshly initialised "system"
//   "PackData"     type 83: snapshot of the user's "system" while packed
// and the main history is parked as "@APLWORK"\"SaveHist" during a
// re-initialisation. Runs on the calculator thread; nothing is kept outside
// the store.

#include <cstdint>

// Writes "SaveContext" with the current folder's name: 0, the write's
// status, or 1 when the current folder cannot be read.
int SysSaveContext();

// 0 when no context is saved (missing item or empty name); else the status
// of making the saved folder current ("main" when that fails, whose status
// then counts); "SaveContext" is deleted afterwards.
int SysRestoreContext();

// When both, copies "system"\"StupFLG1" to "StupCPY1"; always copies
// "StupFLG2" to "StupCPY2". The first failure, or 0 (a missing source is no
// failure).
int SysSaveSetupCopies(bool both);

// The reverse copies, then reloads the setup table. The first failure of
// the copies, else the reload's status.
int SysRestoreSetupCopies(bool both);

// The first failure of SysRestoreSetupCopies(both) and of deleting
// "StupCPY1".
int SysRestoreSetupAndDropCopy(bool both);

// Restores "system" from "InitSystem" when it exists; otherwise rebuilds it
// by resetting every LINK entry (the history and the user's "@REV3" setup
// flags survive) and keeps the result as "InitSystem". 0 or a status.
int SysInitSystem();

// Snapshot of "system" as "PackData", the current folder saved,
// SysInitSystem, then folder "wLor" made (or kept) and current. 0 or the
// first failure.
int SysPackData();

// Every step runs whatever the earlier ones gave: "system" back from
// "PackData" and that item deleted, the context restored, "wLor" emptied and
// deleted, "InitSystem" deleted. 0 or the first failure.
int SysUnpackData();

// 1 when the source is missing; otherwise deletes the destination and
// copies (McsCopyItem's status).
int SysCopyIfExists(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                    const char* destinationName);

// 1 when the item is missing; otherwise deletes the new name and renames
// (McsRenameItem's status).
int SysRenameIfExists(const char* folder, const char* name, const char* newName);

// The size rounded up to a multiple of 4; an existing item of the same type
// and size is written over in place; otherwise it is deleted when present
// and written anew. 0 on success either way, else the store's status.
int SysWriteOrReplace(const char* folder, const char* name, uint8_t type, uint32_t size, const void* data);
