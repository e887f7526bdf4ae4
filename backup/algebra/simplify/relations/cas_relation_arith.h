#pragma once
// Sums, products and powers with relation operands, combined side by side:
// (a < b) + c is a + c < b + c, (a < b)·(c < d) is a·c < b·d when the signs
// of the sides allow it, and (a < b)^n is a^n ? b^n with the operator
// chosen from the exponent and the signs. Equations are threaded by the
// simplifiers themselves; every other relation operand comes here.
//
// Error nodes: 16 when a sign needed to choose the operator cannot be
// decided, when a relation is multiplied by a non-constant factor, when
// relation operands cannot be combined, and when a non-real quantity meets
// an inequality; 43 for two or more <> or inequality operands in one sum or
// product, and for a relation, truth value, list or matrix exponent of a
// relation. Non-relations given to the combiners raise 156.
//
// Every function consumes the node or relations it is given.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSumWithInequality(CasNode* sum);
CasNode* CasSumWithNotEqual(CasNode* sum);
CasNode* CasProductWithInequality(CasNode* product);
CasNode* CasProductWithNotEqual(CasNode* product);
CasNode* CasPowerOfInequality(CasNode* power);
CasNode* CasPowerOfNotEqual(CasNode* power);

// Pairwise combiners of two relations (both consumed).
CasNode* CasAddRelations(CasNode* a, CasNode* b);
CasNode* CasMultiplyRelations(CasNode* a, CasNode* b);
// The operator of a combination of an equation with a relation, or of two
// relations pointing the same way (the strict one wins); 156 when the
// directions disagree.
std::uint8_t CasCombinedRelationOp(const CasNode* a, const CasNode* b);
// The operator of (base relation)^exponent: 1 with *op written when it can
// be decided, else 0. The power is only read.
int CasPowerInequalityOp(const CasNode* power, std::uint8_t* op);
int CasPowerNotEqualOp(const CasNode* power, std::uint8_t* op);
