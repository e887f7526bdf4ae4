// Gosper's algorithm for hypergeometric terms: the ratio t(k)/t(k-1) as a
// quotient a/b of polynomials, the normal form that moves shifted common
// factors into c, the degree bound, and the polynomial f solved from
// c = a(k+1)·f(k) - b·f(k-1) coefficient by coefficient. The antidifference
// z = t·f·a(k+1)/c is checked (z(k) - z(k-1) = t(k)) before it is used.

#include <algorithm>
#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_linear_system.h"
#include "backup/algebra/calculus/solve/cas_split_exponents.h"
#include "backup/algebra/calculus/sums/cas_factorial_shifts.h"
#include "backup/algebra/calculus/sums/cas_sequence.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using namespace cas::sums;

namespace {

// The tree with k replaced by k + shift, expanded.
CasNode* Shifted(const CasNode* tree, const CasNode* k, int shift) {
  CasNode* copy = CasCopyTree(tree);
  if (shift == 0) return CasExpand(copy);
  CasNode* moved = CasMakeSum(CasCopyTree(k), CasNewIntegerFromInt(shift));
  copy = CasSubstituteFreeAndEval(copy, k, moved);
  CasFreeTree(moved);
  return CasExpand(copy);
}

bool IsHeldAtom(const CasNode* node) {
  if (node->opcode == kOpReal || node->opcode == kOpComplex || node->opcode == kOpInert) return true;
  return false;
}

// Reals, complex numbers and held nodes held, and powers whose exponent is
// neither an integer nor holds k; powers whose exponent holds k are
// normalised again.
CasNode* HoldRatioAtoms(CasNode* tree, const CasNode* k) {
  if (tree == nullptr) return tree;
  if (IsHeldAtom(tree)) return CasNewUnaryRaw(kOpInert, tree);
  if (CasIsLeaf(tree)) return tree;
  if (tree->opcode == kOpPower && tree->count == 2) {
    const CasNode* exponent = CasSecondOperand(tree);
    if (CasTreeContains(k, exponent) != 0)
      return CasEvaluate(CasHoldIntegerPowerBases(CasSplitExponents(tree)));
    if (exponent->opcode != kOpInteger) return CasNewUnaryRaw(kOpInert, tree);
  }
  if (tree->opcode != kOpSum && tree->opcode != kOpProduct && tree->opcode != kOpPower) return tree;
  std::vector<CasNode*> operands = cas::series::Operands(tree);
  for (CasNode*& operand : operands) operand = HoldRatioAtoms(operand, k);
  cas::SetOperands(tree, operands);
  return tree;
}

// Products and powers multiplied out bottom-up, exponents included.
CasNode* ExpandBottomUp(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  std::vector<CasNode*> operands = cas::series::Operands(tree);
  for (CasNode*& operand : operands) operand = ExpandBottomUp(operand);
  cas::SetOperands(tree, operands);
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct || tree->opcode == kOpPower) return CasExpand(tree);
  return tree;
}

// A quotient of hypergeometric terms brought to a rational form in k.
CasNode* RationalForm(CasNode* ratio, const CasNode* k) {
  ratio = ExpandBottomUp(ratio);
  ratio = CasSplitExponents(ratio);
  ratio = CasMergeEqualExponents(CasEvaluate(ratio));
  ratio = CasEvaluate(ratio);
  ratio = CasSplitFactorialShifts(ratio);
  ratio = HoldRatioAtoms(CasEvaluate(ratio), k);
  ratio = CasNormalForm(ratio);
  return CasReleaseHoldsAndEval(ratio);
}

// t(k) / t(k - 1) brought to a rational form in k.
CasNode* TermRatio(const CasNode* t, const CasNode* k) {
  CasNode* previous = Shifted(t, k, -1);
  return RationalForm(CasMakeQuotient(CasCopyTree(t), previous), k);
}

// The factors of a polynomial that hold k, powers taken by their base.
void FactorsWithK(const CasNode* tree, const CasNode* k, std::vector<const CasNode*>* out) {
  if (tree->opcode == kOpProduct) {
    for (const CasNode* factor : cas::OperandsOf(tree)) FactorsWithK(factor, k, out);
    return;
  }
  if (tree->opcode == kOpPower && tree->count == 2 && CasSecondOperand(tree)->opcode == kOpInteger) {
    FactorsWithK(tree->u.links.first, k, out);
    return;
  }
  if (CasTreeContains(k, tree) != 0) out->push_back(tree);
}

// (coefficient of k^(n-1)) / (coefficient of k^n) of a polynomial of
// degree n in k.
CasNode* SecondOverLeading(const CasNode* p, const CasNode* k, int n) {
  CasNode* list = CasToCoefficientList(CasCopyTree(p), k);
  CasNode* leading = CasNewZero();
  CasNode* second = CasNewZero();
  for (const CasNode* term : cas::OperandsOf(list)) {
    const CasNode* exponent = term->u.links.first;
    if (exponent->opcode != kOpInteger) continue;
    const int e = CasIntegerToShort(exponent);
    if (e == n) {
      CasFreeTree(leading);
      leading = CasCopyTree(CasSecondOperand(term));
    } else if (e == n - 1) {
      CasFreeTree(second);
      second = CasCopyTree(CasSecondOperand(term));
    }
  }
  CasFreeTree(list);
  return CasMakeQuotient(second, leading);
}

