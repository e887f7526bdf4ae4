#pragma once
// and, or, xor and not of relations in one unknown in a decimal command. In
// 13-digit steps a relation's solution is a rounded decimal (x^2=2 gives
// x=1.414213562373) that the pairing of relations then compared exactly
// with the same value written as a root: (x^2=2) and (x>sqrt(2)) kept x=1.414213562 and
// (x^2=2) or (x>=sqrt(2)) dropped x=sqrt(2). Such a formula, decimals read
// as the exact decimals typed, is worked as Standard mode works it; the
// command then rounds the answer as usual.
//
// Reads its argument only; the exact work is guarded, and a formula it
// cannot finish stays as typed for the usual road.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The formulas in a typed command (owned; not yet folded or scaled) that are
// not under a with, sum, product, seq, integral or solve replaced by their
// exact form. Only in a decimal command outside the Assistant display; the
// tree is returned as it came otherwise.
CasNode* DecimalFormulasOnExactSides(CasNode* tree);

}  // namespace cas
