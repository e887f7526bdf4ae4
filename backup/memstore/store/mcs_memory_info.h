#pragma once
// Memory figures of the live arena.

#include <cstdint>

// End of free space minus top of data; the top of data's address goes to
// topOfData when given.
int32_t McsFreeBytes(uint32_t* topOfData);

// total = 524,288; free as McsFreeBytes; used = total - free (header, slots,
// folder areas, block table and its blocks). Returns 0.
int McsMemoryInfo(uint32_t* total, uint32_t* used, uint32_t* free);
