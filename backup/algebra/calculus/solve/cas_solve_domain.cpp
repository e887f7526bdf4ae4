#include "backup/algebra/calculus/solve/cas_solve_domain.h"

#include <algorithm>
#include <vector>

#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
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
  return eq->opcode != kOpList && eq->opcode != kOpMatrix && !CasIsInequalityOp(eq->opcode) &&
         (CasTreeAnyNode(eq, IsNotPlainFormulaNode) == 0 ||
          (eq->opcode == kOpNotEqual && CasTreeAnyNode(eq->u.links.first, IsNotPlainFormulaNode) == 0 &&
           CasTreeAnyNode(CasSecondOperand(eq), IsNotPlainFormulaNode) == 0));
}

bool UndefinedAt(const CasNode* typed, const CasNode* x, const CasNode* value) {
  CasNode* d = typed->opcode == kOpEqual || typed->opcode == kOpNotEqual
                   ? CasMakeDifference(CasCopyTree(typed->u.links.first), CasCopyTree(CasSecondOperand(typed)))
                   : CasCopyTree(typed);
  CasNode* r = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { r = CasSubstituteFreeAndEval(d, x, value); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  const bool undefined =
      code == kCasErrUndefined ||
      (code == kCasOk && r != nullptr && (CasErrorNodeHasCode(r, kCasErrUndefined) || CasHasUndefinedPart(r)));
  if (code == kCasOk) CasFreeTree(r);
  return undefined;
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

bool IsPlainPoint(const CasNode* e, const CasNode* x) {
  return e->opcode == kOpEqual && e->count == 2 && CasTreesEqual(e->u.links.first, x) &&
         CasTreeHasOpcodeTriple(CasSecondOperand(e), kOpName, kOpConst, kOpConstn) == 0 &&
         CasTreeHasOpcodeTriple(CasSecondOperand(e), kOpError, kOpUndefined, kOpInfinity) == 0;
}

// The zeros of den (borrowed) that are points, added to *points without
// repeats; false when a zero is no plain point.
bool AddZeros(const CasNode* den, const CasNode* x, std::vector<CasNode*>* points) {
  CasNode* zeros = nullptr;
  const CasErrorCode code =
      cas::RunGuarded([&] { zeros = CasSolveForVariable(CasEvaluate(CasCopyTree(den)), x); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || zeros == nullptr || zeros->opcode != kOpList) return false;
  bool plain = true;
  for (CasNode* e : solve::TakeElements(zeros)) {
    plain = plain && IsPlainPoint(e, x);
    const bool seen = std::any_of(points->begin(), points->end(),
                                  [&](const CasNode* p) { return CasTreesEqual(p, CasSecondOperand(e)) != 0; });
    if (plain && !seen) points->push_back(CasCopyTree(CasSecondOperand(e)));
    CasFreeTree(e);
  }
  return plain;
}

// The points where typed is Undefined although its evaluated form is not;
// false when a denominator's zeros are not all plain points.
bool RemovedPoles(const CasNode* typed, const CasNode* x, std::vector<CasNode*>* poles) {
  std::vector<const CasNode*> dens;
  CollectDenominators(typed, x, &dens);
  std::vector<CasNode*> points;
  bool plain = true;
  for (const CasNode* den : dens) plain = plain && AddZeros(den, x, &points);
  const bool real = CasGetComplexMode() != 2;
  for (CasNode* p : points) {
    // Off the real line in Real mode, a zero is not a point x takes.
    if (plain && !(real && CasContainsNonReal(p) != 0) && UndefinedAt(typed, x, p))
      poles->push_back(p);
    else
      CasFreeTree(p);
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

}  // namespace

CasTypedSolveScope::CasTypedSolveScope(const CasNode* solve) : saved_(g_typed) {
  const bool checked = solve->opcode == kOpSolve && solve->count == 2 && IsEquationToCheck(solve->u.links.first) &&
                       CasSecondOperand(solve)->opcode == kOpName;
  g_typed = checked ? CasCopyTree(solve->u.links.first) : nullptr;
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

CasNode* CasExcludeRemovedPoles(CasNode* answer, const CasNode* typed, const CasNode* x) {
  if (typed == nullptr || answer->opcode != kOpList || answer->count == 0) return answer;
  const bool identity = IsIdentity(answer, x);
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
