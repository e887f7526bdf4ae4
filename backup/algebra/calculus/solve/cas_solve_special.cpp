// The special methods for a factor with several x-atoms: a case split for
// absolute values, tangents rewritten and the tangent half-angle
// substitution for trigonometric equations, logarithms split and
// exponentiated, exponentials normalised, square roots eliminated, and
// fraction powers of the variable made whole by x = t^q.
// Each adds new expressions for the solver's loop or leaves the factor
// unsolved; the solver's substitution test removes spurious candidates.
#include <numeric>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_fraction_powers.h"
#include "backup/algebra/calculus/solve/cas_principal_root.h"
#include "backup/algebra/calculus/solve/cas_solve_factoring.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_steps.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/calculus/solve/cas_split_exponents.h"
#include "backup/algebra/calculus/solve/cas_trig_difference.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/functions/trig/cas_trig_quarter_turns.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

using solve::SolveState;

bool AllOf(const CasNode* atoms, std::initializer_list<std::uint8_t> ops) {
  for (const CasNode* a : cas::OperandsOf(atoms)) {
    bool found = false;
    for (std::uint8_t op : ops) found = found || a->opcode == op;
    if (!found) return false;
  }
  return true;
}

bool AnyOf(const CasNode* atoms, std::uint8_t op) {
  for (const CasNode* a : cas::OperandsOf(atoms))
    if (a->opcode == op) return true;
  return false;
}

bool IsSquareRoot(const CasNode* a) {
  if (a->opcode == kOpSqrt) return true;
  if (a->opcode != kOpPower || a->count != 2) return false;
  const CasNode* e = CasSecondOperand(a);
  return e->opcode == kOpFraction && CasIsSmallInt(CasSecondOperand(e), 2);
}

// Every atom of one set occurs in the other as a subtree.
bool AllStillThere(const CasNode* before, const CasNode* after) {
  for (const CasNode* a : cas::OperandsOf(before)) {
    bool found = false;
    for (const CasNode* b : cas::OperandsOf(after)) found = found || CasTreeContains(a, b);
    if (!found) return false;
  }
  return true;
}

bool SameAtoms(const CasNode* a, const CasNode* b) { return CasTreesEqual(a, b) != 0; }

void AbsoluteSplit(CasNode* f, const CasNode* atoms, SolveState& state) {
  const CasNode* first = nullptr;
  for (const CasNode* a : cas::OperandsOf(atoms))
    if (a->opcode == kOpAbs && first == nullptr) first = a;
  CasNode* absolute = CasCopyTree(first);
  const CasNode* v = absolute->u.links.first;
  CasNode* minusV = CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(v));
  state.splits.push_back(CasCopyTree(v));
  state.pending.push_back(CasEvaluate(CasSubstituteFreeAndEval(CasCopyTree(f), absolute, v)));
  state.pending.push_back(CasEvaluate(CasSubstituteFreeAndEval(f, absolute, minusV)));
  CasFreeTree(minusV);
  CasFreeTree(absolute);
}

