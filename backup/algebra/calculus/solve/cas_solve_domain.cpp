#include "backup/algebra/calculus/solve/cas_solve_domain.h"

#include <algorithm>
#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_hidden_gaps.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_inequality.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

CasNode* g_typed = nullptr;

// Past this many nodes a root is not put into the typed equation: a removed
// pole is a plain number, and a large radical root costs memory there.
constexpr int kLargeRoot = 60;

// Numbers, names, arithmetic and the elementary functions. A command
// inside the equation (denominator(tCollect(1/x)), diff, a with) answers
// for its own operands' points, which a value put in does not show.
int IsNotPlainFormulaNode(const CasNode* node) {
  switch (node->opcode) {
    case kOpInteger: case kOpReal: case kOpName: case kOpFraction: case kOpComplex:
    case kOpPi: case kOpE: case kOpImagUnit:
    case kOpSum: case kOpProduct: case kOpPower: case kOpNegate: case kOpSubtract: case kOpDivide:
    case kOpSqrt: case kOpAbs: case kOpExp: case kOpLn: case kOpLog:
    case kOpSin: case kOpCos: case kOpTan: case kOpAsin: case kOpAcos: case kOpAtan:
    case kOpSinh: case kOpCosh: case kOpTanh: case kOpAsinh: case kOpAcosh: case kOpAtanh:
    case kOpEqual:
      return 0;
    default:
      return 1;
  }
}

bool IsEquationToCheck(const CasNode* eq) {
  const bool inequality = CasIsInequalityOp(eq->opcode) && eq->count == 2 && !CasIsRelation(eq->u.links.first) &&
                          !CasIsRelation(CasSecondOperand(eq));
  if (inequality)
    return CasTreeAnyNode(eq->u.links.first, IsNotPlainFormulaNode) == 0 &&
           CasTreeAnyNode(CasSecondOperand(eq), IsNotPlainFormulaNode) == 0;
  return eq->opcode != kOpList && eq->opcode != kOpMatrix && !CasIsInequalityOp(eq->opcode) &&
         (CasTreeAnyNode(eq, IsNotPlainFormulaNode) == 0 ||
          (eq->opcode == kOpNotEqual && CasTreeAnyNode(eq->u.links.first, IsNotPlainFormulaNode) == 0 &&
           CasTreeAnyNode(CasSecondOperand(eq), IsNotPlainFormulaNode) == 0));
}

