#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_factoring.h"
#include "backup/algebra/calculus/solve/cas_solve_inequality.h"
#include "backup/algebra/calculus/solve/cas_solve_steps.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace solve {

void AddResult(SolveState& state, CasNode* left, CasNode* right) {
  state.results.push_back(NewEquation(left, right));
}

void AddUnsolved(SolveState& state, CasNode* g) { AddResult(state, CasReleaseHoldsAndEval(g), CasNewZero()); }

CasNode* XAtoms(const CasNode* tree, const CasNode* variable) { return CasSharedVariables(tree, variable); }

}  // namespace solve

namespace {

using solve::SolveState;

// The special methods of one solve may rewrite a factor into new factors
// with several atoms again (a half-angle substitution of different
// arguments halves them without end, each round larger): past this many
// calls, or above this many nodes, a factor stays unsolved.
constexpr int kSpecialCallLimit = 24;
constexpr int kSpecialNodeLimit = 100;

// The value of a solved linear piece: -(a0/a1), multiplied out and lightly
// simplified, holds released.
CasNode* LinearRoot(const CasNode* list) {
  CasNode* a1 = CasCoefficientOfDegree(list, 1);
  CasNode* a0 = CasCoefficientOfDegree(list, 0);
  CasNode* value = CasMultiplyExpand(CasNewMinusOne(), CasMakeQuotient(a0, a1));
  value = CasReleaseHoldsAndEval(value);
  value = CasExpand(value);
  return CasSimplifyLight(value);
}

// A piece of one factor in its single x-atom, by its degree.
void TreatPiece(SolveState& state, CasNode* piece, const CasNode* atom, const CasNode* denominator) {
  const CasNode* x = state.variable;
  const int degree = CasCoefficientListDegree(piece);
  if (degree == 0 || piece->count == 0) {
    CasFreeTree(piece);
    return;
  }
  if (degree >= 2) {
    CasNode* p = CasFromCoefficientList(piece, CasCopyTree(atom));
    solve::AddUnsolved(state, CasReleaseHoldsAndEval(p));
    return;
  }
  if (!CasTreesEqual(atom, x)) {
    state.pairs.push_back(piece);
    state.pairAtoms.push_back(CasCopyTree(atom));
    return;
  }
  CasNode* value = LinearRoot(piece);
  CasFreeTree(piece);
  if (CasTreeContains(x, denominator)) {
    CasNode* d = CasSubstituteFreeAndEval(CasCopyTree(denominator), x, value);
    const bool pole = d->opcode == kOpError || CasIsZero(d) || solve::ApproxIsZero(d);
    CasFreeTree(d);
    if (pole) {
      CasFreeTree(value);
      return;
    }
  }
  solve::AddResult(state, CasCopyTree(x), value);
}

// a*A^n + b with n > 2 in the numerator's one x-atom A: the factoriser
// would leave pieces of degree above 2 that no formula splits, so the
// binomial is split into its n root factors over radicals first.
bool IsBinomialAboveDegreeTwo(const CasNode* n, const CasNode* atom) {
  CasNode* list = CasToCoefficientList(CasCopyTree(n), atom);
  bool binomial = false;
  if (list->count == 2) {
    CasNode* coefficient = nullptr;
    CasNode* exponent = nullptr;
    CasOperandCell* cell = CasFirstTerm(list, &coefficient, &exponent);
    const bool high = exponent->opcode == kOpInteger && CasCoefficientListDegree(list) > 2;
    CasNextTerm(cell, &coefficient, &exponent);
    binomial = high && CasIsZero(exponent) && !CasTreeContains(atom, coefficient);
  }
  CasFreeTree(list);
  return binomial;
}

CasNode* SplitHighBinomial(CasNode* n, const CasNode* x) {
  CasNode* atoms = solve::XAtoms(n, x);
  if (atoms->count == 1 && IsBinomialAboveDegreeTwo(n, atoms->u.links.first))
    n = CasSolveSplitBinomial(n, atoms->u.links.first);
  CasFreeTree(atoms);
  return n;
}

void FactoringStep(SolveState& state, CasNode* g) {
  const CasNode* x = state.variable;
  if (CasTreeHasOpcode(g, kOpLn) && CasTreeHasOpcode(g, kOpLog))
    g = CasUnwrapInertForms(CasReleaseHolds(CasLogPass(g)));
  g = CasNormalForm(g);
  if (g->opcode == kOpError) {
    state.results.push_back(g);
    return;
  }
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDen(g, &n, &d);
  if (CasIsZero(d)) {
    CasFreeTree(n);
    CasFreeTree(d);
    return;
  }
  if (CasIsZero(n)) {
    solve::AddResult(state, CasCopyTree(x), CasCopyTree(x));
    CasFreeTree(n);
    CasFreeTree(d);
    return;
  }
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  n = SplitHighBinomial(CasHoldNonPolynomialParts(n), x);
  CasNode* bases = CasSolveFactorBases(n);
  for (CasNode* factor : solve::TakeElements(bases)) {
    // The split into root factors expands the factor, which may rewrite
    // its atom (abs(2·(x-1)) becomes 2·abs(x-1)): the atom is read from the
    // expanded factor, or its coefficient list would hold no atom at all.
    factor = CasExpand(factor);
    CasNode* atoms = solve::XAtoms(factor, x);
    const int count = atoms->count;
    if (count == 0) {
      CasFreeTree(factor);
    } else if (count >= 2) {
      state.multi.push_back(CasReleaseHoldsAndEval(factor));
    } else {
      const CasNode* atom = atoms->u.links.first;
      for (CasNode* piece : solve::TakeElements(CasSolveRootFactorLists(factor, atom))) TreatPiece(state, piece, atom, d);
    }
    CasFreeTree(atoms);
  }
  CasFreeTree(d);
}

void InversionStep(SolveState& state, CasNode* list, CasNode* atom) {
  CasNode* a1 = CasCoefficientOfDegree(list, 1);
  CasNode* a0 = CasCoefficientOfDegree(list, 0);
  CasFreeTree(list);
  CasNode* c = CasExpand(CasMultiplyExpand(CasNewMinusOne(), CasMakeQuotient(a0, a1)));
  c = CasReleaseHoldsAndEval(c);
  CasNode* inverted = CasInvertFunction(atom, c, state.variable, &state.verify);
  if (inverted == nullptr) {
    state.results.push_back(solve::NewEquation(CasReleaseHoldsAndEval(atom), c));
    return;
  }
  for (CasNode* e : solve::TakeElements(inverted)) state.pending.push_back(e);
  CasFreeTree(atom);
  CasFreeTree(c);
}

// f free of the variable: 0 when it is zero within 10^-10, else simplified.
CasNode* SettleConstant(CasNode* f) {
  if (solve::ApproxIsZero(f)) {
    CasFreeTree(f);
    return CasNewZero();
  }
  f = CasSimplify(f);
  f = CasReleaseHoldsAndEval(f);
  f = CasUnwrapInertForms(f);
  return CasEvaluate(f);
}

bool IsIdentity(const CasNode* e, const CasNode* x) {
  return e->opcode == kOpEqual && CasTreesEqual(e->u.links.first, x) && CasTreesEqual(CasSecondOperand(e), x);
}

bool HasIdentity(const std::vector<CasNode*>& entries, const CasNode* x) {
  for (const CasNode* e : entries)
    if (IsIdentity(e, x)) return true;
  return false;
}

// A branch of an absolute-value split that holds for every x holds only
// where its sign assumption does: the answer is the set where f is zero,
// found piece by piece between the zeros of the split arguments, with the
// other branches' verified roots as further points.
CasNode* PiecewiseAnswer(std::vector<CasNode*> entries, const CasNode* f, const CasNode* x,
                         std::vector<CasNode*> splits) {
  std::vector<CasNode*> others;
  for (CasNode* e : entries)
    if (IsIdentity(e, x)) CasFreeTree(e);
    else others.push_back(e);
  CasNode* verified = CasVerifySolutions(std::move(others), f, x);
  if (verified->opcode != kOpList) {
    for (CasNode* s : splits) CasFreeTree(s);
    return verified;
  }
  std::vector<CasNode*> zeros;
  std::vector<CasNode*> unsolved;
  for (CasNode* e : solve::TakeElements(verified)) {
    if (e->opcode == kOpEqual && CasTreesEqual(e->u.links.first, x) && !CasTreeContains(x, CasSecondOperand(e))) {
      zeros.push_back(CasCopyTree(CasSecondOperand(e)));
      CasFreeTree(e);
    } else {
      unsolved.push_back(e);
    }
  }
  CasNode* answer = CasSolveZeroSet(f, x, std::move(splits), std::move(zeros));
  if (answer == nullptr) answer = solve::ListOf({solve::NewEquation(CasCopyTree(f), CasNewZero())});
  for (CasNode* u : unsolved) CasAppendOperand(answer, u);
  return answer;
}

}  // namespace