void HalfAngle(CasNode* f, const CasNode* atoms, SolveState& state) {
  const CasNode* x = state.variable;
  CasNode* e = CasTrigExpand(CasCopyTree(f));
  CasNode* eAtoms = solve::XAtoms(e, x);
  if (SameAtoms(eAtoms, atoms) && !(AnyOf(atoms, kOpSin) && AnyOf(atoms, kOpCos))) {
    CasFreeTree(e);
    CasFreeTree(eAtoms);
    solve::AddUnsolved(state, f);
    return;
  }
  // Tangents of half angles of different arguments only nest further
  // (each round halves them again): such a factor stays unsolved.
  const CasNode* common = nullptr;
  bool same = true;
  for (const CasNode* a : cas::OperandsOf(eAtoms)) {
    if ((a->opcode != kOpSin && a->opcode != kOpCos) || a->count != 1) continue;
    if (common == nullptr) common = a->u.links.first;
    else same = same && CasTreesEqual(common, a->u.links.first);
  }
  if (!same) {
    CasFreeTree(e);
    CasFreeTree(eAtoms);
    solve::AddUnsolved(state, f);
    return;
  }
  CasFreeTree(f);
  CasNode* atPi = CasCopyTree(e);
  const CasNode* argument = nullptr;
  bool oneArgument = true;
  for (const CasNode* a : cas::OperandsOf(eAtoms)) {
    if ((a->opcode != kOpSin && a->opcode != kOpCos) || a->count != 1) {
      oneArgument = false;
      continue;
    }
    const CasNode* u = a->u.links.first;
    if (argument == nullptr) argument = u;
    else if (!CasTreesEqual(argument, u)) oneArgument = false;
    CasNode* t = CasMakeUnary(kOpTan, CasMakeQuotient(CasCopyTree(u), CasNewTwo()));
    CasNode* t2 = CasMakePower(CasCopyTree(t), CasNewTwo());
    CasNode* denominator = CasMakeSum(CasNewOne(), CasCopyTree(t2));
    CasNode* replacement = nullptr;
    CasNode* atPiValue = nullptr;
    if (a->opcode == kOpSin) {
      replacement = CasMakeQuotient(CasMakeProduct(CasNewTwo(), CasCopyTree(t)), denominator);
      atPiValue = CasNewZero();
    } else {
      replacement = CasMakeQuotient(CasMakeDifference(CasNewOne(), CasCopyTree(t2)), denominator);
      atPiValue = CasNewMinusOne();
    }
    CasFreeTree(t);
    CasFreeTree(t2);
    e = CasSubstituteFreeAndEval(e, a, replacement);
    atPi = CasSubstituteFreeAndEval(atPi, a, atPiValue);
    CasFreeTree(replacement);
    CasFreeTree(atPiValue);
  }
  if (oneArgument && argument != nullptr) {
    CasNode* value = CasExpand(CasEvaluate(atPi));
    atPi = nullptr;
    if (CasIsZero(value)) {
      CasNode* period = CasMakeProduct(CasMakeProduct(CasNewConstnAtCounter(), CasNewPi()), CasNewTwo());
      CasNode* atPiFamily = CasMakeSum(CasNewPi(), period);
      // An argument other than the variable (π·x/180 in Degree mode, 2·x)
      // is solved for the variable like any other factor.
      if (CasTreesEqual(argument, state.variable))
        state.results.push_back(solve::NewEquation(CasCopyTree(argument), atPiFamily));
      else
        state.pending.push_back(CasEvaluate(CasMakeDifference(CasCopyTree(argument), atPiFamily)));
    }
    CasFreeTree(value);
  }
  CasFreeTree(atPi);
  CasFreeTree(eAtoms);
  state.pending.push_back(CasEvaluate(e));
}

