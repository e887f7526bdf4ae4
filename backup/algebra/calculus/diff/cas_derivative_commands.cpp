/*
 * Evaluates the derivative, tangent line, normal line and arc length commands. Tangent and normal
 * share their operand checks and the construction of a line from a value and a slope; they differ
 * in how the slope is found. Arc length rewrites itself as an integral node and hands that to the
 * evaluator. Operands are read through pointers into the command node, so the node is freed once
 * the results have been built from copies.
 */
#include "backup/algebra/calculus/diff/cas_derivative_commands.h"

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// A wrong opcode or operand count is raised as an internal error, whereas bad user input comes
// back as an error node.
void Require(const CasNode* node, std::uint8_t opcode, int count) {
  if (node == nullptr || node->opcode != opcode || node->count != count) CasRaiseError(kCasErrInternal);
}

bool HasListOperand(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (operand->opcode == kOpList) return true;
  return false;
}

int IsInfinity(const CasNode* node) { return node->opcode == kOpInfinity ? 1 : 0; }

// The checks tanLine and normal share. Returns the finished result, or null
// when the line is to be computed.
CasNode* CheckLineOperands(CasNode** slot) {
  // The checks take the slot because they can put another node in its place; the local pointer is
  // therefore read again after them.
  if (CasCheckOperandsStrict(slot) != 0) return *slot;
  CasNode* node = *slot;
  if (CasTreeAnyNode(node, CasIsRelation) != 0 || CasSecondOperand(node)->opcode != kOpName)
    return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCollapseErrors(slot) != 0) return *slot;
  node = *slot;
  // Lists are threaded before the matrix, held-form and infinity tests, so those tests see a node
  // without list operands.
  if (HasListOperand(node)) return CasThreadOverLists(node, kOpList);
  if (CasIsMatrix(node->u.links.first) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasOperandHasHeldForm(node) != 0) {
    node->flags |= kCasFlagFinal;
    return node;
  }
  if (CasTreeAnyNode(node, IsInfinity) != 0) return CasReplaceByError(node, kCasErrUndefined);
  return nullptr;
}

// (f(a) + m·x) + (-1)·(m·a), m and f(a) taken over.
CasNode* LineThrough(CasNode* fa, CasNode* m, const CasNode* x, const CasNode* a) {
  // The shift copies m, and the next line consumes it, so this order matters. For x^2 at 3, with
  // f(a) = 9 and m = 6, the line is 9 + 6·x - 18, or 6·x - 9.
  CasNode* shift = CasMultiplyExpand(CasNewMinusOne(), CasMakeProduct(CasCopyTree(m), CasCopyTree(a)));
  return CasMakeSum(CasMakeSum(fa, CasMakeProduct(m, CasCopyTree(x))), shift);
}

bool IsErrorWithCode(const CasNode* node, CasErrorCode code) {
  return node->opcode == kOpError && CasErrorNodeHasCode(node, code) != 0;
}

}  // namespace

CasNode* CasEvalDiff(CasNode* node) {
  if (node == nullptr || node->opcode != kOpDiff || node->count < 2 || node->count > 4)
    CasRaiseError(kCasErrInternal);
  return CasDiffCore(node);
}

CasNode* CasEvalTanLine(CasNode* node) {
  Require(node, kOpTanLine, 3);
  if (CasNode* done = CheckLineOperands(&node)) return done;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  const CasNode* a = CasThirdOperand(node);
  // In degrees the point's value is settled in the angles once put in.
  CasNode* slope = CasSubstituteEverywhereAndEval(CasHoldRadianAngles(CasDerivative(CasCopyTree(f), x)), x, a);
  CasNode* fa = CasSubstituteEverywhereAndEval(CasHoldRadianAngles(CasCopyTree(f)), x, a);
  CasNode* line = LineThrough(fa, slope, x, a);
  CasFreeTree(node);
  return line;
}

