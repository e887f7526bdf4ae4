#include "backup/algebra/calculus/solve/cas_solve_command.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_fraction_power_roots.h"
#include "backup/algebra/calculus/solve/cas_linear_system.h"
#include "backup/algebra/calculus/solve/cas_never_zero_factors.h"
#include "backup/algebra/calculus/solve/cas_nonreal_roots.h"
#include "backup/algebra/calculus/solve/cas_solve_domain.h"
#include "backup/algebra/calculus/solve/cas_solve_factoring.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_inequality.h"
#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/calculus/solve/cas_typed_identity.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

namespace {

CasNode* Fail(CasNode* node, CasErrorCode code) {
  CasFreeTree(node);
  return CasNewErrorNode(code);
}

bool RealMode() { return CasGetComplexMode() != 2; }

// The answer will be shown approximated: Decimal mode or approx(...).
bool DecimalAnswer() { return CasGetDecimalMode() == 1 || CasDecimalCommand() != 0; }

// left - right of an equation or not-equal, an expression as it is (kept).
CasNode* Difference(const CasNode* eq) {
  if (eq->opcode == kOpEqual || eq->opcode == kOpNotEqual)
    return CasMakeDifference(CasCopyTree(eq->u.links.first), CasCopyTree(CasSecondOperand(eq)));
  return CasCopyTree(eq);
}

CasNode* SolveNode(CasNode* d, const CasNode* x, CasNode* start, CasNode* lower, CasNode* upper) {
  CasNode* node = CasNewNode(kOpSolve, 0);
  CasAppendOperand(node, d);
  CasAppendOperand(node, CasCopyTree(x));
  CasAppendOperand(node, start);
  CasAppendOperand(node, lower);
  CasAppendOperand(node, upper);
  return node;
}

bool HoldsNotEqual(const CasNode* list) {
  for (const CasNode* e : cas::OperandsOf(list))
    if (e->opcode == kOpNotEqual) return true;
  return false;
}

CasNode* SolveExact(CasNode* node, int* flag);

CasNode* SolveSystem(CasNode* node, int* flag) {
  CasNode* equations = node->u.links.first;
  CasNode* variables = CasSecondOperand(node);
  if (equations->count == 1) {
    CasNode* single = CasNewNode(kOpSolve, 0);
    CasAppendOperand(single, CasCopyTree(equations->u.links.first));
    CasAppendOperand(single, CasCopyTree(variables->u.links.first));
    CasFreeTree(node);
    return SolveExact(single, flag);
  }
  if (HoldsNotEqual(equations)) return Fail(node, kCasErrArgumentType);
  CasNode* differences = CasEquationToDifference(CasCopyTree(equations));
  if (CasErrorNodeHasCode(differences, kCasErrNoSolution)) {
    CasFreeTree(node);
    return differences;
  }
  if (!CasIsLinearSystem(differences, variables)) {
    CasFreeTree(differences);
    *flag = 1;
    CasNode* unchanged = CasCopyTree(equations);
    CasFreeTree(node);
    return unchanged;
  }
  int code = 0;
  CasNode* solved = CasSolveLinearSystem(differences, CasCopyTree(variables), &code);
  if (code == 4) {
    CasFreeTree(node);
    return solved;
  }
  if (code != 0 && code != 5) {
    CasFreeTree(solved);
    *flag = 1;
    CasNode* unchanged = CasCopyTree(equations);
    CasFreeTree(node);
    return unchanged;
  }
  std::vector<CasNode*> entries = solve::TakeElements(solved);
  std::vector<std::size_t> order;
  for (const CasNode* v : cas::OperandsOf(variables)) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (CasTreesEqual(entries[i]->u.links.first, v)) {
        order.push_back(i);
        break;
      }
  }
  CasFreeTree(node);
  if (order.size() != entries.size()) {
    *flag = 1;
    return solve::ListOf(entries);
  }
  std::vector<CasNode*> ordered;
  for (std::size_t i : order) ordered.push_back(entries[i]);
  return solve::ListOf(ordered);
}

bool IsInterval(const CasNode* e) { return CasIsInequalityOp(e->opcode) && e->count == 2; }

