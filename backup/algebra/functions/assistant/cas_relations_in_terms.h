#pragma once
// Relations inside sums, products and powers, as the Assistant writes
// them: (a = b) + c adds c to both sides, 2·(x < 3) doubles both sides. The
// result is one relation whose sides carry the arithmetic, unsimplified: a
// sum of inequalities keeps their common direction, a negative factor
// reverses it, a zero factor makes an equation, and a factor of unknown
// sign is refused (error 43). A relation that decides to true or false, or
// is invalid, gives error 16.
//
// Each takes the sum, product or power node, consumes it and returns the
// relation or an error node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasCombineEquations(CasNode* node);
CasNode* CasCombineNotEqualSum(CasNode* node);
CasNode* CasCombineInequalitySum(CasNode* node);
CasNode* CasCombineNotEqualProduct(CasNode* node);
CasNode* CasCombineInequalityProduct(CasNode* node);
// (l = r)^x and (l R r)^x with R an inequality or <>.
CasNode* CasPowerOfEquation(CasNode* power);
CasNode* CasPowerOfRelation(CasNode* power);
