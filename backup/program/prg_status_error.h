#pragma once
// Memory-store status characters as program error numbers, for variable
// operations and calls (the folder commands keep a table of their own).

#include <cstdint>

// 0 for 0; the listed statuses to their errors; any other status to 4.
std::uint16_t PrgMcsStatusToError(int status);
