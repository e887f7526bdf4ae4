#include "backup/algebra/simplify/trig/cas_trig_integer_constants.h"

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// u read as a·n + b (b null when absent) through its coefficient list in n:
// only one or two terms, the first of exponent 1, the second (if any) of
// exponent 0, and no coefficient still holding n.
struct Linear {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
};

bool ReadLinear(const CasNode* u, const CasNode* n, Linear* out) {
  // Multiplied out rather than fully expanded: the argument is already
  // simplified, and expansion would evaluate the constant nodes again.
  CasNode* list = CasBuildCoefficientList(CasMultiplyOutProducts(CasCopyTree(u), 0), n);
  CasNode* a = nullptr;
  CasNode* exponent = nullptr;
  const CasOperandCell* second = CasFirstTerm(list, &a, &exponent);
  bool ok = a != nullptr && CasIsOne(exponent) && !CasTreeContains(n, a);
  CasNode* b = nullptr;
  if (ok && second != nullptr) {
    ok = CasNextTerm(second, &b, &exponent) == nullptr && CasIsZero(exponent) && !CasTreeContains(n, b);
  }
  if (ok) {
    out->a = CasCopyTree(a);
    out->b = b != nullptr ? CasCopyTree(b) : nullptr;
  }
  CasFreeTree(list);
  return ok;
}

// a / period is an integer.
bool IsMultipleOf(const CasNode* a, CasNode* period) {
  CasNode* ratio = CasMakeQuotient(CasCopyTree(a), period);
  const bool whole = ratio->opcode == kOpInteger;
  CasFreeTree(ratio);
  return whole;
}

// The right side of the first solution of equation = 0 for the name. The
// solve runs in exact arithmetic also inside an approximation: factoring
// there would meet decimal coefficients it cannot take.
CasNode* SolveFirst(CasNode* equation, const CasNode* name) {
  cas::ExactArithScope exact;
  CasNode* solve = CasNewBinary(kOpSolve, CasNewBinary(kOpEqual, equation, CasNewZero()), CasCopyTree(name));
  CasNode* solutions = CasDispatch(solve);
  if (solutions->opcode == kOpError) return solutions;
  CasNode* first = solutions->opcode == kOpList && solutions->count > 0 ? solutions->u.links.first : solutions;
  CasNode* value = first->opcode == kOpEqual && first->count == 2 ? CasCopyTree(CasSecondOperand(first)) : nullptr;
  CasFreeTree(solutions);
  if (value == nullptr) CasRaiseError(kCasErrInternal);
  return value;
}

CasNode* Intg(CasNode* x) { return CasMakeUnary(kOpIntg, x); }

// An integer, or a decimal whose value is one: in a decimal command the
// bounds of a typed decimal's domain come out as decimals.
bool IsWhole(const CasNode* t) {
  if (t->opcode == kOpInteger) return true;
  if (t->opcode != kOpReal) return false;
  CasNode* fraction = CasMakeDifference(CasCopyTree(t), Intg(CasCopyTree(t)));
  const bool whole = CasIsZero(fraction) != 0;
  CasFreeTree(fraction);
  return whole;
}

}  // namespace

CasNode* CasReducePeriodicArgument(CasNode* node) {
  if (node == nullptr || (node->opcode != kOpSin && node->opcode != kOpCos && node->opcode != kOpTan) ||
      node->count != 1)
    return node;
  CasNode* u = node->u.links.first;
  CasNode* n = CasFindConstn(u);
  if (n == nullptr) return node;
  Linear linear;
  if (!ReadLinear(u, n, &linear)) return node;
  CasNode* period = node->opcode == kOpTan ? CasNewPi() : CasNewTwoPi();
  CasNode* replacement = nullptr;
  if (IsMultipleOf(linear.a, period))
    replacement = linear.b != nullptr ? CasCopyTree(linear.b) : CasNewZero();
  else if (node->opcode == kOpSin && linear.b == nullptr && IsMultipleOf(linear.a, CasNewPi()))
    replacement = CasNewZero();
  CasFreeTree(linear.a);
  CasFreeTree(linear.b);
  if (replacement != nullptr) {
    CasFreeTree(node->u.links.first);
    node->u.links.first = replacement;
    CasUpdateConstFlag(node);
  }
  return node;
}

int CasSettleIntegerConstant(CasNode** slot) {
  CasNode* node = slot != nullptr ? *slot : nullptr;
  if (node == nullptr || (node->opcode != kOpAsin && node->opcode != kOpAcos && node->opcode != kOpAtanh) ||
      node->count != 1)
    CasRaiseError(kCasErrInternal);
  const CasNode* u = node->u.links.first;
  if (CasTreeHasOpcode(u, kOpName) || !CasHasOneIntegerConstant(u)) return kCasSettleNotHandled;
  // The constant becomes a temporary name that no user can type.
  CasNode* name = CasNewNameLeaf("0");
  CasNode* copy = CasCopyTree(u);
  while (CasReplaceFirstIntegerConstant(&copy, name)) {
  }
  if (CasDegree(copy, name) != 1) {
    CasFreeTree(copy);
    CasFreeTree(name);
    return kCasSettleNotHandled;
  }
  CasNode* t1 = SolveFirst(CasMakeSum(CasCopyTree(copy), CasNewOne()), name);
  if (t1->opcode == kOpError) {
    CasFreeTree(copy);
    CasFreeTree(name);
    CasFreeTree(*slot);
    *slot = t1;
    return kCasSettleRewritten;
  }
  CasNode* t2 = SolveFirst(CasMakeDifference(CasCopyTree(copy), CasNewOne()), name);
  if (t2->opcode == kOpError) {
    CasFreeTree(t1);
    CasFreeTree(copy);
    CasFreeTree(name);
    CasFreeTree(*slot);
    *slot = t2;
    return kCasSettleRewritten;
  }
  CasNode* chosen = nullptr;
  int result = kCasSettleNotHandled;
  const bool whole1 = IsWhole(t1);
  if (!whole1 && !IsWhole(t2)) {
    CasNode* m1 = Intg(t1);
    CasNode* m2 = Intg(t2);
    CasNode* difference = CasMakeDifference(CasCopyTree(m1), m2);
    if (CasIsZero(difference))
      result = kCasSettleNoInteger;
    else if (CasIsOne(difference))
      chosen = CasCopyTree(m1);
    else if (CasIsMinusOne(difference))
      chosen = CasMakeSum(CasCopyTree(m1), CasNewOne());
    CasFreeTree(difference);
    CasFreeTree(m1);
  } else {
    CasNode* v = whole1 ? t1 : t2;
    CasNode* w = v == t1 ? t2 : t1;
    CasNode* gap = CasMakeDifference(CasCopyTree(w), CasCopyTree(v));
    if (CasCompareAbsWithOne(gap) == kCasSignNegative) chosen = CasCopyTree(v);
    CasFreeTree(gap);
    CasFreeTree(t1);
    CasFreeTree(t2);
  }
  if (chosen != nullptr) {
    CasReplaceAndEval(&copy, name, chosen);
    CasFreeTree(chosen);
    const std::uint8_t opcode = node->opcode;
    CasFreeTree(*slot);
    *slot = CasMakeUnary(opcode, copy);
    copy = nullptr;
    result = kCasSettleRewritten;
  }
  CasFreeTree(copy);
  CasFreeTree(name);
  return result;
}
