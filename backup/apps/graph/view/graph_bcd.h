#pragma once
// Short decimal-real helpers of the graph view (by value, as BcdVal*).

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/framework/numbers/bcd_val.h"

namespace graphbcd {

inline BcdReal Int(int n) { return BcdValFromInt(n); }
inline BcdReal Add(const BcdReal& a, const BcdReal& b) { return BcdValAdd(a, &b); }
inline BcdReal Sub(const BcdReal& a, const BcdReal& b) { return BcdValSub(a, &b); }
// a - b worked on the stored decimal digits and rounded once to `digits`
// (1 to 15) significant digits: Sub goes through doubles, whose binary
// residue stands out where the two nearly cancel (1 - 1.0000000000001
// reads -9.992E-14, not -1E-13). *tie, when given, tells whether the
// exact difference lay half way between the two nearest.
BcdReal DecimalSub(const BcdReal& a, const BcdReal& b, int digits = 15, bool* tie = nullptr);
inline BcdReal Mul(const BcdReal& a, const BcdReal& b) { return BcdValMul(a, &b); }
inline BcdReal Div(const BcdReal& a, const BcdReal& b) { return BcdValDiv(a, &b); }
inline bool Less(const BcdReal& a, const BcdReal& b) { return BcdValLess(a, &b) != 0; }
inline bool LessEq(const BcdReal& a, const BcdReal& b) { return BcdValLessOrEqual(a, &b) != 0; }
inline bool Finite(const BcdReal& a) { return BcdKindOf(a) == BcdKind::Finite; }
inline bool Positive(const BcdReal& a) { return Finite(a) && BcdValSign(a) > 0; }
inline bool IsZero(const BcdReal& a) { return Finite(a) && BcdValIsZero(a) != 0; }
// a < b for finite values by their stored digits and exponents, exact at
// every exponent (the arithmetic takes values near the smallest exponent
// for zero).
bool ExactLess(const BcdReal& a, const BcdReal& b);
BcdReal Log10(const BcdReal& a);
BcdReal Pow10(const BcdReal& a);
// 10^n exactly, made from its stored layout (1 and the exponent word),
// not computed; the error value 3 beyond the exponent range.
BcdReal PowerOfTen(int n);
BcdReal ErrorValue(std::uint16_t code);
// cos and sin of an angle in the unit of setup flag 2 (0 degrees, 1
// radians). Degrees are reduced exactly by whole and quarter turns first,
// so cos 90 is 0, not a rounding residue.
void CosSin(const BcdReal& angle, int angleUnit, BcdReal* c, BcdReal* s);
bool IsErrorValue(const BcdReal& a, std::uint16_t code);
// The nearest integer to v (halves upward: floor(v + 0.5)) as an int:
// false when v is not finite or
// the result leaves the 32-bit range (*sign then tells the side).
bool RoundHalfUp(const BcdReal& v, long long* out, int* sign);
// The pixel offset of a quotient: the integer part of v + 0.5 (toward
// zero), so a point up to 1.5 pixels before the first pixel still lands on
// it, while one past the other edge is rounded to the nearest. Same
// failures as RoundHalfUp.
bool PixelOffset(const BcdReal& v, long long* out, int* sign);

}  // namespace graphbcd
