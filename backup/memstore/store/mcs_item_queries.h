#pragma once
// Small item services of the variable layer: counting and listing items of
// a type, the fixed-folder test, zero-filled items, deleting a system item.

#include <cstdint>

constexpr int kMaxListedItems = 300;

// Number of items of that type in the folder (0 when it is missing).
int McsCountItemsOfType(const char* folder, uint8_t type);

// Writes one 9-byte record per item of that type, in directory order: up to
// 8 name bytes and a NUL. At most 300 records; returns how many were
// written (0 when the folder is missing).
int McsListItemsOfType(const char* folder, uint8_t type, char (*records)[9]);

// 1 for "main", "system" or "library" (compared as 8-byte store names).
int McsIsFixedFolderName(const char* name);

// Writes the item with `size` zero bytes and hands out its data address
// (valid until data moves; may be null). The write's or lookup's status.
int McsCreateZeroItem(const char* folder, const char* name, uint8_t type, uint32_t size, uint8_t** data);

// McsDeleteItem("system", name).
int McsDeleteSystemItem(const char* name);
