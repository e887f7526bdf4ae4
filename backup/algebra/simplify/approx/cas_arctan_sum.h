#pragma once
// Arc tangents of rational numbers in a sum, joined into one:
// tan^-1(1/2)+tan^-1(1/3) is tan^-1(1)+0 = pi/4, and
// 4tan^-1(1/5)-tan^-1(1/239) is pi/4 too, so that such a sum minus pi/4
// expands to 0 and not to a rounding of 1E-13. The angles are the
// arguments of the Gaussian integers (q+pi) of the terms p/q, multiplied.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Takes the sum over; gives it back as it was where it holds fewer than two
// such terms (multiples up to 16, over up to 16, of tan^-1(p/q), p and q
// below 2^15),
// in degrees, or where the product grows past 2^31.
CasNode* CasJoinArcTangents(CasNode* sum);
