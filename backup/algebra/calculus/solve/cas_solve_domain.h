#pragma once
// The roots of a solve checked against its equation as typed. Evaluating
// the equation cancels a factor that is zero where the equation is
// undefined ((x+3)(x+1)/(x+1) = 2 becomes x+3 = 2), so the root x = -1 of
// the simplified form is a point where the typed equation has no value.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Keeps a copy of the typed equation of a two-operand solve node for the
// solve handler, while the node's operands are evaluated; scopes nest.
class CasTypedSolveScope {
 public:
  explicit CasTypedSolveScope(const CasNode* solve);
  ~CasTypedSolveScope();
  CasTypedSolveScope(const CasTypedSolveScope&) = delete;
  CasTypedSolveScope& operator=(const CasTypedSolveScope&) = delete;

 private:
  CasNode* saved_;
};

// The typed equation of the innermost scope, handed over (the caller owns
// it), or null when there is none or it was taken already.
CasNode* CasTakeTypedSolveEquation();

// answer (a list, taken over) without the entries x = v at which typed (an
// equation or an expression standing for expression = 0) evaluates to
// Undefined.
CasNode* CasDropUndefinedRoots(CasNode* answer, const CasNode* typed, const CasNode* x);

// The removed poles of typed (kept; null gives none) on their own, for a
// solver that leaves them out as it goes (an inequality's): the exact zeros
// of its denominators, and the points where it is Undefined. None when one
// of those zeros is not a plain point.
std::vector<CasNode*> CasTypedPoles(const CasNode* typed, const CasNode* x);

// The arguments (copies) whose zeros bound where typed (kept; null gives
// none) has sides of real value: of every logarithm and square root, and
// the base of a power to an exponent that is no integer. An inequality's
// evaluation may cancel them (x*ln(x)/ln(x) > -5 becomes x > -5), while
// its typed form has no order where they are negative.
std::vector<CasNode*> CasTypedCuts(const CasNode* typed, const CasNode* x);

// answer (a list, taken over) of an equation or a not-equal whose typed
// form has removed poles, the zeros of its denominators where it is
// Undefined: x/x = 1 holds for every x but 0. An identity {x = x} becomes
// the list of x <> p over those points, and a not-equal's x <> v entries
// are joined by them. An identity whose typed form is cut by logarithms or
// roots (Real mode), or an inequality's identity, becomes the intervals
// where the typed form has a value: ln(x) - ln(x) = 0 holds for x > 0; so
// does a not-equal's x <> v entries cut by logarithms (Real mode), less the
// points v: ln(x) <> 1 holds for 0 < x < e and e < x. Any
// other answer, or poles that are not all plain points (a family, an
// unsolved denominator), leave the answer as it is.
CasNode* CasExcludeRemovedPoles(CasNode* answer, const CasNode* typed, const CasNode* x);