// ln(a*b) as ln(a) + ln(b) and ln(a^n) as n*ln(a), throughout (raw nodes).
CasNode* SplitLogs(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  tree->u.links.first = SplitLogs(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = SplitLogs(cell->operand);
  if ((tree->opcode != kOpLn && tree->opcode != kOpLog) || tree->count != 1) return tree;
  const std::uint8_t op = tree->opcode;
  CasNode* u = tree->u.links.first;
  if (u->opcode == kOpProduct) {
    CasNode* sum = CasNewNode(kOpSum, 0);
    for (const CasNode* factor : cas::OperandsOf(u))
      CasAppendOperand(sum, SplitLogs(CasNewUnaryRaw(op, CasCopyTree(factor))));
    CasFreeTree(tree);
    sum->flags = kCasFlagReevaluate;
    return sum;
  }
  if (u->opcode == kOpPower && u->count == 2 && CasSecondOperand(u)->opcode == kOpInteger) {
    CasNode* n = CasCopyTree(CasSecondOperand(u));
    CasNode* inner = SplitLogs(CasNewUnaryRaw(op, CasCopyTree(u->u.links.first)));
    CasFreeTree(tree);
    CasNode* product = CasNewBinaryRaw(kOpProduct, n, inner);
    product->flags = kCasFlagReevaluate;
    return product;
  }
  return tree;
}

// A log among the factors of the tree (through sums, products and bases).
bool HasCommonLog(const CasNode* tree) { return CasFactorsHaveOpcode(tree, kOpLog) != 0; }

void Logarithms(CasNode* f, const CasNode* atoms, SolveState& state) {
  const CasNode* x = state.variable;
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  CasNode* e = CasCopyTree(f);
  if (AnyOf(atoms, kOpLn) && AnyOf(atoms, kOpLog)) {
    for (const CasNode* a : cas::OperandsOf(atoms)) {
      if (a->opcode != kOpLog || a->count != 1) continue;
      CasNode* replacement =
          CasMakeQuotient(CasMakeUnary(kOpLn, CasCopyTree(a->u.links.first)), CasMakeUnary(kOpLn, CasNewTen()));
      e = CasSubstituteFreeAndEval(e, a, replacement);
      CasFreeTree(replacement);
    }
  }
  e = CasEvaluate(SplitLogs(e));
  CasNode* eAtoms = solve::XAtoms(e, x);
  if (eAtoms->count > 1) {
    CasNode* base = HasCommonLog(e) ? CasNewTen() : CasNewE();
    CasNode* raised = CasNewBinaryRaw(kOpPower, base, e);
    e = CasEvaluate(CasNewBinaryRaw(kOpSum, CasSplitExponents(raised), CasNewMinusOne()));
  }
  CasFreeTree(eAtoms);
  eAtoms = solve::XAtoms(e, x);
  if (AllStillThere(atoms, eAtoms)) {
    CasFreeTree(e);
    solve::AddUnsolved(state, f);
  } else {
    CasFreeTree(f);
    state.pending.push_back(e);
  }
  CasFreeTree(eAtoms);
}

void Exponentials(CasNode* f, const CasNode* atoms, SolveState& state, int adjust) {
  const CasNode* x = state.variable;
  CasNode* e = CasSplitExponents(CasCopyTree(f));
  CasNode* eAtoms = solve::XAtoms(e, x);
  const bool changed = !SameAtoms(eAtoms, atoms);
  CasFreeTree(eAtoms);
  if (changed && adjust < 0) {
    CasFreeTree(f);
    state.pending.push_back(CasEvaluate(CasHoldIntegerPowerBases(e)));
    return;
  }
  if (adjust <= 0 && atoms->u.links.first->opcode == kOpPower) {
    CasFreeTree(e);
    CasNode* divided = CasExpand(CasMakeQuotient(CasCopyTree(f), CasCopyTree(atoms->u.links.first)));
    CasNode* dAtoms = solve::XAtoms(divided, x);
    const bool progress = !SameAtoms(dAtoms, atoms);
    CasFreeTree(dAtoms);
    if (progress) {
      CasFreeTree(f);
      state.pending.push_back(CasEvaluate(CasHoldIntegerPowerBases(divided)));
      return;
    }
    CasFreeTree(divided);
    solve::AddUnsolved(state, f);
    return;
  }
  CasFreeTree(e);
  solve::AddUnsolved(state, f);
}

void Radicals(CasNode* f, const CasNode* atoms, SolveState& state) {
  const CasNode* root = nullptr;
  for (const CasNode* a : cas::OperandsOf(atoms))
    if (root == nullptr && IsSquareRoot(a)) root = a;
  CasNode* t = CasNewIndexedTempName(100);
  CasNode* g = CasCopyTree(f);
  CasReplaceSubtree(&g, root, t);
  g = CasReevaluateMarked(g);
  CasNode* solved = CasSolveForVariable(g, t);
  if (solved->opcode == kOpList && solved->count == 1 && solved->u.links.first->opcode == kOpEqual &&
      CasTreesEqual(solved->u.links.first->u.links.first, t)) {
    CasNode* v = CasCopyTree(CasSecondOperand(solved->u.links.first));
    CasNode* square = CasMakePower(CasCopyTree(root), CasNewTwo());
    CasNode* vSquare = CasExpandIntegerPower(v, CasNewTwo());
    state.pending.push_back(CasEvaluate(CasMakeDifference(square, vSquare)));
  }
  CasFreeTree(solved);
  CasFreeTree(t);
  CasFreeTree(f);
}

// The approximation of a value as Real mode takes it: a negative number
// to a power with an odd denominator is its real odd root. (The solver's
// factoring allows complex results, under which it would be the
// principal, non-real root.)
CasNode* RealApproximation(const CasNode* value) {
  cas::ModeScope scope;
  scope.ComplexAllowed(0);
  return CasApproximate(CasCopyTree(value));
}

// A value with no real approximation: no real x comes from it, and its
// q-th power over radicals would only cost nodes.
bool IsNonReal(const CasNode* value) {
  CasNode* approx = RealApproximation(value);
  const bool nonReal = approx->opcode == kOpComplex || approx->opcode == kOpError;
  CasFreeTree(approx);
  return nonReal;
}

// A value whose real approximation is below 0.
bool IsNegative(const CasNode* value) {
  CasNode* approx = RealApproximation(value);
  const bool negative = CasIsRealNumber(approx) && CasCompareWithZero(approx) == kCasSignNegative;
  CasFreeTree(approx);
  return negative;
}

// In Real mode, the real roots of a t-equation of two terms α·t^a + β·t^b
// (a > b) with a rational ratio: 0 when b > 0, and the real roots of
// t^(a-b) = -β/α, the real odd root of any c or ± the even root of a
// positive c. The general solver would split t^d - c into d factors over
// radicals and leave those without a real root unsolved. False for any
// other equation.
bool TwoTermRealRoots(const CasNode* g, const CasNode* t, std::vector<CasNode*>* roots) {
  CasNode* list = CasToCoefficientList(CasCopyTree(g), t);
  bool done = false;
  if (list->opcode == kOpList && list->count == 2) {
    CasNode* alpha = nullptr;
    CasNode* a = nullptr;
    CasNode* beta = nullptr;
    CasNode* b = nullptr;
    CasNextTerm(CasFirstTerm(list, &alpha, &a), &beta, &b);
    CasNode* c = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), CasCopyTree(beta)), CasCopyTree(alpha));
    CasNode* d = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
    CasNode* halfD = CasMakeQuotient(CasCopyTree(d), CasNewTwo());
    const bool rational = c->opcode == kOpInteger || c->opcode == kOpFraction;
    if (rational && d->opcode == kOpInteger && a->opcode == kOpInteger && b->opcode == kOpInteger) {
      done = true;
      if (CasIsZero(b) == 0) roots->push_back(CasNewZero());
      const int sign = CasCompareWithZero(c);
      const bool even = halfD->opcode == kOpInteger;
      CasNode* size = CasMakeUnary(kOpAbs, CasCopyTree(c));
      CasNode* root = CasMakePower(size, CasMakeQuotient(CasNewOne(), CasCopyTree(d)));
      if (!even) {
        roots->push_back(sign == kCasSignNegative ? CasMakeProduct(CasNewMinusOne(), root) : root);
      } else if (sign == kCasSignPositive) {
        roots->push_back(CasMakeProduct(CasNewMinusOne(), CasCopyTree(root)));
        roots->push_back(root);
      } else {
        CasFreeTree(root);
      }
    }
    CasFreeTree(c);
    CasFreeTree(d);
    CasFreeTree(halfD);
  }
  CasFreeTree(list);
  return done;
}