bool ExpressionUndefinedAt(CasNode* e, const CasNode* x, const CasNode* value) {
  CasNode* r = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { r = CasSubstituteFreeAndEval(e, x, value); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  const bool undefined =
      code == kCasErrUndefined ||
      (code == kCasOk && r != nullptr && (CasErrorNodeHasCode(r, kCasErrUndefined) || CasHasUndefinedPart(r)));
  if (code == kCasOk) CasFreeTree(r);
  return undefined;
}

// The difference of the sides, and each side on its own: the difference
// of two equal sides (ln(x^2-1) = ln(x^2-1)) is 0 before a value goes in.
bool UndefinedAt(const CasNode* typed, const CasNode* x, const CasNode* value) {
  if (CasHiddenGapAt(typed, x, value)) return true;
  if (!CasIsRelation(typed) || typed->count != 2) return ExpressionUndefinedAt(CasCopyTree(typed), x, value);
  return ExpressionUndefinedAt(CasCopyTree(typed->u.links.first), x, value) ||
         ExpressionUndefinedAt(CasCopyTree(CasSecondOperand(typed)), x, value) ||
         ExpressionUndefinedAt(
             CasMakeDifference(CasCopyTree(typed->u.links.first), CasCopyTree(CasSecondOperand(typed))), x, value);
}

bool IsNegativeExponent(const CasNode* e) {
  if (e->opcode == kOpNegate) return true;
  return CasIsNumber(e) != 0 && CasCompareWithZero(e) == kCasSignNegative;
}

// The denominators of typed that hold x: of a quotient, and the base of a
// power to a negative exponent.
void CollectDenominators(const CasNode* t, const CasNode* x, std::vector<const CasNode*>* out) {
  if (CasIsLeaf(t) || t->count == 0) return;
  cas::RecursionGuard guard;
  const CasNode* den = nullptr;
  if (t->opcode == kOpDivide && t->count == 2) den = CasSecondOperand(t);
  if (t->opcode == kOpPower && t->count == 2 && IsNegativeExponent(CasSecondOperand(t))) den = t->u.links.first;
  if (den != nullptr && CasTreeContains(x, den) != 0) out->push_back(den);
  for (const CasNode* operand : cas::OperandsOf(t)) CollectDenominators(operand, x, out);
}

// The arguments whose zeros bound where typed has a real value: every
// operand holding x of a logarithm or square root, and the base of a power
// to an exponent that is no integer.
void CollectDomainArguments(const CasNode* t, const CasNode* x, bool roots, std::vector<CasNode*>* out) {
  if (CasIsLeaf(t) || t->count == 0) return;
  cas::RecursionGuard guard;
  const bool cut = t->opcode == kOpLn || t->opcode == kOpLog || (roots && t->opcode == kOpSqrt);
  if (cut) {
    for (const CasNode* operand : cas::OperandsOf(t))
      if (CasTreeContains(x, operand) != 0) out->push_back(CasCopyTree(operand));
  }
  const CasNode* exponent = t->opcode == kOpPower && t->count == 2 ? CasSecondOperand(t) : nullptr;
  const bool integer = exponent != nullptr && (exponent->opcode == kOpInteger ||
                                               (exponent->opcode == kOpNegate && exponent->count == 1 &&
                                                exponent->u.links.first->opcode == kOpInteger));
  if (roots && exponent != nullptr && !integer && CasTreeContains(x, t->u.links.first) != 0)
    out->push_back(CasCopyTree(t->u.links.first));
  for (const CasNode* operand : cas::OperandsOf(t)) CollectDomainArguments(operand, x, roots, out);
}

bool IsPlainPoint(const CasNode* e, const CasNode* x) {
  return e->opcode == kOpEqual && e->count == 2 && CasTreesEqual(e->u.links.first, x) &&
         CasTreeHasOpcodeTriple(CasSecondOperand(e), kOpName, kOpConst, kOpConstn) == 0 &&
         CasTreeHasOpcodeTriple(CasSecondOperand(e), kOpError, kOpUndefined, kOpInfinity) == 0;
}

struct Candidate {
  CasNode* value;
  bool pole;  // an exact zero of a polynomial: no value there for sure
};

// The zeros of den (a denominator or a logarithm's argument, borrowed)
// that are points, added to *points without repeats; false when a zero is
// no plain point. The zeros of a polynomial come from its root factors and
// are exact, so the typed equation divides by zero or takes ln(0) there;
// put back in, a radical zero need not simplify to 0 ((1+5^(1/2))/2 in
// x^2-x-1), so they are not tested.
bool AddZeros(const CasNode* den, const CasNode* x, std::vector<Candidate>* points) {
  CasNode* zeros = nullptr;
  bool polynomial = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* evaluated = CasEvaluate(CasCopyTree(den));
    // ln(u) of a polynomial u is 0 exactly where u is 1.
    const bool logarithm = (evaluated->opcode == kOpLn || evaluated->opcode == kOpLog) && evaluated->count == 1;
    polynomial = CasIsPolynomialIn(logarithm ? evaluated->u.links.first : evaluated, x) != 0;
    zeros = CasSolveForVariable(evaluated, x);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || zeros == nullptr || zeros->opcode != kOpList) return false;
  bool plain = true;
  for (CasNode* e : solve::TakeElements(zeros)) {
    plain = plain && IsPlainPoint(e, x);
    if (plain) {
      const CasNode* v = CasSecondOperand(e);
      const bool pole = polynomial && CasTreeHasOpcode(v, kOpReal) == 0;
      auto same = std::find_if(points->begin(), points->end(),
                               [&](const Candidate& p) { return CasTreesEqual(p.value, v) != 0; });
      if (same == points->end())
        points->push_back({CasCopyTree(v), pole});
      else
        same->pole = same->pole || pole;
    }
    CasFreeTree(e);
  }
  return plain;
}

// The points where typed is Undefined although its evaluated form is not;
// false when a denominator's zeros are not all plain points.
bool RemovedPoles(const CasNode* typed, const CasNode* x, std::vector<CasNode*>* poles) {
  std::vector<const CasNode*> dens;
  CollectDenominators(typed, x, &dens);
  std::vector<Candidate> points;
  bool plain = true;
  for (const CasNode* den : dens) plain = plain && AddZeros(den, x, &points);
  const bool real = CasGetComplexMode() != 2;
  // Off the real line a logarithm has a value but at 0, where ln(0) is
  // -inf, no number.
  std::vector<CasNode*> args;
  if (!real) CollectDomainArguments(typed, x, false, &args);
  for (CasNode* arg : args) {
    plain = plain && AddZeros(arg, x, &points);
    CasFreeTree(arg);
  }
  for (const Candidate& p : points) {
    // Off the real line in Real mode, a zero is not a point x takes.
    if (plain && !(real && CasContainsNonReal(p.value) != 0) && (p.pole || UndefinedAt(typed, x, p.value)))
      poles->push_back(p.value);
    else
      CasFreeTree(p.value);
  }
  return plain;
}

