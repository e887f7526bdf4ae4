#pragma once
// Small helpers shared by the differential-equation solver's files: marks,
// equations, lists, the constants of the current answer, substitution and
// the solver and integrator calls in the forms the methods use them.
//
// Ownership follows the engine: a parameter named as taken is consumed,
// everything else is only read.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace dsolve {

// The tree holds the needle somewhere (equal subtree).
bool Holds(const CasNode* tree, const CasNode* needle);
// The tree holds any derivative mark (opcodes 93 to 95).
bool HoldsAnyMark(const CasNode* tree);
// y', y'' or y''' around a copy of y (primes 1 to 3).
CasNode* Mark(int primes, const CasNode* y);

// left = right, both taken, not evaluated.
CasNode* Equation(CasNode* left, CasNode* right);
bool IsEquation(const CasNode* tree);
const CasNode* LeftSide(const CasNode* equation);
const CasNode* RightSide(const CasNode* equation);
// left - right of an equation (taken); any other tree is returned as it is.
CasNode* Difference(CasNode* tree);

// The terms of a sum, or the tree itself as its one term.
std::vector<const CasNode*> TermsOf(const CasNode* tree);
CasNode* ListOf(const std::vector<CasNode*>& trees);
std::vector<CasNode*> TakeElements(CasNode* list);
bool IsList(const CasNode* tree);

// const at the counter + k (k = 0, 1, 2), the counter unchanged.
CasNode* Constant(int k);
// Moves the const counter by delta, folding past 256 as the solvers do.
void AdvanceConstCounter(int delta);

// The tree (taken) with every subtree equal to old replaced by new and
// re-evaluated.
CasNode* Replaced(CasNode* tree, const CasNode* oldTree, const CasNode* newTree);
// The tree (taken) evaluated.
CasNode* Evaluated(CasNode* tree);

// The integer 0 / an error or Undefined node anywhere / an integral anywhere.
bool IsZeroInteger(const CasNode* tree);
bool HoldsErrorOrUndefined(const CasNode* tree);
bool HoldsIntegral(const CasNode* tree);

// The solutions of f = 0 (f taken) for any subtree as the unknown (a name,
// a mark or a constant): the unknown is stood in for by a fresh name while
// the solver runs. An error node, or a list of equations unknown = v and
// unsolved equations.
CasNode* SolveFor(CasNode* f, const CasNode* unknown);
// The antiderivative of f (taken) in x; an integral node where the
// integrator has no rule.
CasNode* Integrate(CasNode* f, const CasNode* x);
// The derivative of f (taken) in x.
CasNode* Derive(CasNode* f, const CasNode* x);
// The slope of g in x when g is linear in x (its derivative free of x),
// else null.
CasNode* SlopeIn(const CasNode* g, const CasNode* x);
// e^g with g holding x.
bool IsExpOfX(const CasNode* t, const CasNode* x);
// An Euler equation's forcing f (taken) in t = ln(x), the name x standing
// for t: ln(x) becomes t before x becomes e^t, as ln(e^t) is not t while
// complex values are allowed.
CasNode* InLogTime(CasNode* f, const CasNode* x);

// Arithmetic on trees, each operand taken (simplifying constructors).
CasNode* Add(CasNode* a, CasNode* b);
CasNode* Sub(CasNode* a, CasNode* b);
CasNode* Mul(CasNode* a, CasNode* b);
CasNode* Div(CasNode* a, CasNode* b);
CasNode* Pow(CasNode* a, CasNode* b);
CasNode* Neg(CasNode* a);
// e^a, ln(a), sin(a), cos(a) of a (taken), evaluated.
CasNode* ExpOf(CasNode* a);
CasNode* LnOf(CasNode* a);
CasNode* SinOf(CasNode* a);
CasNode* CosOf(CasNode* a);
CasNode* IntNode(int value);

// e read as a·m + b, m being y (kind 0) or its mark of kind primes: 0 when
// it is not of that form (more terms, another exponent), 1 with copies of
// a and b, 2 with a alone (b null: e = a·m).
int LinearIn(const CasNode* e, const CasNode* y, int kind, CasNode** a, CasNode** b);

// A fresh one-letter name absent from the tree, released on scope exit
// (also when an error unwinds).
class FreshName {
 public:
  explicit FreshName(const CasNode* tree);
  ~FreshName();
  FreshName(const FreshName&) = delete;
  FreshName& operator=(const FreshName&) = delete;
  const CasNode* get() const { return name_; }
  bool ok() const { return name_ != nullptr && name_->opcode == kOpName; }

 private:
  CasNode* name_;
};

}  // namespace dsolve
