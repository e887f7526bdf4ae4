#pragma once
// Small pieces the substitution, table and by-parts rules share: tests on
// trees in x, linear arguments, and the logarithm of Real mode.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace casint {

// The tree holds x somewhere (equality by CasTreesEqual).
bool Holds(const CasNode* tree, const CasNode* x);
// An integer leaf that is even (zero included).
bool IsEvenInteger(const CasNode* tree);
// The integer 0: the answer of a rule that did nothing, the remainder of
// one that finished.
bool IsIntZero(const CasNode* tree);
// A rule that declines: the answer 0, its whole input as the remainder.
CasNode* Decline(CasNode* input, CasNode** remainder);
// Decline, freeing what the rule took besides its input.
CasNode* DeclineAndFree(CasNode* input, CasNode* other, CasNode** remainder);
// For u = a*x + b with a and b free of x and a not zero: a copy of a;
// otherwise null. u is only read.
CasNode* LinearSlope(const CasNode* u, const CasNode* x);
// ln(abs(u)) in Real mode, ln(u) in Complex mode; u consumed.
CasNode* LogOf(CasNode* u);
// a / b with a and b consumed; b integer 1 leaves a alone.
CasNode* DivideUnlessOne(CasNode* a, CasNode* b);
// Sum of two rule results where the integer 0 means nothing; consumed.
CasNode* AddResults(CasNode* a, CasNode* b);

}  // namespace casint
