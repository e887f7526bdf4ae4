#pragma once
// The simplifier's constructors and handlers that the kernel calls: sums,
// products, powers, quotients and differences built from two trees and
// simplified at once, the expanding product, and the handlers of the sum,
// product and power nodes (opcodes 13, 12, 14).
//
// Every operation takes over the trees it is given and returns the tree the
// caller then owns (a number when the operands simplify to one). Errors are
// raised through the error frames.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers: the node is taken over and its simplified form returned.
CasNode* CasSimplifySum(CasNode* sum);
CasNode* CasSimplifyProduct(CasNode* product);
CasNode* CasSimplifyPower(CasNode* power);

CasNode* CasMakeSum(CasNode* a, CasNode* b);
CasNode* CasMakeProduct(CasNode* a, CasNode* b);
CasNode* CasMakePower(CasNode* base, CasNode* exponent);
// a * b^-1.
CasNode* CasMakeQuotient(CasNode* a, CasNode* b);
// a + (-1) * b.
CasNode* CasMakeDifference(CasNode* a, CasNode* b);
// a * b distributed over sums on either side; with the integer -1 it
// negates a tree.
CasNode* CasMultiplyExpand(CasNode* a, CasNode* b);
