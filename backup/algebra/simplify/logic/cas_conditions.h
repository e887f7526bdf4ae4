#pragma once
// Conjunction and disjunction of the conditions a solver collects for its
// solutions. The same simplification as the logic operators, but each
// condition is first put in variable-first form instead of being judged
// (judging would call the solver again).
//
// Consume their arguments.

#include "backup/algebra/kernel/nodes/cas_node.h"

// x = x becomes true and x <> x false; a chain a < b < c becomes
// (b > a) and (b < c); 3 < x becomes x > 3; anything else is returned.
CasNode* CasOrientRelation(CasNode* formula);
CasNode* CasAndConditions(CasNode* a, CasNode* b);
CasNode* CasOrConditions(CasNode* a, CasNode* b);