CasNode* CasSolveForVariable(CasNode* f, const CasNode* variable) {
  if (CasTreeHasOpcode(f, kOpInfinity)) {
    CasFreeTree(f);
    return CasNewErrorNode(kCasErrUndefined);
  }
  if (!CasTreeContains(variable, f) && !CasIsLeaf(f)) f = SettleConstant(f);

  SolveState state;
  state.variable = variable;
  state.verify = CasIsPolynomialIn(f, variable) == 0;
  state.pending.push_back(CasCopyTree(f));
  for (;;) {
    CasCheckBreak();
    if (state.pending.empty() && state.multi.empty() && state.pairs.empty()) break;
    while (!state.pending.empty()) {
      CasNode* g = state.pending.front();
      state.pending.erase(state.pending.begin());
      FactoringStep(state, g);
    }
    while (!state.multi.empty()) {
      CasNode* m = state.multi.front();
      state.multi.erase(state.multi.begin());
      if (++state.specialCalls > kSpecialCallLimit || CasCountNodes(m) > kSpecialNodeLimit)
        solve::AddUnsolved(state, m);
      else
        CasSolveSpecialForms(m, variable, state, state.stall - 3);
      if (state.results.empty()) ++state.stall;
    }
    while (!state.pairs.empty()) {
      CasNode* list = state.pairs.front();
      CasNode* atom = state.pairAtoms.front();
      state.pairs.erase(state.pairs.begin());
      state.pairAtoms.erase(state.pairAtoms.begin());
      InversionStep(state, list, atom);
    }
  }

  std::vector<CasNode*> entries = CasTidySolutions(std::move(state.results));
  for (CasNode*& e : entries) e = CasUnwrapInertForms(e);
  CasNode* answer = nullptr;
  if (!state.splits.empty() && HasIdentity(entries, variable))
    answer = PiecewiseAnswer(std::move(entries), f, variable, std::move(state.splits));
  else
    answer = state.verify ? CasVerifySolutions(std::move(entries), f, variable) : solve::ListOf(entries);
  for (CasNode* s : state.splits) CasFreeTree(s);
  CasFreeTree(f);
  return answer;
}
