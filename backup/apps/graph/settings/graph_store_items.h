#pragma once
// The memory-store items the graph applications read: type, size and data
// of an item, and the system variables as 12-byte reals. Items come from
// restored backups too, so data is handed out with its size and a typed
// read takes only an item of that type holding the bytes it needs.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// 1 when the item exists, else 0.
int GraphItemExists(const char* folder, const char* name);
// The item's type code; 0 when it is missing (or of type 0: GraphItemExists
// tells them apart).
std::uint8_t GraphItemType(const char* folder, const char* name);
// Its data size in bytes; 0 when it is missing.
std::uint32_t GraphItemSize(const char* folder, const char* name);
// Its data (valid until the store next changes) with *size its byte count;
// null (and *size 0) when it is missing.
const std::uint8_t* GraphItemData(const char* folder, const char* name, std::uint32_t* size = nullptr);
// The same for an item of `type` that holds at least `minSize` bytes; null
// for a missing item, another type or fewer bytes.
const std::uint8_t* GraphItemDataOfType(const char* folder, const char* name, std::uint8_t type,
                                        std::uint32_t minSize, std::uint32_t* size = nullptr);

// A 12-byte real item (type 1) as a value: 0; 48 when it is missing, 32 for
// another type or fewer than 12 bytes.
int GraphReadRealItem(const char* folder, const char* name, BcdReal* value);

// The system variables: the 12 bytes at offset 0 of an existing item of
// folder "system", by name or two-byte token code. 0, or the store's code
// (missing, fewer than 12 bytes, locked or in use); a failed read leaves
// *value as it was, a failed write changes nothing.
int GraphReadSystemReal(const char* name, BcdReal* value);
int GraphReadSystemReal(std::uint16_t code, BcdReal* value);
int GraphWriteSystemReal(const char* name, const BcdReal& value);
int GraphWriteSystemReal(std::uint16_t code, const BcdReal& value);
