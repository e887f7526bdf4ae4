#pragma once
// The integration table: elementary functions of a linear argument, powers
// with x in the exponent, sec^2 and csc^2, constants and x itself. Rules
// follow the contract of cas_integrate_subst.h: an antiderivative, the
// unintegrated part in the remainder slot (overwritten, not freed), the
// integer 0 as answer when nothing was done. The variable is borrowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A sum term by term (a product expanded first). Consumes f.
CasNode* CasIntegrateTableSum(CasNode* f, const CasNode* x, CasNode** remainder);

// One term: free of x, one factor holding x beside x-free factors, or a
// single factor. Consumes term.
CasNode* CasIntegrateTableTerm(CasNode* term, const CasNode* x, CasNode** remainder);

// One factor holding x: x itself, another leaf, a power, or a function of
// a linear argument. Consumes t.
CasNode* CasIntegrateTableEntry(CasNode* t, const CasNode* x, CasNode** remainder);