// The bounds of an interval or point entry of x (copies, as x - r), into
// *splits; false when the entry is of another form.
bool AddBounds(const CasNode* e, const CasNode* x, std::vector<CasNode*>* splits) {
  std::vector<const CasNode*> sides;
  if (e->opcode == kOpEqual && e->count == 2 && CasTreesEqual(e->u.links.first, x)) {
    sides.push_back(CasSecondOperand(e));
  } else if (IsInterval(e) && IsInterval(e->u.links.first) &&
             CasTreesEqual(CasSecondOperand(e->u.links.first), x)) {
    sides.push_back(e->u.links.first->u.links.first);
    sides.push_back(CasSecondOperand(e));
  } else if (IsInterval(e) && (CasTreesEqual(e->u.links.first, x) || CasTreesEqual(CasSecondOperand(e), x))) {
    sides.push_back(CasTreesEqual(e->u.links.first, x) ? CasSecondOperand(e) : e->u.links.first);
  } else {
    return false;
  }
  for (const CasNode* r : sides) {
    if (CasIsRelation(r)) return false;
    splits->push_back(CasMakeDifference(CasCopyTree(x), CasCopyTree(r)));
  }
  return true;
}

// A not-equal whose equation holds on pieces of the line (abs(x) = x for
// x >= 0): in Real mode the pieces where the typed sides differ, between
// the ends of the equation's pieces and the cuts of the typed form; off
// the real line no interval answer can hold that set.
CasNode* DifferingPieces(CasNode* answer, const CasNode* eq, const CasNode* typed, const CasNode* x) {
  std::vector<CasNode*> splits;
  bool plain = RealMode();
  for (const CasNode* e : cas::OperandsOf(answer)) plain = plain && AddBounds(e, x, &splits);
  CasFreeTree(answer);
  if (!plain) {
    for (CasNode* s : splits) CasFreeTree(s);
    return CasNewErrorNode(kCasErrCantSolve);
  }
  for (CasNode* c : CasTypedCuts(typed, x)) splits.push_back(c);
  std::vector<CasNode*> poles;
  for (CasNode* p : CasTypedPoles(typed, x)) poles.push_back(CasMakeDifference(CasCopyTree(x), p));
  CasNode* set = nullptr;
  const CasErrorCode code = cas::RunGuarded(
      [&] { set = CasSolveDifferSet(typed != nullptr ? typed : eq, x, std::move(splits), std::move(poles)); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && set != nullptr ? set : CasNewErrorNode(kCasErrCantSolve);
}

CasNode* SolveNotEqual(const CasNode* eq, const CasNode* x, const CasNode* typed) {
  CasNode* answer = CasSolveForVariable(Difference(eq), x);
  if (answer->opcode != kOpList) return answer;
  const cas::OperandList found = cas::OperandsOf(answer);
  if (std::any_of(found.begin(), found.end(), [](const CasNode* e) { return IsInterval(e); }))
    return DifferingPieces(answer, eq, typed, x);
  if (answer->count == 0) {
    CasFreeTree(answer);
    return solve::ListOf({solve::NewEquation(CasCopyTree(x), CasCopyTree(x))});
  }
  std::vector<CasNode*> entries = solve::TakeElements(answer);
  for (CasNode*& e : entries) {
    if (e->opcode != kOpEqual) continue;
    if (CasTreesEqual(e->u.links.first, x) && CasTreesEqual(CasSecondOperand(e), x)) {
      for (CasNode* f : entries) CasFreeTree(f);
      return CasNewErrorNode(kCasErrNoSolution);
    }
    e->opcode = kOpNotEqual;
  }
  return solve::ListOf(entries);
}

bool IsEveryValue(const CasNode* answer, const CasNode* x) {
  if (answer->opcode != kOpList || answer->count != 1) return false;
  const CasNode* e = answer->u.links.first;
  return e->opcode == kOpEqual && e->count == 2 && CasTreesEqual(e->u.links.first, x) &&
         CasTreesEqual(CasSecondOperand(e), x);
}

// An answer that says the typed sides are equal for every x (an identity,
// or a not-equal without solution) may come from rewrites of logarithms
// and roots that hold on the positive reals only (ln(x^2) as 2 ln(x)); off
// the real line it is checked at values, and where the sides part, the
// set is not one this answer form can hold.
// An equation's list of points, or No Solution, is checked the same way:
// where the sides agree at a value it leaves out, ln(e^x) = x read as x = x
// on the real line alone, the set is again none this answer form holds.
CasNode* UnlessSidesDiffer(CasNode* answer, const CasNode* typed, const CasNode* x, bool notEqual) {
  if (typed == nullptr || RealMode()) return answer;
  if (!notEqual && typed->opcode == kOpEqual && !IsEveryValue(answer, x)) {
    CasNode* none = solve::NewList();
    const bool noSolution = CasErrorNodeHasCode(answer, kCasErrNoSolution) != 0;
    const bool missing = (answer->opcode == kOpList || noSolution) &&
                         CasTypedSidesAgreeOffAnswer(typed, x, noSolution ? none : answer);
    CasFreeTree(none);
    if (!missing) return answer;
    CasFreeTree(answer);
    return CasNewErrorNode(kCasErrCantSolve);
  }
  const bool every = notEqual ? CasErrorNodeHasCode(answer, kCasErrNoSolution) != 0 : IsEveryValue(answer, x);
  if (!every || !CasTypedSidesDifferOffLine(typed, x)) return answer;
  CasFreeTree(answer);
  return CasNewErrorNode(kCasErrCantSolve);
}

CasNode* WithoutNegativeEvenRoots(CasNode* answer) {
  if (answer->opcode != kOpList) return answer;
  std::vector<CasNode*> kept;
  for (CasNode* e : solve::TakeElements(answer)) {
    if (e->opcode == kOpEqual && CasHasNegativeEvenRoot(e))
      CasFreeTree(e);
    else
      kept.push_back(e);
  }
  return solve::ListOf(kept);
}

CasNode* SolveExact(CasNode* node, int* flag) {
  CasNode* eq = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  const bool decimal = CasTreeHasOpcode(eq, kOpReal) != 0;
  if (decimal) node->u.links.first = eq = CasRealsToRationals(eq);
  CasNode* answer = nullptr;
  if (eq->opcode == kOpList) return SolveSystem(node, flag);
  if (x->opcode != kOpName) return Fail(node, kCasErrArgumentType);
  // Taken before any work, so that a solve the solver runs inside (a judge
  // of a condition) cannot take this one's equation for its own.
  CasNode* typed = CasTakeTypedSolveEquation();
  if (typed != nullptr && decimal) typed = CasRealsToRationals(typed);
  if (CasIsInequalityOp(eq->opcode)) {
    // Complex mode orders the values its evaluation makes real (x*ln(x)/ln(x)
    // is x at x = -1 too); Real mode has no value where a cut is negative.
    std::vector<CasNode*> cuts = RealMode() ? CasTypedCuts(typed, x) : std::vector<CasNode*>{};
    answer = CasExcludeRemovedPoles(
        CasSolveInequalityWithout(CasCopyTree(eq), x, CasTypedPoles(typed, x), std::move(cuts), typed), typed, x);
  } else if (eq->opcode == kOpNotEqual) {
    answer = CasExcludeRemovedPoles(UnlessSidesDiffer(SolveNotEqual(eq, x, typed), typed, x, true), typed, x);
  } else {
    CasNode* d = Difference(eq);
    if (CasTreeHasOpcode(d, kOpInfinity)) {
      CasFreeTree(d);
      CasFreeTree(typed);
      return Fail(node, kCasErrNoSolution);
    }
    answer = UnlessSidesDiffer(CasSolveForVariable(d, x), typed, x, false);
    if (typed != nullptr)
      answer = CasExcludeRemovedPoles(CasDropUndefinedRoots(answer, typed, x), typed, x);
  }
  CasFreeTree(typed);
  CasFreeTree(node);
  // A non-real entry would raise Non-Real Result when approximated and
  // take the real roots with it.
  if (decimal && RealMode()) answer = WithoutNegativeEvenRoots(answer);
  if (decimal) answer = CasApproximate(answer);
  if ((decimal || DecimalAnswer()) && !RealMode()) answer = solve::WithoutPartNoise(answer);
  return answer;
}

bool SolvedFor(const CasNode* entry, const CasNode* x) {
  if (!CasIsRelation(entry) || entry->count < 2) return false;
  return CasTreesEqual(entry->u.links.first, x) || CasTreesEqual(CasSecondOperand(entry), x);
}

CasNode* TwoOperands(CasNode* node, int allowed, int* flag) {
  CasNode* x = CasCopyTree(CasSecondOperand(node));
  const bool system = node->u.links.first->opcode == kOpList;
  // The equation as typed (an expression e standing for e = 0), against
  // which numeric roots of its unsolved pieces are checked.
  const CasNode* equation = node->u.links.first;
  CasNode* typed = system || CasIsInequalityOp(equation->opcode) ? nullptr : Difference(equation);
  // Judged without its never-zero factors, a root where e^x underflows
  // (x = -3000) is still seen to hold.
  if (typed != nullptr) typed = CasDropNeverZeroFactors(typed, x);
  struct Release {
    CasNode*& tree;
    ~Release() { CasFreeTree(tree); }
  } releaseTyped{typed};
  CasNode* answer = SolveExact(node, flag);
  if (answer->opcode == kOpError) {
    CasFreeTree(x);
    return answer;
  }
  if (answer->opcode != kOpList) answer = solve::ListOf({answer});
  std::vector<CasNode*> kept;
  bool lastFallbackNotEqual = false;
  bool searched = false;  // an equation's roots came from the search
  // x <> v with v non-real holds for every real x: dropping it must not
  // leave "No Solution" behind.
  bool droppedNonRealNotEqual = false;
  for (CasNode* e : solve::TakeElements(answer)) {
    if (CasHasUndefinedPart(e) || (RealMode() && (CasContainsNonReal(e) || CasHasNegativeEvenRoot(e)))) {
      if (!system && e->opcode == kOpNotEqual && !CasHasUndefinedPart(e)) droppedNonRealNotEqual = true;
      CasFreeTree(e);
      continue;
    }
    if (system || SolvedFor(e, x) || (e->opcode != kOpEqual && e->opcode != kOpNotEqual)) {
      kept.push_back(e);
      continue;
    }
    if (!allowed) {
      kept.push_back(e);
      continue;
    }
    CasNode* d = Difference(e);
    if (CasHasOtherUnknowns(d, x)) {
      CasFreeTree(d);
      kept.push_back(e);
      *flag = 1;
      continue;
    }
    lastFallbackNotEqual = e->opcode == kOpNotEqual;
    d = CasDropNeverZeroFactors(d, x);
    CasNode* powers = typed != nullptr ? CasFractionPowerRoots(d, x, typed) : nullptr;
    if (powers != nullptr) {
      for (CasNode* s : solve::TakeElements(powers)) {
        s->opcode = e->opcode;
        kept.push_back(s);
      }
      CasFreeTree(d);
      CasFreeTree(e);
      continue;
    }
    CasNode* numeric = CasSolveNumericNode(SolveNode(d, x, CasNewZero(), CasNewMinusInfinity(), CasNewPlusInfinity()));
    if (numeric->opcode == kOpList) {
      searched = searched || e->opcode == kOpEqual;
      bool found = false;
      bool refused = false;
      // Judged as the search took the equation: a root past 5E7 pi has
      // its sin and cos there.
      cas::WideRadiansScope wide;
      for (CasNode* s : solve::TakeElements(numeric)) {
        // A point where the search stopped is a root only where the typed
        // equation holds there: in its domain, and small against its terms.
        if (typed != nullptr && s->opcode == kOpEqual && s->count == 2 &&
            !CasRootHoldsInTyped(typed, x, CasSecondOperand(s), !RealMode())) {
          CasFreeTree(s);
          refused = true;
          continue;
        }
        s->opcode = e->opcode;
        kept.push_back(s);
        found = true;
      }
      if (refused && !found) {
        // The search met the equation but not to the digits shown (a root
        // snapped where its terms cancel): the equation stays unsolved,
        // not "No Solution".
        kept.push_back(e);
        *flag = 1;
        continue;
      }
      CasFreeTree(e);
      continue;
    }
    if (CasErrorNodeHasCode(numeric, kCasErrCantSolve)) {
      CasFreeTree(numeric);
      kept.push_back(e);
      *flag = 1;
      continue;
    }
    CasFreeTree(e);
    for (CasNode* k : kept) CasFreeTree(k);
    CasFreeTree(x);
    return numeric;
  }
  CasNode* result = nullptr;
  if (!kept.empty())
    // Measured as it will print: before the non-real entries of Real mode
    // and the numeric fallbacks are settled the answer is longer.
    result = solve::ListOf(kept);
  else if (*flag)
    result = CasNewErrorNode(kCasErrCantSolve);
  else if (lastFallbackNotEqual || droppedNonRealNotEqual)
    result = solve::ListOf({solve::NewEquation(CasCopyTree(x), CasCopyTree(x))});
  else
    result = CasNewErrorNode(kCasErrNoSolution);
  // A not-equal whose roots the search found holds, in Real mode, only
  // where its sides are real: x^3-3x^(5/2) <> -3x has no value for x < 0.
  if (lastFallbackNotEqual && typed != nullptr && RealMode() && result->opcode == kOpList) {
    CasNode* notEqual = CasNewBinaryRaw(kOpNotEqual, CasCopyTree(typed), CasNewZero());
    result = CasExcludeRemovedPoles(result, notEqual, x);
    CasFreeTree(notEqual);
  }
  // The search stops at one root from its start: off the real line, where
  // ln(e^x) = x holds on a whole strip, a value it left out may hold too.
  if (searched && typed != nullptr && !RealMode() && result->opcode == kOpList) {
    CasNode* equation = CasNewBinaryRaw(kOpEqual, CasCopyTree(typed), CasNewZero());
    const bool missing = CasTypedSidesAgreeOffAnswer(equation, x, result);
    CasFreeTree(equation);
    if (missing) {
      CasFreeTree(result);
      result = CasNewErrorNode(kCasErrCantSolve);
    }
  }
  CasFreeTree(x);
  return result;
}

// A list of x = constant entries whose display is longer than a printed
// answer may be. Running out of room while measuring counts as too long.
bool RootsPastPrintRoom(const CasNode* answer, const CasNode* x) {
  if (answer->opcode != kOpList || answer->count == 0) return false;
  for (const CasNode* e : cas::OperandsOf(answer))
    if (e->opcode != kOpEqual || e->count != 2 || !CasTreesEqual(e->u.links.first, x) ||
        (CasSecondOperand(e)->flags & kCasFlagConstant) == 0)
      return false;
  cas::PoolMark mark;
  bool past = true;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* shown = CasDisplayForm(CasCopyTree(answer), 1);
    past = CasPrintLength(shown) > kCasOutputCountLimit;
    CasFreeTree(shown);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) mark.ReleaseNewBlocks();
  return past;
}

CasNode* FiveOperands(CasNode* node, int* flag) {
  for (const CasNode* v : {CasThirdOperand(node), CasFourthOperand(node), CasFifthOperand(node)})
    if (CasContainsNonReal(v)) return Fail(node, kCasErrDomain);
  const CasNode* eq = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (CasIsInequalityOp(eq->opcode)) return Fail(node, kCasErrSyntax);
  const bool notEqual = eq->opcode == kOpNotEqual;
  CasNode* d = Difference(eq);
  if (x->opcode != kOpName || CasHasOtherUnknowns(d, x)) {
    CasFreeTree(d);
    return Fail(node, kCasErrArgumentType);
  }
  CasNode* variable = CasCopyTree(x);
  CasNode* keep = CasCopyTree(d);
  d = CasDropNeverZeroFactors(d, x);
  CasNode* numeric = CasSolveNumeric(SolveNode(d, variable, CasCopyTree(CasThirdOperand(node)),
                                               CasCopyTree(CasFourthOperand(node)), CasCopyTree(CasFifthOperand(node))));
  CasFreeTree(node);
  CasNode* answer = nullptr;
  if (CasErrorNodeHasCode(numeric, kCasErrCantSolve)) {
    *flag = 1;
    CasFreeTree(numeric);
    CasNode* relation = CasNewBinary(notEqual ? kOpNotEqual : kOpEqual, keep, CasNewZero());
    keep = nullptr;
    answer = solve::ListOf({relation});
  } else if (numeric->opcode != kOpList) {
    answer = numeric;
  } else if (numeric->count == 0) {
    CasFreeTree(numeric);
    answer = notEqual ? solve::ListOf({solve::NewEquation(CasCopyTree(variable), CasCopyTree(variable))})
                      : CasNewErrorNode(kCasErrNoSolution);
  } else {
    if (notEqual) numeric->u.links.first->opcode = kOpNotEqual;
    answer = numeric;
  }
  CasFreeTree(keep);
  CasFreeTree(variable);
  return answer;
}

}  // namespace

