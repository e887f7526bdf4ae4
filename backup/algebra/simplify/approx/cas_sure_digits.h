#pragma once
// The decimal value of a real constant from guaranteed bounds on it: only
// the digits the bounds fix are shown. The constants read here are exact
// answers whose angles are radian measure whatever the unit (the degree
// pass scaled or held them as pi/180 times the angle), so they are bounded
// as radians: read in degrees, sin and cos fell back to the 13-digit
// approximation with a margin of 1E-10, and 180/pi (1 - cos(pi/180))
// kept five digits.
//
// Reads its arguments only; bounding may raise as CasApproximate raises.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

// The value of the constant (borrowed), rounded to the significant digits
// (13 at most) that its bounds fix to within one unit of the last: a real
// leaf. Null when the bounds fix no digit; *known then tells whether bounds
// could be had at all.
CasNode* CasSureDigitsOfConstant(const CasNode* exact, bool* known);
// The same, with the count of digits the bounds fix in *digits.
CasNode* CasSureDigitsOfConstant(const CasNode* exact, bool* known, int* digits);

// tan^-1 of the constant (borrowed, in radian form as CasSureDigitsOfConstant
// reads it) in radians, as tan^-1 of a real gives it in any unit, from
// bounds on the exact form: a real leaf of 13 sure digits, or of the digits
// the long double bounds fix where no 13 could be settled. Null when the
// bounds fix no digit; *known then tells whether bounds could be had.
CasNode* CasSureArcTanOfConstant(const CasNode* exact, bool* known);

// True when bounds on the constant (borrowed) prove the decimal value off
// by more than the given units of its 13th significant digit.
bool CasDecimalProvenOff(const CasNode* exact, const BcdReal& value, double units);

// What to show for a finite decimal worked out in 13-digit steps, given
// finite bounds on the exact value: the digits the bounds fix (a real leaf)
// where they prove the decimal off by more than a unit of its 13th digit,
// or fix all 13 digits and round them otherwise; 0 where they prove it
// rounding noise around 0. Null where the decimal stands.
CasNode* CasSureDigitsOfBounds(const CasBounds& bounds, const BcdReal& stepped);

// The middle of the bounds rounded to the significant digits (13 at most)
// they fix to within one unit of the last: a real leaf; null when they fix
// none.
CasNode* CasSureDigitsWithin(const CasBounds& bounds);

// Evaluates the tree (owned) with the evaluator given. In a decimal
// command, a constant with trigonometric functions in it whose value,
// worked out in 13-digit steps, its bounds prove off by more than a unit
// of its 13th digit shows the digits the bounds fix instead: a value put
// into an exact answer whose terms cancel, such as the integral up to x
// given x = 1, 180/pi (1 - cos 1), came out 8.726424720003E-3 for
// 8.726424738182E-3.
CasNode* CasEvaluateKeepingSureDigits(CasNode* tree, CasNode* (*evaluate)(CasNode*));

// The value (owned) worked out in a decimal command from an exact constant
// (borrowed, its angles in the command's unit: as stored, or as approx
// receives them), showing the digits bounds on the exact form fix where
// they prove the value off: the closed form of the sum of sin(j)^2 from 1
// to 1000 in degrees, its terms cancelling, came out 505.3835035955 for
// 505.3835033772. In degree mode a fetched form has its functions of
// numbers worked out at once, so the bounds are taken on the stored one.
CasNode* CasKeepSureDigitsOf(const CasNode* exact, CasNode* value);

// The same for any real constant (borrowed, its angles in radian measure
// as an exact answer holds them), not only one with trigonometric
// functions in it: the value of an exact remainder whose terms cancel.
CasNode* CasKeepBoundedDigits(const CasNode* exact, CasNode* value);
