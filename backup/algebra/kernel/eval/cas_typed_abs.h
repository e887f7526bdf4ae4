#pragma once
// abs of a typed difference in a decimal command: a typed real is the exact
// number it shows, so abs(1.4142135623731-sqrt(2)) is 4.95E-15, not the
// 1E-13 its terms leave once each is rounded to 13 digits first, and
// abs(0.3333333333333-1/3)<10^-14 is false. Such an operand is evaluated
// exactly, its reals made rationals, and abs of it shown to the digits its
// guaranteed bounds fix; in a relation's side it stays exact for the
// relation's own bounds.
//
// Only operands of numbers, pi, e, powers, roots, ln, log and exp count:
// their bounds are exact models, so the digits shown are the value's.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The value of *node (taken over) when it is abs of such a sum in a decimal
// command: a real leaf, an exact rational's 13 digits, the exact value in a
// relation's side, or the node itself flagged final when the bounds fix no
// digit (any number shown would be noise). Null, with the tree unchanged,
// for any other node or where the exact value has no bounds (the usual walk
// then serves). A break raises; other failures of the exact attempt give
// null.
CasNode* EvaluateTypedAbs(CasNode* node);

}  // namespace cas
