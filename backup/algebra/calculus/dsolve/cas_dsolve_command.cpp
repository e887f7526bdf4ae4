// The dSolve handler: operand checks, the order of the equation, the
// highest derivative isolated, the method chains of each order, the
// answer's presentation, the conditions and the const counter.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

using namespace dsolve;

namespace {

CasNode* Fail(CasNode* tree, CasErrorCode code) {
  CasFreeTree(tree);
  return CasNewErrorNode(code);
}

// The order of the highest derivative mark in the tree: 3, 2, 1 or 0.
// A constant the equation brings along is no arbitrary constant of the
// answer: the counter moves past it, so the answer's new constants stay
// apart from it (and none takes its coefficient).
void SkipConstantsIn(const CasNode* d) {
  for (int moved = 0; moved < 256; ++moved) {
    bool clash = false;
    for (int k = 0; k <= 2 && !clash; ++k) {
      CasNode* c = Constant(k);
      clash = Holds(d, c);
      CasFreeTree(c);
    }
    if (!clash) return;
    AdvanceConstCounter(1);
  }
}

int OrderOf(const CasNode* d) {
  if (CasTreeHasOpcode(d, kOpDerivative3)) return 3;
  if (CasTreeHasOpcode(d, kOpDerivative2)) return 2;
  if (CasTreeHasOpcode(d, kOpDerivative1)) return 1;
  return 0;
}

// A copy of d with the marks of y up to the order replaced by 0.
CasNode* WithoutMarksOfY(const CasNode* d, const CasNode* y, int order) {
  CasNode* copy = CasCopyTree(d);
  CasNode* zero = IntNode(0);
  for (int primes = order; primes >= 1; --primes) {
    CasNode* mark = Mark(primes, y);
    CasReplaceSubtree(&copy, mark, zero);
    CasFreeTree(mark);
  }
  CasFreeTree(zero);
  return copy;
}

struct Outcome {
  CasNode* result = nullptr;
  bool solved = false;
};

// One explicit form (a difference) of the first order through the whole
// chain; unsolved forms keep y' on the left.
Outcome FirstOrderChain(CasNode* d, const CasNode* x, const CasNode* y) {
  std::uint8_t solved = 0;
  CasNode* r = CasDSolveFirstOrder(d, x, y, &solved);
  if (solved == 0) r = CasDSolveIntegralSubstitution(r, x, y, &solved);
  if (solved == 0) r = CasDSolveExact(r, x, y, &solved);
  if (solved == 0) r = CasDSolveUnsolvedForms(r, y, 0);
  return {r, solved != 0};
}

void AppendFlattened(std::vector<CasNode*>& out, CasNode* r) {
  if (IsList(r)) {
    for (CasNode* e : TakeElements(r)) out.push_back(e);
  } else {
    out.push_back(r);
  }
}

CasNode* SolveOne(CasNode* node) {
  const CasNode* first = node->u.links.first;
  const CasNode* third = CasThirdOperand(node);
  CasNode* equation = nullptr;
  CasNode* y = nullptr;
  if (first->opcode == kOpList) {
    if (first->count == 2) {
      if (third->opcode != kOpList) return Fail(node, kCasErrArgumentType);
      if (third->count != 2) return Fail(node, kCasErrArgumentCount);
      for (const CasNode* e : cas::OperandsOf(first))
        if (e->opcode != kOpEqual) return Fail(node, kCasErrArgumentType);
      return CasDSolveSystem(node);
    }
    if (first->count != 1) return Fail(node, kCasErrArgumentCount);
    // The dependent variable comes from a list only; a single name cannot
    // be read as one.
    if (third->opcode != kOpList || third->count < 1) return Fail(node, kCasErrArgumentType);
    equation = CasCopyTree(first->u.links.first);
    y = CasCopyTree(third->u.links.first);
  } else if (first->opcode == kOpEqual) {
    node = CasDSolveNormaliseConditions(node);
    if (node->opcode == kOpError) return node;
    equation = CasCopyTree(node->u.links.first);
    y = CasCopyTree(CasThirdOperand(node));
  } else {
    return Fail(node, kCasErrArgumentType);
  }

  CasNode* x = CasCopyTree(CasSecondOperand(node));
  CasNode* pairs[6] = {};
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const std::size_t n = operands.size();
  if (n >= 5) pairs[0] = CasCopyTree(operands[3]), pairs[1] = CasCopyTree(operands[4]);
  if (n >= 7) pairs[2] = CasCopyTree(operands[5]), pairs[3] = CasCopyTree(operands[6]);
  if (n == 9) pairs[4] = CasCopyTree(operands[7]), pairs[5] = CasCopyTree(operands[8]);
  CasFreeTree(node);
  struct Owned {
    CasNode** trees;
    std::size_t count;
    ~Owned() {
      for (std::size_t i = 0; i < count; ++i) CasFreeTree(trees[i]);
    }
  };
  if (pairs[0] != nullptr) CasDSolveValidateConditions(pairs, x, y);
  Owned keep{pairs, 6};
  CasNode* xy[2] = {x, y};
  Owned keepXY{xy, 2};

  CasNode* d = Difference(equation);
  SkipConstantsIn(d);
  const int order = OrderOf(d);
  if (order == 0) return Fail(d, kCasErrArgumentType);
  const int allowed = order;
  CasNode* rest = WithoutMarksOfY(d, y, allowed);
  bool stray = false;
  if (order == 3) {
    stray = HoldsAnyMark(rest);
  } else if (order == 2) {
    if (pairs[4] != nullptr) {
      CasFreeTree(rest);
      return Fail(d, kCasErrArgumentCount);
    }
    stray = CasTreeHasOpcodePair(rest, kOpDerivative1, kOpDerivative2) != 0;
  } else {
    if (pairs[2] != nullptr) {
      CasFreeTree(rest);
      return Fail(d, kCasErrArgumentCount);
    }
    if (pairs[0] != nullptr &&
        (CasTreeHasOpcode(pairs[0], kOpDerivative1) || CasTreeHasOpcode(pairs[1], kOpDerivative1))) {
      CasFreeTree(rest);
      return Fail(d, kCasErrDomain);
    }
    if (CasTreeHasOpcode(rest, kOpDerivative1)) {
      CasFreeTree(rest);
      return Fail(d, kCasErrArgumentCount);
    }
  }
  CasFreeTree(rest);
  if (stray) return Fail(d, kCasErrArgumentType);

  CasNode* top = Mark(order, y);
  CasNode* solutions = SolveFor(d, top);
  CasFreeTree(top);
  if (solutions->opcode == kOpError) return solutions;
  if (!IsList(solutions)) return Fail(solutions, kCasErrDependentValue);
  if (solutions->count == 0) return Fail(solutions, kCasErrDependentValue);

  std::vector<CasNode*> results;
  bool solved = false;
  for (CasNode* s : TakeElements(solutions)) {
    CasNode* e = Difference(s);
    std::uint8_t flag = 0;
    if (order == 3) {
      AppendFlattened(results, CasDSolveThirdOrder(e, x, y, &flag));
      solved = flag != 0;
    } else if (order == 2) {
      AppendFlattened(results, CasDSolveSecondOrder(e, x, y, &flag));
      solved = flag != 0;
    } else {
      Outcome out = FirstOrderChain(e, x, y);
      AppendFlattened(results, out.result);
      solved = out.solved;
    }
  }
  CasNode* answer = ListOf(results);
  if (!solved) return answer;
  answer = CasDSolveAbsorbExpConsts(answer, order - 1);
  if (pairs[0] != nullptr && IsList(answer)) {
    std::vector<CasNode*> fixed;
    for (CasNode* s : TakeElements(answer)) fixed.push_back(CasDSolveApplyConditions(s, pairs, x, y));
    answer = ListOf(fixed);
  }
  AdvanceConstCounter(order);
  return CasExpandInsideSums(answer);
}

}  // namespace