// The non-negative integers j for which a(k) and b(k + j) may share a
// factor: irreducible factors p of a and q of b of one degree n meet at
// j = (p[n-1]/p[n] - q[n-1]/q[n]) / n. Ascending, without repeats.
std::vector<int> ShiftCandidates(const CasNode* a, const CasNode* b, const CasNode* k) {
  CasNode* fa = CasFactorTree(CasCopyTree(a));
  CasNode* fb = CasFactorTree(CasCopyTree(b));
  std::vector<const CasNode*> pa;
  std::vector<const CasNode*> pb;
  FactorsWithK(fa, k, &pa);
  FactorsWithK(fb, k, &pb);
  std::vector<int> shifts;
  for (const CasNode* p : pa) {
    const int n = CasTotalDegree(p, k);
    if (n < 1) continue;
    for (const CasNode* q : pb) {
      if (CasTotalDegree(q, k) != n) continue;
      CasNode* gap = CasMakeQuotient(CasMakeDifference(SecondOverLeading(p, k, n), SecondOverLeading(q, k, n)),
                                     CasNewIntegerFromInt(n));
      gap = CasEvaluate(gap);
      if (IsByteRangeInt(gap) && SmallValue(gap) >= 0) shifts.push_back(SmallValue(gap));
      CasFreeTree(gap);
    }
  }
  CasFreeTree(fa);
  CasFreeTree(fb);
  std::sort(shifts.begin(), shifts.end());
  shifts.erase(std::unique(shifts.begin(), shifts.end()), shifts.end());
  return shifts;
}

int DegreeOrMinusOne(const CasNode* p, const CasNode* k) {
  if (CasIsZero(p) != 0) return -1;
  return CasTotalDegree(p, k);
}

// Unknowns that still occur on a right side set to 0 there (the side
// re-evaluated), with unknown = 0 appended for each.
CasNode* ZeroFreeUnknowns(CasNode* solutions, const CasNode* unknowns) {
  for (const CasNode* u : cas::OperandsOf(unknowns)) {
    bool occurs = false;
    for (const CasNode* s : cas::OperandsOf(solutions))
      if (s->opcode == kOpEqual && CasTreeContains(u, CasSecondOperand(s)) != 0 &&
          CasTreesEqual(CasSecondOperand(s), u) == 0)
        occurs = true;
    if (!occurs) continue;
    CasNode* zero = CasNewZero();
    std::vector<CasNode*> items = cas::series::Operands(solutions);
    for (CasNode*& s : items)
      if (s->opcode == kOpEqual) {
        CasNode* right = CasSubstituteFreeAndEval(CasCopyTree(CasSecondOperand(s)), u, zero);
        CasNode* left = CasCopyTree(s->u.links.first);
        CasFreeTree(s);
        s = CasNewBinary(kOpEqual, left, right);
      }
    cas::SetOperands(solutions, items);
    CasAppendOperand(solutions, CasNewBinary(kOpEqual, CasCopyTree(u), CasNewZero()));
    CasFreeTree(zero);
  }
  return solutions;
}

// 1 when z(k) - z(k-1) = t(k): (z(k) - z(k-1)) / t(k) brought to the same
// rational form as the term ratio is 1.
bool IsAntidifferenceOf(const CasNode* z, const CasNode* t, const CasNode* k) {
  CasNode* previous = Shifted(z, k, -1);
  CasNode* step = CasMakeDifference(CasCopyTree(z), previous);
  CasNode* quotient = RationalForm(CasMakeQuotient(step, CasCopyTree(t)), k);
  const bool one = CasIsOne(quotient) != 0;
  CasFreeTree(quotient);
  return one;
}

CasNode* Fail(int* out) {
  *out = 1;
  return NewFailed();
}

}  // namespace