bool IsIdentity(const CasNode* answer, const CasNode* x) {
  if (answer->count != 1) return false;
  const CasNode* e = answer->u.links.first;
  return e->opcode == kOpEqual && e->count == 2 && CasTreesEqual(e->u.links.first, x) &&
         CasTreesEqual(CasSecondOperand(e), x);
}

bool AllExcluded(const CasNode* answer, const CasNode* x) {
  for (const CasNode* e : cas::OperandsOf(answer))
    if (e->opcode != kOpNotEqual || e->count != 2 || !CasTreesEqual(e->u.links.first, x)) return false;
  return true;
}

// Where typed has a real value, for an identity whose typed form is cut by
// logarithms, roots (Real mode) or denominators (an inequality: its answer
// is intervals), less the points of a not-equal's x <> v entries (borrowed,
// may be null); null when nothing cuts it, only denominators cut an
// equation (its answer is x <> p), or a cut point cannot be found.
CasNode* IdentityOnDomain(const CasNode* typed, const CasNode* x, const CasNode* excluded = nullptr) {
  const bool inequality = CasIsInequalityOp(typed->opcode);
  std::vector<CasNode*> splits;
  CollectDomainArguments(typed, x, true, &splits);
  std::vector<const CasNode*> dens;
  CollectDenominators(typed, x, &dens);
  if (splits.empty() && (!inequality || dens.empty())) return nullptr;
  std::vector<CasNode*> poles;
  for (const CasNode* den : dens) poles.push_back(CasEvaluate(CasCopyTree(den)));
  if (excluded != nullptr)
    for (const CasNode* e : cas::OperandsOf(excluded))
      poles.push_back(CasMakeDifference(CasCopyTree(x), CasCopyTree(CasSecondOperand(e))));
  CasNode* set = nullptr;
  const CasErrorCode code =
      cas::RunGuarded([&] { set = CasSolveDefinedSet(typed, x, std::move(splits), std::move(poles)); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk ? set : nullptr;
}

// Whether base holds a logarithm, root or denominator in x: where it has
// no value, neither has its power.
bool HasDomainCut(const CasNode* base, const CasNode* x) {
  std::vector<CasNode*> cuts;
  CollectDomainArguments(base, x, true, &cuts);
  const bool cut = !cuts.empty();
  for (CasNode* c : cuts) CasFreeTree(c);
  std::vector<const CasNode*> dens;
  CollectDenominators(base, x, &dens);
  return cut || !dens.empty();
}

// Whether the power t has an exponent that evaluates to 0 and a base that
// does not, and is defined for every x: evaluation makes it 1 before any
// value goes in.
bool IsZeroPower(const CasNode* t, const CasNode* x) {
  if (t->opcode != kOpPower || t->count != 2 || CasTreeHasOpcode(CasSecondOperand(t), kOpName) != 0) return false;
  if (HasDomainCut(t->u.links.first, x)) return false;
  bool zero = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* e = CasEvaluate(CasCopyTree(CasSecondOperand(t)));
    zero = CasIsZero(e) != 0;
    CasFreeTree(e);
    if (!zero) return;
    CasNode* b = CasEvaluate(CasCopyTree(t->u.links.first));
    zero = CasIsZero(b) == 0 && b->opcode != kOpError;
    CasFreeTree(b);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && zero;
}

// typed (taken over) with its powers to the exponent 0 as 1, as the
// evaluated equation has them: x^2+x*x^0 is 0 at x = 0, though 0^0 is
// Undefined. A power whose base has a domain cut or a pole stays, so the
// domain checks still see that base.
CasNode* ZeroPowersAsOne(CasNode* t, const CasNode* x) {
  if (CasIsLeaf(t) || t->count == 0) return t;
  cas::RecursionGuard guard;
  if (IsZeroPower(t, x)) {
    CasFreeTree(t);
    return CasNewOne();
  }
  std::vector<CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(t)) operands.push_back(ZeroPowersAsOne(const_cast<CasNode*>(operand), x));
  cas::SetOperands(t, operands);
  return t;
}

}  // namespace

