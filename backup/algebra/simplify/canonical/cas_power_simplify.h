#pragma once
// Canonical powers and the complex-literal handler: trivial exponents and
// bases, the Real-mode rules for negative bases (odd roots keep their sign,
// even roots give Non-Real Result), powers distributed over products,
// powers of powers merged, and the special bases e, 10, abs and signum.
// Numeric powers themselves are CasNumberPower's.
//
// Every operation consumes its arguments and returns a tree the caller
// owns.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 14. Null or a node without exactly two operands raises
// 156; another opcode is returned unchanged.
CasNode* CasSimplifyPower(CasNode* power);
CasNode* CasMakePower(CasNode* base, CasNode* exponent);
// Handler of opcode 6.
CasNode* CasEvalComplex(CasNode* node);

// Helpers, each taking the split base and exponent.
CasNode* CasPowerOfZero(CasNode* base, CasNode* exponent);
CasNode* CasPowerOfProduct(CasNode* base, CasNode* exponent);
CasNode* CasPowerOfE(CasNode* base, CasNode* exponent);
CasNode* CasPowerOfTen(CasNode* base, CasNode* exponent);
CasNode* CasPowerOfPower(CasNode* base, CasNode* exponent);
CasNode* CasPowerOfAbs(CasNode* base, CasNode* exponent);
CasNode* CasPowerOfSignum(CasNode* base, CasNode* exponent);
// Real numbers, names, pi and e combined by sums and products only.
int CasIsPlainRealExpr(const CasNode* tree);
// A sum that looks negative, as -1 times it multiplied out; *negated tells
// whether it was.
CasNode* CasNegateIfNegativeSum(CasNode* sum, int* negated);
// Frees the tree; error node 43.
CasNode* CasReplaceByWrongType(CasNode* tree);