// g = t^low·h(t^step) with step > 1 the greatest common divisor of the
// exponents above the lowest: h (a new tree in u) and the two numbers. False
// when g is not so, or a coefficient holds t.
bool SplitPowerOfT(const CasNode* g, const CasNode* t, const CasNode* u, CasNode** h, int* low, int* step) {
  CasNode* list = CasToCoefficientList(CasCopyTree(g), t);
  std::vector<std::pair<const CasNode*, int>> terms;
  bool ok = list->opcode == kOpList && list->count >= 2;
  CasNode* c = nullptr;
  CasNode* e = nullptr;
  CasOperandCell* next = ok ? CasFirstTerm(list, &c, &e) : nullptr;
  while (ok && c != nullptr) {
    ok = e->opcode == kOpInteger && CasTreeContains(t, c) == 0;
    if (ok) terms.push_back({c, CasIntegerToShort(e)});
    if (next == nullptr) break;
    next = CasNextTerm(next, &c, &e);
  }
  const int m = ok ? terms.back().second : 0;  // exponents descend
  int d = 0;
  for (const auto& term : terms) d = std::gcd(d, term.second - m);
  if (!ok || d < 2 || m < 0) {
    CasFreeTree(list);
    return false;
  }
  CasNode* sum = CasNewZero();
  for (const auto& term : terms) {
    CasNode* power = CasMakePower(CasCopyTree(u), CasNewIntegerFromShort(static_cast<std::int16_t>((term.second - m) / d)));
    sum = CasMakeSum(sum, CasMakeProduct(CasCopyTree(term.first), power));
  }
  CasFreeTree(list);
  *h = CasEvaluate(sum);
  *low = m;
  *step = d;
  return true;
}

