/*
 * Puts the engine's tree constructors, predicates, substitution, solver and integrator calls into
 * the short forms that the solving methods chain together. Trees passed as non-const pointers are
 * consumed and the result replaces them, while const ones are only read, so callers copy whatever
 * they need again. The solver and the logarithmic-time change of variable also borrow a temporary
 * name through a scope guard, swapping it in for a subtree and back out before the guard releases
 * it.
 */
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"

#include "backup/algebra/kernel/nodes/cas_order.h"

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"

namespace dsolve {

bool Holds(const CasNode* tree, const CasNode* needle) {
  return tree != nullptr && CasTreeContains(needle, tree) != 0;
}

bool HoldsAnyMark(const CasNode* tree) {
  return CasTreeHasOpcodeTriple(tree, kOpDerivative1, kOpDerivative2, kOpDerivative3) != 0;
}

CasNode* Mark(int primes, const CasNode* y) {
  switch (primes) {
    case 1: return CasNewDerivMark1(y);
    case 2: return CasNewDerivMark2(y);
    default: return CasNewDerivMark3(y);
  }
}

CasNode* Equation(CasNode* left, CasNode* right) { return CasNewBinary(kOpEqual, left, right); }

bool IsEquation(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpEqual && tree->count == 2; }

const CasNode* LeftSide(const CasNode* equation) { return equation->u.links.first; }

const CasNode* RightSide(const CasNode* equation) { return CasSecondOperand(equation); }

// A tree that is no equation passes through unchanged, so callers may hand in either form and read
// the result as an expression equal to 0.
CasNode* Difference(CasNode* tree) {
  if (!IsEquation(tree)) return tree;
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  CasSplitBinary(tree, &left, &right);
  return Sub(left, right);
}

// The pointers are borrowed from the tree and hold only while it lives unchanged. The tree must
// not be null.
std::vector<const CasNode*> TermsOf(const CasNode* tree) {
  std::vector<const CasNode*> terms;
  if (tree->opcode == kOpSum) {
    for (const CasNode* t : cas::OperandsOf(tree)) terms.push_back(t);
  } else {
    terms.push_back(tree);
  }
  return terms;
}

CasNode* ListOf(const std::vector<CasNode*>& trees) {
  if (trees.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, trees);
}

std::vector<CasNode*> TakeElements(CasNode* list) { return cas::TakeOperandsAndFree(list); }

bool IsList(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpList; }

CasNode* Constant(int k) {
  switch (k) {
    case 0: return CasNewConstAtCounter();
    case 1: return CasNewConstAtCounterPlus1();
    default: return CasNewConstAtCounterPlus2();
  }
}

// Keeps a counter in 1 to 256: 255 moved by 3 gives 258, folded to 2, and 1 moved by −2 gives −1,
// folded to 255. It folds once, so delta must stay within ±256.
void AdvanceConstCounter(int delta) {
  int next = CasGetConstCounter() + delta;
  if (next > 256) next -= 256;
  if (next < 1) next += 256;
  CasSetConstCounter(static_cast<std::int16_t>(next));
}

CasNode* Replaced(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  CasReplaceAndEval(&tree, oldTree, newTree);
  return tree;
}

CasNode* Evaluated(CasNode* tree) { return CasEvaluate(tree); }

// A decimal zero does not count, since the node must be an integer; callers that work with rounded
// values test for those separately.
bool IsZeroInteger(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpInteger && CasIsZero(tree); }

bool HoldsErrorOrUndefined(const CasNode* tree) {
  return CasTreeHasOpcodePair(tree, kOpError, kOpUndefined) != 0;
}

bool HoldsIntegral(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpIntegral) != 0; }

CasNode* SolveFor(CasNode* f, const CasNode* unknown) {
  if (unknown->opcode == kOpName) return CasSolveForVariable(f, unknown);
  // The name is picked against f, so it cannot collide with a name already in it.
  FreshName v(f);
  if (!v.ok()) {
    CasFreeTree(f);
    // With no name to be had, the result is an empty list, which reads as no solutions and not as
    // an error.
    return CasNewNode(kOpList, 0);
  }
  f = Replaced(f, unknown, v.get());
  CasNode* answer = CasSolveForVariable(f, v.get());
  // The unknown must be back in the answer before v leaves scope and gives its name up.
  CasReplaceSubtree(&answer, v.get(), unknown);
  return answer;
}

