#pragma once
// The floored modulus where 13 digits do not settle it, in a decimal
// command's number part (mod, int, intg, frac worked out exactly, see
// CasRealsAreRounded): guaranteed bounds of 64-bit mantissas fix floors of
// quotients up to about 9E18, and a real read back in its 13-digit
// rounding (pi/3->v) gives only the digits its rounding leaves sure. Outside
// such a part nothing here applies (exact answers keep to what 13 digits
// fix, as their form would show the floor).
//
// Reads its arguments unless said; bounding may raise as CasApproximate
// raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

// How far a value worked out in 13-digit steps may stand from the true
// one, relative to it: a few units of its 13th digit, as the roundings of
// an approximation add up.
inline constexpr double kCasApproximationSpread = 1e-12;

// True in the exact evaluation of a decimal command's number part (not in
// Assistant display, which keeps its forms).
bool CasInDecimalNumberPart();

// True, in such a part, when the tree holds a real that fills 11 or more
// of its digits: the rounding of a value such as pi/3 (pi itself reads
// 3.14159265359, its 13th digit a zero), or of a number typed longer than
// the 15 digits a real holds, not the number its digits spell. A shorter
// one (2.5, 3., 123456.789) is taken as it reads.
bool CasHoldsRoundedReal(const CasNode* t);

// The tree (taken over) with its reals that are not roundings made the
// fractions their digits spell, in such a part: worked out in 13-digit
// steps, 1000000.25 - 954929*pi/3 kept seven right digits.
CasNode* CasShortRealsExact(CasNode* t);

// floor(x/m) of numeric constants as an integer node where bounds on the
// quotient fix it, widened by the spread of each operand holding a rounded
// real, and the quotient's bounds by the given relative spread; null where
// they leave it open or it passes 9E18.
CasNode* CasBoundedFloor(const CasNode* x, const CasNode* m, long double quotientSpread = 0);

// True where x and m have bounds and the bounds of x/m hold an integer
// strictly inside, so that no floor of the quotient is sure.
bool CasBoundsLeaveFloorOpen(const CasNode* x, const CasNode* m);

// x mod m (both taken over), a rounded real among them: a real leaf of the
// digits that the operands' bounds fix, or error node 15 (Overflow) where
// they fix no floor or no digit.
CasNode* CasRoundedMod(CasNode* x, CasNode* m);

// In such a part, the digits of the whole part of the numeric constant x
// that bounds on x fix, for int and intg where the floor itself is past
// every bound's reach (10^20+e): the whole part stands within 1 of x, far
// below its 13th digit. A real leaf; below 1E13 in size, where 1 is among
// the digits of x, an integer node where the bounds fix the whole part
// itself (truncated toward 0 for int, floored for intg). Null outside such
// a part or where the bounds fix neither.
CasNode* CasWholePartDigits(const CasNode* x, bool towardZero);
