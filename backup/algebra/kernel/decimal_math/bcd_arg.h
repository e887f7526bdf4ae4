#pragma once
// The angle of the point (x, y), in the half-open turn (-H, H].

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

// Result in x; y is left as the computation ends. unit 0 degrees, 1 radians.
BcdStatus BcdArg(BcdReal& x, BcdReal& y, std::uint16_t unit);