// The real roots t of t^step = w for a real w (appended as new trees): the
// real odd root of any w, ± the even root of w > 0, 0 for w = 0.
void RealRootsOf(const CasNode* w, int step, std::vector<CasNode*>* roots) {
  if (solve::ApproxIsZero(w)) {
    roots->push_back(CasNewZero());
    return;
  }
  const bool negative = IsNegative(w);
  if (negative && step % 2 == 0) return;
  CasNode* size = negative ? CasMakeProduct(CasNewMinusOne(), CasCopyTree(w)) : CasCopyTree(w);
  CasNode* root = CasMakePower(size, CasMakeQuotient(CasNewOne(), CasNewIntegerFromShort(static_cast<std::int16_t>(step))));
  if (negative || step % 2 == 0) roots->push_back(CasMakeProduct(CasNewMinusOne(), CasCopyTree(root)));
  if (negative) CasFreeTree(root);
  else roots->push_back(root);
}

// step divides q (an integer node).
bool StepDivides(int step, const CasNode* q) {
  CasNode* ratio = CasEvaluate(CasMakeQuotient(CasCopyTree(q), CasNewIntegerFromShort(static_cast<std::int16_t>(step))));
  const bool divides = ratio->opcode == kOpInteger;
  CasFreeTree(ratio);
  return divides;
}

// The degree of a polynomial in t.
int DegreeIn(const CasNode* g, const CasNode* t) {
  CasNode* list = CasToCoefficientList(CasCopyTree(g), t);
  const int degree = CasIntDegree(list);
  CasFreeTree(list);
  return degree;
}

// g (kept) factored in t: when two or more factors hold t, each p(t) goes
// back as p(x^(1/q)) = 0 to be solved on its own, so a factor in t^step
// gets the real odd roots of its u = t^step; split over radicals with the
// rest, its real roots would come out in non-real forms and be dropped.
bool SplitIntoFactors(const CasNode* g, const CasNode* t, const CasNode* q, const CasNode* x, SolveState& state) {
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDen(CasNormalForm(CasCopyTree(g)), &n, &d);
  CasFreeTree(d);
  std::vector<CasNode*> factors;
  for (CasNode* factor : solve::TakeElements(CasSolveFactorBases(n))) {
    if (CasTreeContains(t, factor))
      factors.push_back(factor);
    else
      CasFreeTree(factor);
  }
  const bool split = factors.size() >= 2;
  CasNode* root = CasMakePower(CasCopyTree(x), CasMakeQuotient(CasNewOne(), CasCopyTree(q)));
  for (CasNode* factor : factors) {
    if (split)
      state.pending.push_back(CasSubstituteFreeAndEval(factor, t, root));
    else
      CasFreeTree(factor);
  }
  CasFreeTree(root);
  return split;
}