CasNode* CasSolveCore(CasNode* node, int* flag) {
  if (node == nullptr || node->opcode != kOpSolve) CasRaiseError(kCasErrInternal);
  if (node->count == 3) {
    CasAppendOperand(node, CasNewMinusInfinity());
    CasAppendOperand(node, CasNewPlusInfinity());
  }
  // The numeric request turns solve(eq,x) of one unknown into the numeric
  // form with the dialog's defaults: start 0 over the whole line. Systems
  // and inequalities have no numeric method and stay as they are.
  if (node->count == 2 && CasNumericRequest() != 0 && node->u.links.first->opcode != kOpList &&
      !CasIsInequalityOp(node->u.links.first->opcode) && CasSecondOperand(node)->opcode == kOpName) {
    CasAppendOperand(node, CasNewZero());
    CasAppendOperand(node, CasNewMinusInfinity());
    CasAppendOperand(node, CasNewPlusInfinity());
  }
  if (node->count != 2 && node->count != 5) return Fail(node, kCasErrSyntax);
  if (CasCheckOperands(&node)) return node;
  const CasNode* eq = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (eq->opcode == kOpMatrix) return Fail(node, kCasErrSyntax);
  if (eq->opcode == kOpList) {
    if (node->count != 2 || eq->count == 0 || x->opcode != kOpList || x->count != eq->count ||
        CasListHasNestedOrString(eq) || CasListHasNestedOrString(x))
      return Fail(node, kCasErrSyntax);
  }
  const int allowed = *flag;
  *flag = 0;
  if (node->count == 5) return FiveOperands(node, flag);
  // A Decimal answer shows its roots short; only an exact one can outgrow
  // the room. The command is kept outside the node pool meanwhile: the
  // binomial split takes a share of the pool that is free, and a copy in
  // the pool would change which splits are made.
  std::vector<std::uint8_t> again;
  if (eq->opcode != kOpList && !DecimalAnswer()) {
    again.resize(CasStoredExprSize(node));
    CasWriteStoredExpr(&node, again.data(), static_cast<std::uint16_t>(again.size()));
  }
  CasNode* answer = TwoOperands(node, allowed, flag);
  if (!again.empty()) {
    CasNode* retake = CasReadStoredExpr(again.data(), static_cast<std::uint32_t>(again.size()));
    if (!RootsPastPrintRoom(answer, CasSecondOperand(retake))) {
      CasFreeTree(retake);
      return answer;
    }
    // Each exact root is right, but together they cannot be shown: the
    // pieces go to the numeric roots instead, as a polynomial whose split
    // outgrows the pool does. Taken only when the same number of roots
    // comes back (the typed form's poles were cut from the first answer).
    int againFlag = 0;
    CasNode* numeric = nullptr;
    {
      CasSolveKeepPiecesWhole whole;
      numeric = TwoOperands(retake, allowed, &againFlag);
    }
    if (numeric->opcode == kOpList && numeric->count == answer->count) {
      CasFreeTree(answer);
      answer = numeric;
      *flag = againFlag;
    } else {
      CasFreeTree(numeric);
    }
  }
  return answer;
}

CasNode* CasEvalSolve(CasNode* node) {
  int flag = 1;
  CasNode* answer = CasSolveCore(node, &flag);
  if (answer != nullptr && CasErrorNodeHasCode(answer, kCasErrNoSolution)) CasSetSolveAnsweredNone(1);
  return answer;
}