CasNode* CasEvalNormal(CasNode* node) {
  Require(node, kOpNormal, 3);
  if (CasNode* done = CheckLineOperands(&node)) return done;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  const CasNode* a = CasThirdOperand(node);
  // The derivative is kept apart from the slope because the one-sided limits below need it again
  // with x still in it.
  CasNode* derivative = CasNormalForm(CasDerivative(CasCopyTree(f), x));
  CasNode* fa = CasSubstituteEverywhereAndEval(CasHoldRadianAngles(CasCopyTree(f)), x, a);
  // No point (a, f(a)) for the line to pass through: ln(x) at 0.
  if (CasTreeAnyNode(fa, IsInfinity) != 0) {
    CasFreeTree(derivative);
    CasFreeTree(fa);
    return CasReplaceByError(node, kCasErrUndefined);
  }
  CasNode* slope = CasSubstituteEverywhereAndEval(CasHoldRadianAngles(CasCopyTree(derivative)), x, a);
  if (IsErrorWithCode(slope, kCasErrUndefined)) {
    // The slope may be vertical: then both one-sided limits of f' are
    // infinite and the normal is the horizontal line through (a, f(a)).
    bool vertical = true;
    // The cube root of x at 0 is such a case: its slope grows without bound on both sides, and the
    // normal is the constant f(0) = 0. For abs(x) the one-sided slopes are finite, so the loop
    // ends early and no horizontal line is returned.
    for (int direction : {-1, 1}) {
      CasNode* const operands[] = {CasCopyTree(derivative), CasCopyTree(x), CasCopyTree(a),
                                   direction < 0 ? CasNewMinusOne() : CasNewOne()};
      CasNode* lim = CasNewNodeOver(kOpLim, operands);
      lim->flags = 0;
      CasNode* limit = CasDispatch(lim);
      vertical = limit->opcode == kOpInfinity;
      CasFreeTree(limit);
      if (!vertical) break;
    }
    if (vertical) {
      CasFreeTree(derivative);
      CasFreeTree(slope);
      CasFreeTree(node);
      return fa;
    }
  }
  CasFreeTree(derivative);
  if (CasIsZero(slope) != 0) {
    // A horizontal tangent has a vertical normal, which is no function of
    // x: say so rather than build a line from -1/0.
    CasFreeTree(slope);
    CasFreeTree(fa);
    return CasReplaceByError(node, kCasErrUndefined);
  }
  // Perpendicular lines have slopes whose product is -1. For x^2 at 3 the slope 6 gives m = -1/6,
  // and the line is 9 - x/6 + 1/2.
  CasNode* m = CasMakeQuotient(CasNewMinusOne(), slope);
  CasNode* line = LineThrough(fa, m, x, a);
  CasFreeTree(node);
  return line;
}

CasNode* CasEvalArcLen(CasNode* node) {
  Require(node, kOpArcLen, 4);
  if (CasCheckOperandsStrict(&node) != 0) return node;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  const CasNode* a = CasThirdOperand(node);
  const CasNode* b = CasFourthOperand(node);
  // x is the integration variable, so a bound that contains it is refused.
  if (CasTreeContains(x, a) || CasTreeContains(x, b)) return CasReplaceByError(node, kCasErrDependentValue);
  if (CasIsMatrix(f) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  // Going through CasDiffCore instead of CasDerivative adds the diff command's own operand checks
  // and brings the derivative to normal form before it is squared.
  CasNode* d = CasDiffCore(CasNewBinary(kOpDiff, CasCopyTree(f), CasCopyTree(x)));
  // The integrand is (f'^2 + 1)^(1/2). For 2·x from 0 to 3 it is sqrt(5), so the length is
  // 3·sqrt(5).
  CasNode* integrand = CasMakePower(CasMakeSum(CasMakePower(d, CasNewTwo()), CasNewOne()), CasNewHalf());
  CasNode* const operands[] = {integrand, CasCopyTree(x), CasCopyTree(a), CasCopyTree(b)};
  CasNode* integral = CasNewNodeOver(kOpIntegral, operands);
  integral->flags = 0;
  CasFreeTree(node);
  return CasEvaluate(integral);
}
