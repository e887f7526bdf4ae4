#pragma once
// mod with a symbolic modulus, by the ratio of the two operands. Names are
// read as integers, but a term drops out as a multiple of y only when its
// quotient by y is whole: x is half of 2x, and mod(x, 2x) is x, not 0.

#include "backup/algebra/kernel/nodes/cas_node.h"

// When x / y is a real number c: x - y * floor(c), so x itself for
// 0 <= c < 1 and 0 when c is whole. Null otherwise. Both borrowed.
CasNode* CasModByConstantRatio(const CasNode* x, const CasNode* y);
// Whether term / y is an integer polynomial in names. Both borrowed.
bool CasIsWholeMultiple(const CasNode* term, const CasNode* y);