// x^(m1/k1), x^(m2/k2), ..., x: with q the least common multiple of the k and
// x = t^q the factor is a polynomial in t (x^(1/3) - x becomes t - t^3).
// Each solution t = v gives the candidate x = v^q. In Real mode an odd q
// is a bijection of the reals (the real odd root of a negative x is
// reached), and the substitution test drops what the principal or even
// roots do not give (x = (-1)^2 from t = -1 under sqrt(x), or -1 from
// x^(1/3) in Complex mode).
void RationalPowers(CasNode* f, const CasNode* atoms, SolveState& state) {
  // Past this degree in t the factors over radicals outgrow the node pool;
  // such a factor stays unsolved. In Complex mode every root of t is a
  // candidate, so the bound is lower.
  constexpr int kMostDegreeReal = 24;
  constexpr int kMostDegreeComplex = 12;
  const CasNode* x = state.variable;
  CasNode* q = CasFractionPowerLcm(atoms, x);
  CasNode* t = CasNewIndexedTempName(101);
  CasNode* g = CasFractionPowerSubstitute(f, atoms, x, t, q);
  const bool realMode = CasGetComplexMode() != 2;
  // With an even q, x = t^q gives x^(1/q) = |t|: a root t < 0 is no root
  // of the factor (the principal powers of x = t^q would have to be taken
  // as they are, and the substitution test cannot always see the sign).
  CasNode* halfQ = CasEvaluate(CasMakeQuotient(CasCopyTree(q), CasNewTwo()));
  const bool evenQ = halfQ->opcode == kOpInteger;
  CasFreeTree(halfQ);
  std::vector<CasNode*> roots;
  if (realMode && TwoTermRealRoots(g, t, &roots)) {
    for (CasNode* r : roots) {
      if (evenQ && IsNegative(r)) {
        CasFreeTree(r);
        continue;
      }
      state.pending.push_back(CasEvaluate(CasMakeDifference(CasCopyTree(x), CasMakePower(r, CasCopyTree(q)))));
    }
    CasFreeTree(g);
    CasFreeTree(t);
    CasFreeTree(q);
    CasFreeTree(f);
    return;
  }
  // g = t^low·h(t^step) is solved for u = t^step. In Real mode each real u
  // gives its real roots t at once: split over radicals into step factors,
  // the real root would come out in non-real parts, and the substitution
  // test drops a value that looks non-real. In Complex mode, when step
  // divides q, x = u^(q/step) for every root u: the step roots t of one u
  // give one x, which their forms over radicals would not show.
  CasNode* u = CasNewIndexedTempName(103);
  CasNode* h = nullptr;
  int low = 0;
  int step = 0;
  if (SplitPowerOfT(g, t, u, &h, &low, &step) && (realMode || StepDivides(step, q))) {
    CasFreeTree(g);
    if (low > 0) state.pending.push_back(CasCopyTree(x));
    CasNode* xPower = CasMakePower(CasCopyTree(x), CasMakeQuotient(CasNewIntegerFromShort(static_cast<std::int16_t>(step)),
                                                                    CasCopyTree(q)));
    CasNode* solved = nullptr;
    if (DegreeIn(h, u) <= (realMode ? kMostDegreeReal : kMostDegreeComplex)) {
      cas::ModeScope scope;
      if (realMode) scope.ComplexAllowed(0);
      solved = CasSolveForVariable(CasCopyTree(h), u);
    }
    bool equations = solved != nullptr && solved->opcode == kOpList;
    if (equations)
      for (const CasNode* entry : cas::OperandsOf(solved))
        equations = equations && entry->opcode == kOpEqual && entry->count == 2;
    if (!equations) {
      solve::AddUnsolved(state, CasSubstituteFreeAndEval(h, u, xPower));
      h = nullptr;
    } else {
      for (const CasNode* entry : cas::OperandsOf(solved)) {
        const CasNode* left = entry->u.links.first;
        const CasNode* right = CasSecondOperand(entry);
        if (CasTreesEqual(left, u) == 0 || CasTreeContains(u, right) != 0) {
          CasNode* piece = CasMakeDifference(CasCopyTree(left), CasCopyTree(right));
          solve::AddUnsolved(state, CasSubstituteFreeAndEval(piece, u, xPower));
          continue;
        }
        if (!realMode) {
          // x = t^q = u^(q/step): every t with t^step = u gives the same x.
          CasNode* power = CasMakeQuotient(CasCopyTree(q), CasNewIntegerFromShort(static_cast<std::int16_t>(step)));
          state.pending.push_back(CasEvaluate(CasMakeDifference(CasCopyTree(x), CasMakePower(CasCopyTree(right), power))));
          continue;
        }
        if (IsNonReal(right)) continue;
        std::vector<CasNode*> ts;
        RealRootsOf(right, step, &ts);
        for (CasNode* r : ts) {
          if (evenQ && IsNegative(r)) {
            CasFreeTree(r);
            continue;
          }
          state.pending.push_back(CasEvaluate(CasMakeDifference(CasCopyTree(x), CasMakePower(r, CasCopyTree(q)))));
        }
      }
    }
    CasFreeTree(solved);
    CasFreeTree(h);
    CasFreeTree(xPower);
    CasFreeTree(u);
    CasFreeTree(t);
    CasFreeTree(q);
    CasFreeTree(f);
    return;
  }
  const bool stepSplit = step > 1;
  if (h != nullptr) CasFreeTree(h);
  CasFreeTree(u);
  // In Complex mode a t-equation in t^step (step not dividing q) splits
  // over radicals into forms whose q-th powers outgrow the node pool; the
  // command's numeric answer finds its roots instead.
  if (DegreeIn(g, t) > (realMode ? kMostDegreeReal : kMostDegreeComplex) || (!realMode && stepSplit)) {
    CasFreeTree(g);
    CasFreeTree(t);
    CasFreeTree(q);
    solve::AddUnsolved(state, f);
    return;
  }
  // In Complex mode a factor on its own would meet the binomial inversion,
  // which gives one principal root where the roots of t give every one.
  if (realMode && SplitIntoFactors(g, t, q, x, state)) {
    CasFreeTree(g);
    CasFreeTree(t);
    CasFreeTree(q);
    CasFreeTree(f);
    return;
  }
  CasNode* solved = nullptr;
  {
    // In Real mode only real t give real x (an odd q maps the reals onto
    // the reals, an even q only t ≥ 0 onto x ≥ 0).
    cas::ModeScope scope;
    if (realMode) scope.ComplexAllowed(0);
    solved = CasSolveForVariable(g, t);
  }
  bool equations = solved->opcode == kOpList;
  if (equations)
    for (const CasNode* entry : cas::OperandsOf(solved))
      equations = equations && entry->opcode == kOpEqual && entry->count == 2;
  if (!equations) {
    CasFreeTree(solved);
    CasFreeTree(t);
    CasFreeTree(q);
    solve::AddUnsolved(state, f);
    return;
  }
  // A piece p(t) = 0 that the t-equation leaves unsolved stays unsolved as
  // p(x^(1/q)) = 0.
  CasNode* root = CasMakePower(CasCopyTree(x), CasMakeQuotient(CasNewOne(), CasCopyTree(q)));
  std::vector<CasNode*> candidates;
  std::vector<CasNode*> unsolved;
  for (const CasNode* entry : cas::OperandsOf(solved)) {
    const CasNode* left = entry->u.links.first;
    const CasNode* right = CasSecondOperand(entry);
    if (CasTreesEqual(left, t) != 0 && CasTreeContains(t, right) == 0) {
      if (realMode && (IsNonReal(right) || (evenQ && IsNegative(right)))) continue;
      // In Complex mode x^(1/q) is the principal root: t^10 = -3 has ten
      // roots t, and x = t^5 is ±i√3 from each of them.
      if (!realMode && !CasMayBePrincipalRoot(right, q)) continue;
      CasNode* value = CasMakePower(CasCopyTree(right), CasCopyTree(q));
      candidates.push_back(CasEvaluate(CasMakeDifference(CasCopyTree(x), value)));
    } else {
      CasNode* piece = CasMakeDifference(CasCopyTree(left), CasCopyTree(right));
      unsolved.push_back(CasSubstituteFreeAndEval(piece, t, root));
    }
  }
  CasFreeTree(root);
  CasFreeTree(solved);
  CasFreeTree(t);
  CasFreeTree(q);
  // Complex candidates over nested radicals (cube roots of the roots of a
  // quadratic, squared) can outgrow the room of the answer: the command's
  // numeric answer finds the roots of the whole instead.
  if (!realMode && CasCandidatesOutgrowResult(candidates)) {
    for (CasNode* c : candidates) CasFreeTree(c);
    for (CasNode* u : unsolved) CasFreeTree(u);
    solve::AddUnsolved(state, f);
    return;
  }
  for (CasNode* c : candidates) state.pending.push_back(c);
  for (CasNode* u : unsolved) solve::AddUnsolved(state, u);
  CasFreeTree(f);
}

