#pragma once
// The program language's error code for a memory-store status, used where
// a store operation fails on behalf of a program or a user function (for
// example when a local-variable level cannot be opened).

#include <cstdint>

// 0 for status 0; the listed store statuses to their program errors; any
// other status to 4 ("Insufficient Memory"): the store could not make room
// or take one more level, which is what the remaining statuses report in
// these uses.
std::uint16_t PrgMcsStatusToError(int status);
