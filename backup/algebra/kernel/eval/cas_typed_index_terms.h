#pragma once
// A sum or a product sign over a short whole range, in a decimal command,
// of a term typed with pi: each term is the typed term with the index value
// put in, evaluated as the typed line is. Evaluated first with the index
// free, the term's typed reals were folded into one 13-digit real
// (2-(j*pi/6-3022218.93953736) became 3022220.939537-j*pi/6), and the
// wide pi sum that the typed line takes at the index kept only those
// digits.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The value of *node (taken over) when it is such a sign: its bounds whole
// numbers at most ten apart (200 when the term holds a typed real, 20000
// for sin, cos or tan in degree mode), lowest
// first, its term holding pi and no name but the index (in degree mode also
// names holding numbers), no list or matrix
// among its operands, not in Assistant mode, each term a finite number. Null, with the tree unchanged, for any
// other (the sign's handler then serves). With sin, cos or tan in the
// term the value shown is settled on bounds of the terms
// (IndexTermBounds): only digits they fix, where the 13-digit steps stray;
// in radian mode, where the bounds contradict the steps, or a product
// passes the decimal range and no term is 0, null.
CasNode* EvaluateTypedIndexTerms(CasNode* node);

}  // namespace cas
