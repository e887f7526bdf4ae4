#pragma once
// Whether a tree is a plain number in disguise, and its value: trees built
// only from numbers, pi, e and functions of them. Used by the sign tests,
// the matrix and eigenvalue commands, the number-part functions and the
// numeric back ends.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 for numbers, pi, e, a factorial of a non-negative integer, and any
// node with operands all of which are numeric constants (sums, powers,
// complex literals, lists, sin(1) ...); 0 for names, strings, infinities,
// error nodes, const, constn, max, min, mod, dms, the imaginary-multiple
// node and nodes without operands. Only reads.
int CasIsNumericConstant(const CasNode* tree);
// The approximate value of a numeric constant of at most 200 nodes: 1 with
// a new tree in *value when the approximation (or, failing that, its
// evaluation) differs from the tree; 0 with nothing made otherwise. The
// tree stays the caller's.
int CasTryNumericValue(const CasNode* tree, CasNode** value);
// The decimal real of a real or integer leaf (a real's 12 bytes as they
// are); any other node raises 156. An integer too large for a decimal real
// gives the conversion's special value.
void CasNodeToBcdReal(const CasNode* node, BcdReal* out);