enum class TurnedFactor { kOther, kZero, kNonZero };

// Sines and cosines that cancel once their angles are brought to quarter
// turns: cos(y+1)+cos(179-y) in degrees is zero for every y, but the
// half-angle method met a quadratic whose coefficients cos(179)+cos(1) and
// sin(179)-sin(1) are zero without being seen to be, and found no solution.
// Where what is left is a constant of known sign instead, the factor has
// no zero: cos(y+171)+cos(369-y)-1 is -1, and the half-angle method, its
// leading coefficient 1+cos(171)+cos(9) being 1 unseen, gave the roots
// 2 tan^-1(+-i), which have no value.
TurnedFactor FactorInQuarterTurns(const CasNode* f, const CasNode* x) {
  if (CasTreeHasOpcode(f, kOpReal) != 0) return TurnedFactor::kOther;
  CasNode* turned = CasTrigInQuarterTurns(CasCopyTree(f));
  if (CasTreesEqual(turned, f) != 0) {
    CasFreeTree(turned);
    return TurnedFactor::kOther;
  }
  turned = CasEvaluate(turned);
  CasNode* zero = CasNewZero();
  TurnedFactor kind = TurnedFactor::kOther;
  if (CasIsZero(turned) != 0 || CasDifferenceIsExactlyZero(turned, zero)) {
    kind = TurnedFactor::kZero;
  } else if (CasTreeContains(x, turned) == 0 && CasTreeHasOpcodeTriple(turned, kOpName, kOpConst, kOpConstn) == 0) {
    int sign = kCasSignUnknown;
    cas::PoolMark mark;
    const CasErrorCode code = cas::RunGuarded([&] { sign = CasCompareWithZero(turned); });
    if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
    if (code != kCasOk) mark.ReleaseNewBlocks();
    if (code == kCasOk && (sign == kCasSignPositive || sign == kCasSignNegative)) kind = TurnedFactor::kNonZero;
  }
  CasFreeTree(zero);
  CasFreeTree(turned);
  return kind;
}

}  // namespace