CasTypedSolveScope::CasTypedSolveScope(const CasNode* solve) : saved_(g_typed) {
  const bool checked = solve->opcode == kOpSolve && solve->count == 2 && IsEquationToCheck(solve->u.links.first) &&
                       CasSecondOperand(solve)->opcode == kOpName;
  g_typed = checked ? ZeroPowersAsOne(CasCopyTree(solve->u.links.first), CasSecondOperand(solve)) : nullptr;
}

CasTypedSolveScope::~CasTypedSolveScope() {
  CasFreeTree(g_typed);
  g_typed = saved_;
}

CasNode* CasTakeTypedSolveEquation() {
  CasNode* typed = g_typed;
  g_typed = nullptr;
  return typed;
}

CasNode* CasDropUndefinedRoots(CasNode* answer, const CasNode* typed, const CasNode* x) {
  if (typed == nullptr || answer->opcode != kOpList) return answer;
  std::vector<CasNode*> kept;
  for (CasNode* e : solve::TakeElements(answer)) {
    const bool point = e->opcode == kOpEqual && e->count == 2 && CasTreesEqual(e->u.links.first, x) &&
                       !CasTreeHasOpcode(CasSecondOperand(e), kOpName) && CasCountNodes(CasSecondOperand(e)) <= kLargeRoot;
    if (point && UndefinedAt(typed, x, CasSecondOperand(e)))
      CasFreeTree(e);
    else
      kept.push_back(e);
  }
  return solve::ListOf(kept);
}

std::vector<CasNode*> CasTypedPoles(const CasNode* typed, const CasNode* x) {
  std::vector<CasNode*> poles;
  if (typed != nullptr && !RemovedPoles(typed, x, &poles)) {
    for (CasNode* p : poles) CasFreeTree(p);
    poles.clear();
  }
  return poles;
}

std::vector<CasNode*> CasTypedCuts(const CasNode* typed, const CasNode* x) {
  std::vector<CasNode*> cuts;
  if (typed != nullptr) CollectDomainArguments(typed, x, true, &cuts);
  return cuts;
}

CasNode* CasExcludeRemovedPoles(CasNode* answer, const CasNode* typed, const CasNode* x) {
  if (typed == nullptr || answer->opcode != kOpList || answer->count == 0) return answer;
  const bool identity = IsIdentity(answer, x);
  const bool real = CasGetComplexMode() != 2;
  if (identity && (CasIsInequalityOp(typed->opcode) || real)) {
    if (CasNode* set = IdentityOnDomain(typed, x)) {
      CasFreeTree(answer);
      return set;
    }
  }
  // ln(x) <> 1 and sqrt(x-3) <> 2 in Real mode: where a side has no real
  // value is no solution, though x <> v says every other x is. Roots that
  // leave the whole line (a cube root) keep the points.
  if (!identity && real && typed->opcode == kOpNotEqual && AllExcluded(answer, x)) {
    bool cut = CasTreeHasOpcode(typed, kOpLn) != 0 || CasTreeHasOpcode(typed, kOpLog) != 0;
    if (!cut) {
      CasNode* whole = IdentityOnDomain(typed, x);
      cut = whole != nullptr && !IsIdentity(whole, x);
      CasFreeTree(whole);
    }
    if (CasNode* set = cut ? IdentityOnDomain(typed, x, answer) : nullptr) {
      CasFreeTree(answer);
      return set;
    }
  }
  if (CasIsInequalityOp(typed->opcode)) return answer;
  if (!identity && !AllExcluded(answer, x)) return answer;
  std::vector<CasNode*> poles;
  if (!RemovedPoles(typed, x, &poles) || poles.empty()) {
    for (CasNode* p : poles) CasFreeTree(p);
    return answer;
  }
  std::vector<CasNode*> values;
  if (identity) {
    CasFreeTree(answer);
  } else {
    for (CasNode* e : solve::TakeElements(answer)) {
      values.push_back(CasCopyTree(CasSecondOperand(e)));
      CasFreeTree(e);
    }
  }
  for (CasNode* p : poles) {
    const bool seen =
        std::any_of(values.begin(), values.end(), [&](const CasNode* v) { return CasTreesEqual(v, p) != 0; });
    if (seen)
      CasFreeTree(p);
    else
      values.push_back(p);
  }
  std::sort(values.begin(), values.end(),
            [](const CasNode* a, const CasNode* b) { return CasCompareTrees(a, b) < 0; });
  std::vector<CasNode*> excluded;
  for (CasNode* v : values) excluded.push_back(CasNewBinaryRaw(kOpNotEqual, CasCopyTree(x), v));
  return solve::ListOf(excluded);
}
