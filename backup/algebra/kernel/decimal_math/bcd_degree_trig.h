#pragma once
// Sine, cosine and tangent of an angle in degrees given as a decimal real,
// the angle reduced exactly. Scaling the decimal by pi/180 first rounds the
// product, so sin 180 came out near -2E-13 and tan 90 as a large number.
// Here whole turns and quarter turns are taken off the decimal digits in
// integer arithmetic; only the remainder, at most 45 degrees, becomes
// radians. Multiples of 180 give a sine of exactly 0, odd multiples of 90 a
// cosine of exactly 0 and a pole of the tangent, and an angle close to such
// a point keeps every digit of its distance from it. No engine state.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

enum class BcdDegreeFunction : std::uint8_t { kSin, kCos, kTan };

inline constexpr int kBcdDegreeDone = 0;
inline constexpr int kBcdDegreePole = 1;        // tangent at an odd multiple of 90; x unchanged
inline constexpr int kBcdDegreeNotHandled = 2;  // not finite, or |x| of 9E9 or more; x unchanged

// The function's value replaces *x (rounded like every result).
int BcdDegreeTrig(BcdDegreeFunction function, BcdReal& x);

// Whether tan(x degrees) to the power of the exponent is a zero of the
// cotangent: x an odd multiple of 90 and the exponent a negative whole
// number. A shifted tangent such as tan(90-u) is held as 1/tan(u), so its
// zeros sit on the poles of tan(u); there the reciprocal is 0, as the
// unrewritten tangent gives, not Undefined. Reads only.
bool BcdDegreeCotangentZero(const BcdReal& x, const BcdReal& exponent);

// Takes whole turns off an angle in degrees of more than one turn, exactly
// on its digits: the result keeps the sign and lies within one turn, so a
// conversion to radians afterwards rounds only a small angle and lands
// within rounding of its pole or zero. An angle of at most 360 degrees in
// magnitude, and one beyond the forward functions' limit, stays as it is.
void BcdDegreesWithinTurn(BcdReal& x);
