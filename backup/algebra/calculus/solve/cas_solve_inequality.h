#pragma once
// Solving one inequality (<, >, <=, >=) for one variable: through the roots
// and poles of the difference of its sides when the variable is its only
// name, by linear isolation with parameters. The answer is a list of
// intervals (x op r, r op x, r1 op x op r2), isolated points x = r and the
// identity x = x, the empty list, the normalised relation d op 0 when the
// inequality is not solved, or an error node.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The relation is consumed, the variable (a name) kept.
CasNode* CasSolveInequality(CasNode* relation, const CasNode* variable);
// The same, with points (consumed: exact values) left out of every answer:
// the poles of the relation as typed that its evaluation cancelled, which
// x·(x-1)/(x-1) > 0 keeps at 1 though x > 0 does not show it. Non-real
// points are ignored. With the relation as typed (kept, may be null), the
// zeros of its cuts (consumed: the arguments of its logarithms and roots)
// split the line too, and the answer keeps only where its sides are real:
// x·ln(x)/ln(x) > -5 holds for x > 0, though x > -5 does not show it.
CasNode* CasSolveInequalityWithout(CasNode* relation, const CasNode* variable, std::vector<CasNode*> excluded,
                                   std::vector<CasNode*> cuts = {}, const CasNode* typed = nullptr);
// 1 when the atom is increasing or decreasing in the variable.
int CasIsMonotoneIn(const CasNode* atom, const CasNode* variable);

// Where f (kept) is zero, for an f that is zero on whole pieces of the line
// (an absolute value whose one sign makes the sides equal): the line is
// split at the zeros of each split expression (consumed), at the given
// points (consumed: exact values known to be zeros of f) and at the poles
// of f; every piece is tested at two inner points and every split point on
// its own. The answer has the inequality solver's form; null when a split
// expression's zeros cannot be found.
CasNode* CasSolveZeroSet(const CasNode* f, const CasNode* variable, std::vector<CasNode*> splits,
                         std::vector<CasNode*> zeros);

// Where f (kept), or each side of a relation f, has a real value, for an f
// cut off by its logarithms, roots and denominators: the line is split at
// the zeros of each split expression (consumed) and of each pole expression
// (consumed; its zeros are left out whatever f evaluates to there), and
// every piece is tested at two inner points, every other split point on its
// own. The inequality solver's answer form; null when a zero cannot be found.
CasNode* CasSolveDefinedSet(const CasNode* f, const CasNode* variable, std::vector<CasNode*> splits,
                            std::vector<CasNode*> poles);

// Where the sides of f (kept: a relation, or an expression standing for
// expression = 0) have real values that differ, for a not-equal whose
// equation holds on whole pieces of the line (abs(x) = x for x >= 0): split
// as CasSolveDefinedSet splits, with the same answer form; null when a zero
// cannot be found.
CasNode* CasSolveDifferSet(const CasNode* f, const CasNode* variable, std::vector<CasNode*> splits,
                           std::vector<CasNode*> poles);
