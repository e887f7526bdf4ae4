#pragma once
// Trigonometric functions and angle conversions of decimal reals, in place.
// `unit` is a BcdAngleUnit; other values follow each operation's rule.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

BcdStatus BcdSin(BcdReal& x, std::uint16_t unit);
BcdStatus BcdCos(BcdReal& x, std::uint16_t unit);
BcdStatus BcdTan(BcdReal& x, std::uint16_t unit);
BcdStatus BcdAsin(BcdReal& x, std::uint16_t unit);
BcdStatus BcdAcos(BcdReal& x, std::uint16_t unit);
BcdStatus BcdAtan(BcdReal& x, std::uint16_t unit);
// arccos x in radians, rounded once, with 1 - |x| taken on the exact digits
// near +-1 (read as a double, 0.999999 kept ten digits of its arccos);
// error 17 for |x| > 1.
BcdStatus BcdAcosRadians(BcdReal& x);
BcdStatus BcdDegreesToUnit(BcdReal& x, std::uint16_t unit);
BcdStatus BcdRadiansToUnit(BcdReal& x, std::uint16_t unit);
