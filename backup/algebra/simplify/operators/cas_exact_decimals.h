#pragma once
// Commands of a decimal command whose data are plain numbers work on the
// exact values the decimals show and round the answer once. A typed decimal
// is an exact decimal fraction; worked out in 13-digit steps, a difference
// of close values keeps the steps' noise and a cancelling result shows it:
// variance({1001.1,1001.2,1001.3}) came out 9.99999999999E-3 for 0.01.
//
// The work runs guarded on a copy, in an exact command; what it took is
// given back when it fails (a break goes on). Nothing here changes the
// caller's tree.

#include <functional>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// A finite real leaf, an integer or a fraction.
bool IsPlainRealNumber(const CasNode* x);

// The exact answer of work on a copy of tree (borrowed) whose real leaves
// are made the exact rationals they show, worked out with the decimal
// command off; null where the work raises (Overflow, a full pool, an
// integer past its size) or gives an error node.
CasNode* ExactOfDecimals(const CasNode* tree, const std::function<CasNode*(CasNode*)>& work);

// An exact real constant (taken over) as a real leaf rounded once from its
// exact value: a number directly, anything else from bounds that settle
// its 13 digits. Null, the constant freed, where no such value is had.
CasNode* RoundedOnceOfExact(CasNode* exact);

// A matrix (borrowed) of plain numbers with a real among them.
bool IsMatrixOfDecimals(const CasNode* matrix);

// A matrix of exact numbers (taken over) with every element rounded once;
// null, the matrix freed, where an element is no such number.
CasNode* RoundedOnceOfExactMatrix(CasNode* exact);

}  // namespace cas
