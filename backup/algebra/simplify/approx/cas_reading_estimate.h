#pragma once
// A cheap look at a decimal command's exact reading before its bounds are
// worked out: in double intervals, every step widened past its rounding,
// the value of the reading's forms that the big-integer bounds read
// (numbers, typed reals, pi, e, sums, products, whole powers and roots,
// abs, ln, and sin, cos, tan and tan^-1 in radians). Where the interval
// keeps within a 13-digit step of the value the decimal steps gave, the
// bounds could not show a value more than a unit off it, and most decimal
// lines end here: the bounds cost more than the whole line.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Whether the value of reading (borrowed) lies, proven, strictly within
// 1.25 steps of the 13th digit of stepped on either side (the step below a
// power of ten being the next decade's): its 13 digits are then stepped's
// or a neighbour. False for a form not read, a zero or non-finite stepped
// value, or an interval too wide to tell.
bool CasReadingWithinAStep(const CasNode* reading, const BcdReal& stepped);