CasNode* Integrate(CasNode* f, const CasNode* x) { return CasIntegrateIn(f, x); }

CasNode* Derive(CasNode* f, const CasNode* x) { return CasDerivative(f, x); }

// 3x + 1 gives 3, and x² gives null because its derivative 2x still holds x. A g free of x gives
// 0, not null, so callers that need a real slope must test for zero too.
CasNode* SlopeIn(const CasNode* g, const CasNode* x) {
  CasNode* slope = Derive(CasCopyTree(g), x);
  if (!Holds(slope, x)) return slope;
  CasFreeTree(slope);
  return nullptr;
}

// The exponent need only hold x, so e^(x²) passes; linearity is for the caller to check.
bool IsExpOfX(const CasNode* t, const CasNode* x) {
  return t->opcode == kOpPower && t->u.links.first->opcode == kOpE && Holds(CasSecondOperand(t), x);
}

CasNode* InLogTime(CasNode* f, const CasNode* x) {
  FreshName t(f);
  if (t.ok()) {
    CasNode* lnx = LnOf(CasCopyTree(x));
    f = Replaced(f, lnx, t.get());
    CasFreeTree(lnx);
  }
  CasNode* et = ExpOf(CasCopyTree(x));
  f = Replaced(f, x, et);
  CasFreeTree(et);
  // This comes last because an x put back earlier would itself have become e^x. For x·ln(x) the
  // steps are x·t, e^x·t, e^x·x.
  if (t.ok()) f = Replaced(f, t.get(), x);
  return f;
}

CasNode* Add(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* Sub(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* Mul(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* Div(CasNode* a, CasNode* b) { return CasMakeQuotient(a, b); }
CasNode* Pow(CasNode* a, CasNode* b) { return CasMakePower(a, b); }
CasNode* Neg(CasNode* a) { return CasMakeProduct(CasNewMinusOne(), a); }
CasNode* ExpOf(CasNode* a) { return CasMakePower(CasNewE(), a); }
CasNode* LnOf(CasNode* a) { return CasEvaluate(CasNewUnary(kOpLn, a)); }
CasNode* SinOf(CasNode* a) { return CasEvaluate(CasNewUnary(kOpSin, a)); }
CasNode* CosOf(CasNode* a) { return CasEvaluate(CasNewUnary(kOpCos, a)); }
CasNode* IntNode(int value) { return CasNewIntegerFromInt(value); }

// Works from a list of coefficient and exponent pairs: 3y' + x read in y' gives 3 with exponent 1,
// then x with exponent 0, hence a = 3, b = x and result 1. On result 0 both outputs stay null.
int LinearIn(const CasNode* e, const CasNode* y, int kind, CasNode** a, CasNode** b) {
  *a = nullptr;
  *b = nullptr;
  CasNode* list = CasDSolveCoefficientsIn(e, y, kind);
  int result = 0;
  if (IsList(list) && list->count >= 1 && list->count <= 2) {
    CasNode* c1 = nullptr;
    CasNode* e1 = nullptr;
    CasOperandCell* next = CasFirstTerm(list, &c1, &e1);
    // The leading exponent must be exactly 1, which turns away y² as well as a list that starts
    // with the constant term.
    if (e1 != nullptr && e1->opcode == kOpInteger && CasIsOne(e1)) {
      if (next == nullptr) {
        *a = CasCopyTree(c1);
        result = 2;
      } else {
        CasNode* c0 = nullptr;
        CasNode* e0 = nullptr;
        CasNextTerm(next, &c0, &e0);
        if (e0 != nullptr && IsZeroInteger(e0)) {
          *a = CasCopyTree(c1);
          *b = CasCopyTree(c0);
          result = 1;
        }
      }
    }
  }
  // The coefficients point into this list, which is why a and b were copied out first.
  CasFreeTree(list);
  return result;
}

FreshName::FreshName(const CasNode* tree) : name_(CasPickFreeName(tree)) {}

// The pick can yield a node that is not a name, for which ok() is false; that one is freed as an
// ordinary tree, while a real name goes back for reuse.
FreshName::~FreshName() {
  if (name_ == nullptr) return;
  if (name_->opcode == kOpName)
    CasReleaseFreeName(name_);
  else
    CasFreeTree(name_);
}

}  // namespace dsolve
