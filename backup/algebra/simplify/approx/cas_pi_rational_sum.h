#pragma once
// The decimal value of a sum of rational multiples of pi and rationals
// alone (7pi - 22, 355/113 - pi), taken with a wide pi and rounded once.
// Each term rounded to 13 digits first kept only the rounded pi's digits
// beyond the rational's: 7pi - 22 showed -8.851424869999E-3 for
// -8.851424871447E-3. The sum itself stays exact while it is evaluated
// (the eigenvalue commands build on such sums); only its value changes.
//
// Reads its argument only.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// A real leaf for such a sum with a pi term and a rational term, all in
// reach; null for any other tree (the usual approximation then serves).
CasNode* CasApproximatePiRationalSum(const CasNode* sum);

// The exact parts of such a sum into *exact; false, with *exact unchanged,
// for any other tree.
bool CasReadPiRationalSum(const CasNode* sum, BcdPiSumExact* exact);

// The same reading of any such value: a lone rational, a lone rational
// multiple of pi, or a sum of them. False, with *exact unchanged, for any
// other tree.
bool CasReadPiRationalValue(const CasNode* value, BcdPiSumExact* exact);

// The same reading of an angle in degrees; a lone integer or fraction
// whose numerator is past reach is read less its whole turns (exact), where
// it was otherwise read on its 13-digit value
// (cos(6831226522240289/960791353339) showed 0 for -1.8E-14).
bool CasReadDegreeAngleValue(const CasNode* value, BcdPiSumExact* exact);

// The same reading of an angle in radians; a lone integer or fraction
// whose numerator is past reach is read as its whole part and a proper
// fraction (exact), where its 13-digit quotient near 10^7 radians kept the
// angle to some 1E-6 (cos(2801338685618370845/288706867727) was wrong from
// the sixth digit).
bool CasReadRadianAngleValue(const CasNode* value, BcdPiSumExact* exact);

// sin, cos or tan (opcode) in degrees of such a sum read exactly, taken on
// the wide sum and rounded once: a real leaf, the unsigned infinity on a
// pole of the tangent, or null out of reach. A fraction of degrees divided
// out first kept 13 digits of the angle, and sin(2112/13) lost its last
// digit.
CasNode* CasDegreeTrigOfPiRational(std::uint8_t opcode, const BcdPiSumExact& exact);

// sin, cos or tan (opcode) in radians of an integer or fraction read as
// above, on the wide sum and rounded once: a real leaf, or null for any
// other angle or past the radian functions' limit.
CasNode* CasRadianTrigOfRational(std::uint8_t opcode, const CasNode* angle);
