#pragma once
// The integration engine's driver: it integrates f in x into an
// antiderivative and a remainder (the part no rule integrated), so that
// f = d/dx(antiderivative) + remainder. The driver runs substitution and
// one pass of the rule families, then, while a remainder is left, retries
// it rewritten: trigonometric expansion, collection, exponential forms and
// the half-angle substitution. Rules are chained by handing one rule's
// remainder to the next.
//
// Contract of every entry: f (or p) is consumed, x is borrowed, the
// remainder slot is always written (its old content is not freed), the
// integer 0 as answer means nothing was integrated and the integer 0 as
// remainder means complete success.
//
// The mutual recursion is bounded by the substitution level (nine levels)
// and by the one-pass nesting counter (four passes at once); a raise inside
// a pass leaves the counter raised until the next CasIntegratePair resets it.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Passes that would nest this deep do nothing; remainders above this many
// nodes skip the square-root rules.
inline constexpr int kCasOnePassNestingLimit = 5;
inline constexpr int kCasRootRuleNodeLimit = 250;

CasNode* CasIntegrateDriver(CasNode* f, const CasNode* x, int level, CasNode** remainder);
CasNode* CasIntegrateOnePass(CasNode* f, const CasNode* x, CasNode** remainder);
// The power rule over the monomials of the expanded f; the other terms go
// into *others as a coefficient list. Consumes f and x.
CasNode* CasIntegratePowerTerms(CasNode* f, CasNode* x, CasNode** others);
CasNode* CasIntegrateSumTerms(CasNode* f, const CasNode* x, CasNode** remainder);
CasNode* CasIntegrateProductTerm(CasNode* p, const CasNode* x, CasNode** remainder);

// The one-pass nesting counter.
void CasResetOnePassNesting();
int CasOnePassNesting();
