#include "backup/algebra/calculus/solve/cas_solve_domain.h"

#include <vector>

#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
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
         eq->opcode != kOpNotEqual && CasTreeAnyNode(eq, IsNotPlainFormulaNode) == 0;
}

bool UndefinedAt(const CasNode* typed, const CasNode* x, const CasNode* value) {
  CasNode* d = typed->opcode == kOpEqual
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
