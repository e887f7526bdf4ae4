#pragma once
// Conversions between decimal reals and machine integers.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

void BcdFromInt16(std::int16_t n, BcdReal& x);
void BcdFromInt32(std::int32_t n, BcdReal& x);

// Error value: its code. Not finite: 8. Outside the type's range (checked
// before truncation, so 32767.5 is refused): 16. Else the value truncated
// toward zero into `out`, status 0. `out` is written only on success.
BcdStatus BcdToInt16(const BcdReal& x, std::int16_t& out);
BcdStatus BcdToInt32(const BcdReal& x, std::int32_t& out);
