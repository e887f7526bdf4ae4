#pragma once
// Guaranteed bounds of a real constant, so that a sign or an order is
// decided only when it is certain. The decimal approximation carries 13
// digits and its rounding noise reaches 1E-12, far more than many true
// differences between constants (pi - 3.1415926535897 is 9.3E-14, and
// sqrt(5) + sqrt(7) - sqrt(12 + 2 sqrt(35)) is 0): deciding from it turned
// true relations into No Solution and gave zero a sign.
//
// The bounds are intervals of 64-bit-mantissa long doubles, every result
// rounded outward: numbers, pi and e, sums, products, powers, exp, ln, log,
// square roots and abs are modelled exactly that way (a Real-mode odd root
// of a negative base as the real root), and so are arctan in radians and
// sin and cos in radians of a narrow argument on which they are monotone. Any other real
// constant (the rest of the trigonometric family, for one) is taken from its decimal
// approximation with a wide margin (1E-10 absolute and relative), which
// covers the 13-digit noise of the functions the kernel evaluates.
//
// Reads its argument only. A subtree with a name, an infinity, an error, a
// non-real part or an interval the model cannot carry (a logarithm or an
// even root whose argument may be 0 or less, a division by an interval
// holding 0, an overflow) gives no bounds. Approximating a subtree may
// raise as CasApproximate raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

struct CasBounds {
  long double low;
  long double high;
};

// True, with *out set, when x is a real constant whose bounds are known.
bool CasValueBounds(const CasNode* x, CasBounds* out);
// The sign code (kCasSignZero and friends) of an interval: positive or
// negative when the whole interval lies on one side of 0, zero only for the
// exact point 0, else unknown.
int CasBoundsSign(const CasBounds& b);
// |a|.
CasBounds CasBoundsAbs(const CasBounds& a);
// a - b, rounded outward.
CasBounds CasBoundsDifference(const CasBounds& a, const CasBounds& b);
// a * b, rounded outward.
CasBounds CasBoundsProduct(const CasBounds& a, const CasBounds& b);
// a + b, rounded outward.
CasBounds CasBoundsSum(const CasBounds& a, const CasBounds& b);
// 1 / a, rounded outward; false when a may be 0.
bool CasBoundsReciprocal(const CasBounds& a, CasBounds* out);
// e^a and ln a, rounded outward; false past the range or where a may be 0
// or less.
bool CasBoundsExp(const CasBounds& a, CasBounds* out);
bool CasBoundsLn(const CasBounds& a, CasBounds* out);
// cos a and sin a of an angle a in radians, whatever the angle mode; false
// where a is too wide (over 1E-6) or too large (past 1E6) to be bounded
// from its ends.
bool CasBoundsCos(const CasBounds& a, CasBounds* out);
bool CasBoundsSin(const CasBounds& a, CasBounds* out);
// The square root of a >= 0 and arctan a in radians, rounded outward; false
// where a may be negative (the root) or is not finite.
bool CasBoundsSqrt(const CasBounds& a, CasBounds* out);
bool CasBoundsArcTan(const CasBounds& a, CasBounds* out);
