// The command driver's per-command flags and the steps its entries share.

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/service/cas_decimal_formula_sides.h"
#include "backup/algebra/kernel/service/cas_decimal_judge_sides.h"
#include "backup/algebra/kernel/service/cas_decimal_turn_solve.h"
#include "backup/algebra/kernel/service/cas_degree_approx_digits.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

int CasToFracCommand() { return cas::TheEngine().toFracCommand; }
void CasSetToFracCommand(int on) { cas::TheEngine().toFracCommand = on != 0 ? 1 : 0; }
int CasFullDisplay() { return cas::TheEngine().fullDisplay; }
void CasSetFullDisplay(int full) { cas::TheEngine().fullDisplay = full != 0 ? 1 : 0; }

namespace {

// Sums, products, quotients and powers of numbers and names only (the
// integral's variable protected in its integrand).
bool ArithmeticOfNumbers(const CasNode* t) {
  switch (t->opcode) {
    case kOpInteger: case kOpReal: case kOpFraction: case kOpName: return true;
    case kOpSum: case kOpProduct: case kOpPower: case kOpNegate: case kOpSubtract: case kOpDivide:
    case kOpProtect: break;
    default: return false;
  }
  for (const CasNode* operand : cas::OperandsOf(t))
    if (!ArithmeticOfNumbers(operand)) return false;
  return true;
}

// The definite integrals of the tree with their integrand and bounds made
// exact where they are arithmetic of numbers: the integral command reads
// them exactly in any case, and read after 13-digit steps they are another
// integral. 3.14 - 10^-14 was 3.14, which put a pole 10^-14 inside the
// range on its bound (infinity for Undefined), and two poles 10^-14 apart
// became one of even order. A typed real beside ln(5) or pi is left to the
// decimal steps, which settle such a sum on its exact reading.
CasNode* ExactDefiniteIntegrals(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || !CasTreeHasOpcode(tree, kOpIntegral)) return tree;
  const bool definite = tree->opcode == kOpIntegral && tree->count == 4;
  // Every operand but the variable (the second).
  const auto take = [&](CasNode** slot, int index) {
    *slot = definite && index != 1 && ArithmeticOfNumbers(*slot) ? CasRealsToRationals(*slot)
                                                                 : ExactDefiniteIntegrals(*slot);
  };
  take(&tree->u.links.first, 0);
  int index = 1;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) take(&cell->operand, index++);
  return tree;
}

}  // namespace

CasNode* CasPrepareReals(CasNode* tree) {
  if (!CasTreeHasOpcode(tree, kOpReal)) return tree;
  // Approximate commands keep reals: made exact, ln(6.) would be
  // ln(2)+ln(3) and sin of a 15-digit real its 13-digit rounding.
  return CasDecimalCommand() ? cas::FoldDecimalLiterals(ExactDefiniteIntegrals(tree)) : CasRealsToRationals(tree);
}

CasNode* CasPrepareDegreeTrig(CasNode* tree) {
  return CasGetAngleMode() == 0 && CasDecimalCommand() ? cas::FoldDegreeTrig(tree) : tree;
}

namespace cas {

void RefuseNestedDecompositions(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return;
  if (CasTreeHasOpcodePair(tree->u.links.first, kOpLU, kOpQR)) CasRaiseError(kCasErrSyntax);
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasTreeHasOpcodePair(cell->operand, kOpLU, kOpQR)) CasRaiseError(kCasErrSyntax);
}

bool HasEigenCommand(const CasNode* tree) { return CasTreeHasOpcodePair(tree, kOpEigVl, kOpEigVc) != 0; }

bool HasKeepShapeCommand(const CasNode* tree) {
  return CasTreeHasOpcodeTriple(tree, kOpFactor, kOpRFactor, kOpFactorOut) != 0;
}

CasNode* ReplaceDecidedNodes(CasNode* tree, bool (*isTarget)(const CasNode*), CasNode* (*decide)(const CasNode*),
                             std::uint8_t alsoBinding) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  const std::uint8_t op = tree->opcode;
  if (op == kOpWith || op == kOpSumSign || op == kOpProductSign || op == kOpSeq || op == kOpIntegral ||
      op == alsoBinding)
    return tree;
  if (isTarget(tree)) {
    if (CasNode* decided = decide(tree)) {
      CasFreeTree(tree);
      return decided;
    }
    return tree;
  }
  RecursionGuard guard;
  tree->u.links.first = ReplaceDecidedNodes(tree->u.links.first, isTarget, decide, alsoBinding);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = ReplaceDecidedNodes(cell->operand, isTarget, decide, alsoBinding);
  return tree;
}

CasNode* PrepareForEvaluation(CasNode* tree) {
  tree = DecimalJudgesOnExactSides(tree);
  tree = DecimalFormulasOnExactSides(tree);
  tree = DecimalTurnSolvesOnExactSides(tree);
  if (CasGetAngleMode() == 1) tree = RadianConstantsSureDigits(tree);
  tree = CasPrepareReals(tree);
  if (CasGetAngleMode() == 0) tree = CasApplyDegreeMode(CasPrepareDegreeTrig(tree));
  return tree;
}

CasNode* EvaluateByMode(CasNode* tree) {
  return CasIsAssistMode() ? CasEvalNoSimplify(tree) : CasEvaluate(tree);
}

void DrainPendingBreak() {
  Engine* engine = CurrentEngine();
  if (engine != nullptr && engine->breakPoll) (void)engine->breakPoll();
}

}  // namespace cas
