// The command driver's per-command flags and the steps its entries share.

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

int CasToFracCommand() { return cas::TheEngine().toFracCommand; }
void CasSetToFracCommand(int on) { cas::TheEngine().toFracCommand = on != 0 ? 1 : 0; }
int CasFullDisplay() { return cas::TheEngine().fullDisplay; }
void CasSetFullDisplay(int full) { cas::TheEngine().fullDisplay = full != 0 ? 1 : 0; }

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

CasNode* PrepareForEvaluation(CasNode* tree) {
  // Reals are made exact in every mode for now: Main passes ans back as its
  // 10-digit text, which only the fraction finder restores (0.3333333333 is
  // 1/3); FoldDecimalLiterals keeps typed reals once ans keeps its digits.
  if (CasTreeHasOpcode(tree, kOpReal)) tree = CasRealsToRationals(tree);
  if (CasGetAngleMode() == 0) {
    if (CasDecimalCommand()) tree = FoldDegreeTrig(tree);
    tree = CasApplyDegreeMode(tree);
  }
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