void CasSolveSpecialForms(CasNode* f, const CasNode* x, SolveState& state, int adjust) {
  CasNode* atoms = solve::XAtoms(f, x);
  int roots = 0;
  for (const CasNode* a : cas::OperandsOf(atoms)) roots += IsSquareRoot(a) ? 1 : 0;
  if (AnyOf(atoms, kOpAbs)) {
    AbsoluteSplit(f, atoms, state);
  } else if (AllOf(atoms, {kOpSin, kOpCos, kOpTan})) {
    const TurnedFactor turned = FactorInQuarterTurns(f, x);
    if (turned == TurnedFactor::kZero) {
      CasFreeTree(f);
      state.pending.push_back(CasNewZero());
    } else if (turned == TurnedFactor::kNonZero) {
      CasFreeTree(f);
    } else if (AnyOf(atoms, kOpTan)) {
      state.pending.push_back(CasEvaluate(CasTanToSinCos(f)));
    } else if (CasSolveTrigDifference(f, state)) {
      CasFreeTree(f);
    } else {
      HalfAngle(f, atoms, state);
    }
  } else if (AllOf(atoms, {kOpLn, kOpLog})) {
    Logarithms(f, atoms, state);
  } else if (AllOf(atoms, {kOpPower}) && !CasTreeContains(x, atoms->u.links.first->u.links.first)) {
    Exponentials(f, atoms, state, adjust);
  } else if (CasFractionPowersOnly(atoms, x)) {
    // Before the radical method: squaring one root at a time leaves the
    // others, and its candidates from the squared equation need not hold.
    RationalPowers(f, atoms, state);
  } else if (roots == 1 || roots == 2) {
    Radicals(f, atoms, state);
  } else {
    solve::AddUnsolved(state, f);
  }
  CasFreeTree(atoms);
}
