#include "backup/algebra/kernel/service/cas_decimal_formula_sides.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

int IsRelationNode(const CasNode* node) { return CasIsRelation(node) != 0 ? 1 : 0; }

int IsDataNode(const CasNode* node) {
  return node->opcode == kOpList || node->opcode == kOpMatrix || node->opcode == kOpString ? 1 : 0;
}

// Whether every name in tree is *name (the first one met is kept there).
bool OneName(const CasNode* tree, const CasNode** name) {
  if (tree->opcode == kOpName) {
    if (*name == nullptr) *name = tree;
    return CasTreesEqual(*name, tree) != 0;
  }
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return true;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!OneName(operand, name)) return false;
  return true;
}

// A logic formula over relations in one unknown, whose roots the formula
// compares, holding nothing read back rounded (ans, a stored value, a
// solver's constant) and no data. Relations of several names keep their
// decimal normal form.
bool IsPlainFormula(const CasNode* tree) {
  if (CasIsLogicalOp(tree->opcode) == 0 || CasIsLeaf(tree) || tree->count == 0) return false;
  const CasNode* name = nullptr;
  if (!OneName(tree, &name) || name == nullptr) return false;
  return CasTreeAnyNode(tree, IsRelationNode) != 0 &&
         CasTreeAnyNode(tree, CasIsStoredName) == 0 && CasTreeHasOpcodeTriple(tree, kOpAns, kOpConst, kOpConstn) == 0 &&
         CasTreeAnyNode(tree, IsDataNode) == 0 &&
         CasTreeHasOpcodeTriple(tree, kOpJudge, kOpWith, kOpUndefined) == 0;
}

// The formula as Standard mode works it, or null where that raises.
CasNode* ExactFormula(const CasNode* tree) {
  CasNode* exact = nullptr;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope scope;
    scope.DecimalCommand(0);
    CasNode* copy = CasRealsToRationals(CasCopyTree(tree));
    if (CasGetAngleMode() == 0) copy = CasApplyDegreeMode(copy);
    exact = CasEvaluate(copy);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  return exact;
}

}  // namespace

namespace cas {

CasNode* DecimalFormulasOnExactSides(CasNode* tree) {
  if (CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || CasIsApproxArith() != 0) return tree;
  return ReplaceDecidedNodes(tree, IsPlainFormula, ExactFormula, kOpSolve);
}

}  // namespace cas
