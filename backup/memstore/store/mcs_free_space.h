#pragma once
// Free space of the live arena as a signed figure, for the room tests of
// the item operations (a damaged header can make it negative).

#include <cstdint>

#include "backup/memstore/store/mcs_arena.h"

namespace memstore {

inline int64_t FreeSpace() { return static_cast<int64_t>(EndOfFree()) - static_cast<int64_t>(TopOfData()); }

}  // namespace memstore
