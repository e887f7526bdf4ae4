#pragma once
// The library's one module-wide storage store and the Store functions over
// it, which the storage files of the item streams and the desktop front end
// use. The store exists from the first call until the library unloads.
// Results are integers; -2 means not found or failed. Handles are positive
// numbers; a closed or unknown handle gives -2. One thread at a time.

#include <cstdint>

#include "backup/memstore/storage/storage_store.h"

StorageStore& StoreModuleStore();

// A handle (positive), or -2. Mode 2 empties the member.
int StoreOpen(const char* path, int mode);
// 0.
int StoreClose(int handle);
// 0, -12, -2.
int StoreCreate(const char* path);
// length, or -2.
int StoreRead(int handle, void* buffer, int length);
// length, -12 (not enough free space), -2.
int StoreWrite(int handle, const void* buffer, int length);
// 0, or -2.
int StoreDelete(const char* path);
// 0, or -2.
int StoreRename(const char* oldPath, const char* newPath);
// 0, -12, -13 (-2 for an unusable name).
int StoreCreateContainer(const char* name);
// The member's size (0 for a bad handle).
uint32_t StoreSize(int handle);
uint32_t StoreFreeBytes();

// Builds containers and members from a folder on disk: each subfolder
// becomes a container of its name (imported recursively), each file a
// member of the container named after its parent folder. Files whose
// container cannot be made, and empty or unreadable files, add nothing.
void StoreImportFolder(const char* folder);