CasNode* CasGosperAntidifference(CasNode* t, const CasNode* k, int* out) {
  *out = 0;
  if (CasIsPolynomialIn(t, k) != 0) return CasPolynomialAntidifference(t, k, k);
  CasNode* ratio = TermRatio(t, k);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitNumDen(ratio, &a, &b);
  if (CasIsPolynomialIn(a, k) == 0 || CasIsPolynomialIn(b, k) == 0 || CasTreeHasOpcode(a, kOpError) != 0 ||
      CasTreeHasOpcode(b, kOpError) != 0) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(t);
    return Fail(out);
  }
  a = CasExpand(CasHoldNonPolynomialParts(a));
  b = CasExpand(CasHoldNonPolynomialParts(b));
  CasNode* c = CasNewOne();
  for (int j : ShiftCandidates(a, b, k)) {
    CasNode* bj = Shifted(b, k, j);
    CasNode* g = CasCancelCommonFactor(&a, &bj);
    a = CasExpand(a);
    CasFreeTree(b);
    b = Shifted(bj, k, -j);
    CasFreeTree(bj);
    if (CasTreeContains(k, g) != 0)
      for (int i = 0; i < j; ++i) c = CasMakeProduct(c, Shifted(g, k, -i));
    CasFreeTree(g);
    c = CasExpand(c);
  }
  CasNode* a1 = Shifted(a, k, 1);
  CasFreeTree(a);
  const bool unitPair = CasIsOne(a1) != 0 && CasIsOne(b) != 0;
  int d = 0;
  const int degreeC = DegreeOrMinusOne(c, k);
  if (unitPair) {
    d = degreeC + 1;
  } else {
    CasNode* s = CasExpand(CasMakeSum(CasCopyTree(a1), CasCopyTree(b)));
    CasNode* dd = CasExpand(CasMakeDifference(CasCopyTree(a1), CasCopyTree(b)));
    const int degreeS = DegreeOrMinusOne(s, k);
    const int degreeD = DegreeOrMinusOne(dd, k);
    CasFreeTree(s);
    CasFreeTree(dd);
    d = degreeS > degreeD ? degreeC - degreeD + 1 : degreeC - degreeD;
  }
  if (d < 0 || d > 98) {
    CasFreeTree(a1);
    CasFreeTree(b);
    CasFreeTree(c);
    CasFreeTree(t);
    return Fail(out);
  }
  // f(k) = u0 + u1 k + ... + ud k^d.
  CasNode* f = CasNewZero();
  CasNode* unknowns = CasNewNode(kOpList, 0);
  for (int i = 0; i <= d; ++i) {
    CasNode* u = CasNewIndexedTempName(static_cast<std::int16_t>(i));
    f = CasMakeSum(f, CasMakeProduct(CasCopyTree(u), CasMakePower(CasCopyTree(k), CasNewIntegerFromInt(i))));
    if (!unitPair || i > 0) CasAppendOperand(unknowns, u);
    else CasFreeTree(u);
  }
  CasNode* fPrevious = Shifted(f, k, -1);
  CasNode* e = CasMakeSum(CasMakeDifference(CasCopyTree(c), CasMultiplyExpand(CasCopyTree(a1), CasCopyTree(f))),
                          CasMultiplyExpand(CasCopyTree(b), fPrevious));
  e = CasExpand(e);
  // One equation per degree of E, from 0 up to its degree (its term count
  // would miss the top coefficients of a sparse E), padded with the zero
  // coefficients above it up to the number of unknowns, which the linear
  // solver needs at least.
  const int top = unitPair ? d - 1 : std::max(DegreeOrMinusOne(e, k), static_cast<int>(unknowns->count) - 1);
  CasNode* list = CasToCoefficientList(e, k);
  CasNode* equations = CasNewNode(kOpList, 0);
  for (int degree = 0; degree <= top; ++degree) {
    CasNode* coefficient = CasNewZero();
    for (const CasNode* term : cas::OperandsOf(list))
      if (term->u.links.first->opcode == kOpInteger && CasIntegerToShort(term->u.links.first) == degree) {
        CasFreeTree(coefficient);
        coefficient = CasCopyTree(CasSecondOperand(term));
      }
    CasAppendOperand(equations, coefficient);
  }
  CasFreeTree(list);
  int code = 0;
  CasNode* solutions = nullptr;
  if (unknowns->count == 0 || equations->count == 0) {
    CasFreeTree(equations);
    solutions = CasNewNode(kOpList, 0);
  } else {
    solutions = CasSolveLinearSystem(equations, CasCopyTree(unknowns), &code);
  }
  if (code == 5) {
    solutions = ZeroFreeUnknowns(solutions, unknowns);
    code = 0;
  }
  CasFreeTree(unknowns);
  if (code != 0) {
    CasFreeTree(solutions);
    CasFreeTree(f);
    CasFreeTree(a1);
    CasFreeTree(b);
    CasFreeTree(c);
    CasFreeTree(t);
    return Fail(out);
  }
  for (const CasNode* s : cas::OperandsOf(solutions)) {
    if (s->opcode != kOpEqual) continue;
    const CasNode* u = s->u.links.first;
    const CasNode* v = CasSecondOperand(s);
    CasNode* value = CasTreesEqual(u, v) != 0 ? CasNewZero() : CasCopyTree(v);
    CasReplaceSubtree(&f, u, value);
    CasFreeTree(value);
  }
  CasFreeTree(solutions);
  f = CasEvaluate(f);
  CasFreeTree(b);
  CasNode* z = CasMakeQuotient(CasMakeProduct(CasCopyTree(t), CasMakeProduct(CasReleaseHoldsAndEval(f),
                                                                               CasReleaseHoldsAndEval(a1))),
                               CasReleaseHoldsAndEval(c));
  z = CasEvaluate(z);
  if (!IsAntidifferenceOf(z, t, k)) {
    CasFreeTree(z);
    CasFreeTree(t);
    return Fail(out);
  }
  CasFreeTree(t);
  return z;
}
