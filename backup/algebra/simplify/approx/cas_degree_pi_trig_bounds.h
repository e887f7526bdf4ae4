#pragma once
// sin, cos and tan in degree mode of an angle that is exactly a rational
// multiple of pi beside a rational in degrees (j*pi + 12.345 once j is put
// in, the typed decimal read as the rational it shows), to some 30 digits
// with a bound on the error. Bounded as radians from a long double angle,
// a few hundred radians of it are known to some 1E-16 only, and a sum of a
// few hundred such values lost its 13th digit: here whole quarter turns
// are taken off the exact degrees with a wide pi first, and only the
// rest, at most 45 degrees, becomes radians.
//
// Reads its arguments only; the exact steps allocate and free nodes and
// may raise as the evaluator raises.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// opcode is kOpSin, kOpCos or kOpTan; angle is the function's operand in
// the degree pass's form, a radian measure (pi/180 times the degrees, held
// or multiplied out). False, with *out unwritten, for any other angle, on
// a pole of the tangent, and past 2^52 degrees (the degree functions' own limit,
// 9E9, does not hold here: a sum of refused terms still has a value).
bool CasDegreePiTrigValue(std::uint8_t opcode, const CasNode* angle, BcdWideValue* out);

// The same in radian mode, for an angle that is exactly a rational, a
// rational multiple of pi, or a sum of the two (7j, 5/2*j - 1/2 once j is
// put in): quarter turns are taken off on a wide pi. False for any other
// angle, on a pole of the tangent, and past 2^52.
bool CasRadianPiTrigValue(std::uint8_t opcode, const CasNode* angle, BcdWideValue* out);
