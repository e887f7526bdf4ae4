#include "backup/algebra/kernel/service/cas_decimal_turn_solve.h"

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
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

// sin, cos or tan whose angle holds the name, somewhere in the tree.
bool HoldsTrigOf(const CasNode* tree, const CasNode* name) {
  if (tree == nullptr || CasIsLeaf(tree)) return false;
  if ((tree->opcode == kOpSin || tree->opcode == kOpCos || tree->opcode == kOpTan) && tree->count == 1 &&
      CasTreeContains(name, tree->u.links.first) != 0)
    return true;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsTrigOf(operand, name)) return true;
  return false;
}

// solve(l = r, y) of numbers, the name y and functions of them, with a sine,
// cosine or tangent of y: nothing read back rounded (ans, a stored value, a
// constant of a solver), no list, no nested command.
bool IsPlainTurnSolve(const CasNode* tree) {
  if (tree->opcode != kOpSolve || tree->count != 2 || tree->u.links.first == nullptr ||
      tree->u.links.cells == nullptr)
    return false;
  const CasNode* equation = tree->u.links.first;
  const CasNode* name = tree->u.links.cells->operand;
  if (name == nullptr || name->opcode != kOpName || equation->opcode != kOpEqual || equation->count != 2 ||
      equation->u.links.cells == nullptr)
    return false;
  for (const CasNode* side : {equation->u.links.first, equation->u.links.cells->operand})
    if (CasIsRelation(side) != 0) return false;
  return CasTreeAnyNode(equation, CasIsStoredName) == 0 && CasIsStoredName(name) == 0 &&
         CasTreeHasOpcodeTriple(equation, kOpAns, kOpConst, kOpConstn) == 0 &&
         CasTreeHasOpcodeTriple(equation, kOpList, kOpMatrix, kOpString) == 0 &&
         CasTreeHasOpcodeTriple(equation, kOpJudge, kOpWith, kOpUndefined) == 0 &&
         CasTreeHasOpcodePair(equation, kOpSolve, kOpApprox) == 0 && HoldsTrigOf(equation, name);
}

bool IsEveryValue(const CasNode* answer, const CasNode* name) {
  if (answer->opcode != kOpList || answer->count != 1 || answer->u.links.first == nullptr) return false;
  const CasNode* entry = answer->u.links.first;
  return entry->opcode == kOpEqual && entry->count == 2 && entry->u.links.cells != nullptr &&
         CasTreesEqual(entry->u.links.first, name) != 0 && CasTreesEqual(entry->u.links.cells->operand, name) != 0;
}

// The answer of one plain solve worked as Standard mode works it, where it
// is every value or No Solution; null for the usual road.
CasNode* Decided(const CasNode* tree) {
  const std::int16_t constCounter = CasGetConstCounter();
  const std::int16_t constnCounter = CasGetConstnCounter();
  CasNode* decided = nullptr;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope exact;
    exact.DecimalCommand(0).DecimalMode(0);
    CasNode* copy = CasApplyDegreeMode(CasRealsToRationals(CasCopyTree(tree)));
    CasNode* answer = CasEvaluate(copy);
    if (IsEveryValue(answer, tree->u.links.cells->operand) || CasErrorNodeHasCode(answer, kCasErrNoSolution) != 0)
      decided = answer;
    else
      CasFreeTree(answer);
  });
  CasSetConstCounter(constCounter);
  CasSetConstnCounter(constnCounter);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  return decided;
}

// A solve the rule may decide.
bool IsSolve(const CasNode* tree) { return tree->opcode == kOpSolve; }

// Its answer, or null for the usual road.
CasNode* DecidedTurnSolve(const CasNode* tree) { return IsPlainTurnSolve(tree) ? Decided(tree) : nullptr; }

}  // namespace

namespace cas {

CasNode* DecimalTurnSolvesOnExactSides(CasNode* tree) {
  if (CasDecimalCommand() == 0 || CasGetAngleMode() != 0 || CasIsAssistMode() != 0 || CasIsApproxArith() != 0 ||
      CasTreeHasOpcode(tree, kOpSolve) == 0)
    return tree;
  return ReplaceDecidedNodes(tree, IsSolve, DecidedTurnSolve, kOpJudge);
}

}  // namespace cas
