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
BcdStatus BcdDegreesToUnit(BcdReal& x, std::uint16_t unit);
BcdStatus BcdRadiansToUnit(BcdReal& x, std::uint16_t unit);
