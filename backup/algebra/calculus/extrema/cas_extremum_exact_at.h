#pragma once
// Values of fMin and fMax at decimal candidate points, read exactly. A
// critical point the root search gives in decimals sits a last digit off
// the true one; the value there, worked out in decimals, loses everything
// to cancellation where two wells differ by 1E-15 (the terms are 1E-1),
// and the wrong well wins. Worked out exactly at the decimal the point
// shows, the value is the true one but for the point's offset, which a
// rational function's slope and bend there bound.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// The value of g at a decimal point (a real leaf), with g's decimals and
// the point's taken as the exact numbers they show: an integer or a
// fraction; null when the point is no decimal, g is no rational function
// of x or its value there is not rational (an irrational constant in g).
// New tree.
CasNode* ExactValueAtDecimal(const CasNode* g, const CasNode* x, const CasNode* point);

// Whether the exact values va at a and vb at b (one point at least a
// decimal) differ by less than the decimal points' offsets from the true
// critical points may move them: the two are then one value. False when
// neither point is a decimal or a value is not rational.
bool WithinDecimalSpread(const CasNode* g, const CasNode* x, const CasNode* a, const CasNode* va, const CasNode* b,
                         const CasNode* vb);

}  // namespace cas::extrema