CasNode* CasEvalDSolve(CasNode* node) {
  if (node == nullptr || node->opcode != kOpDSolve || node->count < 3) CasRaiseError(kCasErrInternal);
  // Intermediate steps may pass through non-real values; the switch is put
  // back however the work ends, raised errors included.
  cas::ModeScope scope;
  if (CasGetComplexMode() == 1) scope.ComplexAllowed(1);
  // The methods build their answers from integrals and simplified
  // Wronskians, which decimal arithmetic leaves uncancelled until they
  // exhaust memory: the equation is solved exactly, and an approximate
  // command approximates the finished answer as it does any result.
  if (CasDecimalCommand() != 0 || CasGetDecimalMode() != 0) {
    node = CasRealsToRationals(node);
    scope.DecimalCommand(0).DecimalMode(0);
  }
  return SolveOne(node);
}

CasNode* CasDSolveThirdOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* r = CasDSolveEuler3(d, x, y, solved);
  if (*solved == 0) r = CasDSolveConstCoeff3(r, x, y, solved);
  r = *solved != 0 ? CasDSolvePresentSolutions(r, y) : CasDSolveUnsolvedForms(r, y, 2);
  return IsList(r) ? r : ListOf({r});
}

CasNode* CasDSolveSecondOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* r = CasDSolveEuler2(d, x, y, solved);
  if (*solved == 0) r = CasDSolveConstCoeff2(r, x, y, solved);
  if (*solved == 0) r = CasDSolveReduceOrder(r, x, y, solved);
  r = *solved != 0 ? CasDSolvePresentSolutions(r, y) : CasDSolveUnsolvedForms(r, y, 1);
  return IsList(r) ? r : ListOf({r});
}

CasNode* CasDSolveFirstOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* r = CasDSolveSeparable(d, x, y, solved);
  if (*solved == 0) {
    CasNode* given = CasCopyTree(r);
    r = CasDSolveBernoulli(r, x, y, solved);
    if (*solved != 0) r = CasDSolveRetryHomogeneous(r, given, x, y);
    CasFreeTree(given);
  }
  if (*solved == 0) r = CasDSolveHomogeneous(r, x, y, solved);
  if (*solved == 0) r = CasDSolveLinearFraction(r, x, y, solved);
  if (*solved == 0) r = CasDSolveProductSubstitution(r, x, y, solved);
  return *solved != 0 ? CasDSolvePresentSolutions(r, y) : r;
}
