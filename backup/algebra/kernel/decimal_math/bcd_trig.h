#pragma once
// Trigonometric functions and angle conversions of decimal reals, in place.
// `unit` is a BcdAngleUnit; other values follow each operation's rule.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

BcdStatus BcdSin(BcdReal& x, std::uint16_t unit);
BcdStatus BcdCos(BcdReal& x, std::uint16_t unit);
BcdStatus BcdTan(BcdReal& x, std::uint16_t unit);
// sin, cos and tan in radians past the forward functions' limit of 5E7 pi,
// up to kBcdWideRadianLimit in magnitude (error 16 beyond it): whole turns
// come off the exact digits first (a 2 pi of 34 digits) and the angle left
// is rounded to 13 digits, so sin and cos there are within about 1E-12 of
// the true value. Inside the limit they are BcdSin and the rest.
inline constexpr double kBcdWideRadianLimit = 1e12;
BcdStatus BcdWideRadianSin(BcdReal& x);
BcdStatus BcdWideRadianCos(BcdReal& x);
BcdStatus BcdWideRadianTan(BcdReal& x);
// An angle worked out in long double radians, in the unit (x 180/pi for
// degrees through the inverse functions' wide grads), rounded once.
BcdStatus BcdAngleFromRadians(long double radians, std::uint16_t unit, BcdReal& x);
BcdStatus BcdAsin(BcdReal& x, std::uint16_t unit);
BcdStatus BcdAcos(BcdReal& x, std::uint16_t unit);
BcdStatus BcdAtan(BcdReal& x, std::uint16_t unit);
// arccos x in radians, rounded once, with 1 - |x| taken on the exact digits
// near +-1 (read as a double, 0.999999 kept ten digits of its arccos);
// error 17 for |x| > 1.
BcdStatus BcdAcosRadians(BcdReal& x);
BcdStatus BcdDegreesToUnit(BcdReal& x, std::uint16_t unit);
BcdStatus BcdRadiansToUnit(BcdReal& x, std::uint16_t unit);
