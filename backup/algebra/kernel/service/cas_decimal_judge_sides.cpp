#include "backup/algebra/kernel/service/cas_decimal_judge_sides.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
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
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// Set while the rounded sides are worked out: that road passes through the
// command's preparation again, which must not judge them once more.
bool gWorkingRoundedSides = false;

// A list, matrix or string anywhere but as the argument list of a call: a
// function the calculator does not know (f(-1.5) against f(-1.5+10^-13))
// takes its arguments in a list, and in 13-digit steps the two calls were
// one and their not-equal false.
bool HoldsDataOutsideCalls(const CasNode* node) {
  if (node->opcode == kOpList || node->opcode == kOpMatrix || node->opcode == kOpString) return true;
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    const bool arguments = node->opcode == kOpCall && operand != node->u.links.first && operand->opcode == kOpList;
    if (!arguments) {
      if (HoldsDataOutsideCalls(operand)) return true;
      continue;
    }
    if (CasIsLeaf(operand) || operand->count == 0 || operand->u.links.first == nullptr) continue;
    for (const CasNode* argument : cas::OperandsOf(operand))
      if (HoldsDataOutsideCalls(argument)) return true;
  }
  return false;
}

// judge(l R r) with two sides that hold nothing read back rounded (ans, a
// stored value, a constant of a solver) and nothing but numbers, names and
// functions. A stored value is the decimal a command left, judged as its 13
// digits read: tan(22.5)->r, then r=tan(22.5), holds.
bool IsPlainJudge(const CasNode* tree) {
  if (tree->opcode != kOpJudge || tree->count != 1 || tree->u.links.first == nullptr) return false;
  const CasNode* relation = tree->u.links.first;
  if (CasIsRelation(relation) == 0 || relation->count != 2 || relation->u.links.cells == nullptr) return false;
  for (const CasNode* side : {relation->u.links.first, relation->u.links.cells->operand})
    if (CasIsRelation(side) != 0) return false;
  return CasTreeAnyNode(relation, CasIsStoredName) == 0 &&
         CasTreeHasOpcodeTriple(relation, kOpAns, kOpConst, kOpConstn) == 0 &&
         !HoldsDataOutsideCalls(relation) &&
         CasTreeHasOpcodeTriple(relation, kOpJudge, kOpWith, kOpUndefined) == 0;
}

// The judge as Standard mode works it: typed decimals the exact decimals
// they are, angles in degrees scaled exactly.
CasNode* ExactJudge(const CasNode* tree) {
  cas::ModeScope exact;
  exact.DecimalCommand(0);
  CasNode* copy = CasRealsToRationals(CasCopyTree(tree));
  if (CasGetAngleMode() == 0) copy = CasApplyDegreeMode(copy);
  return CasEvaluate(copy);
}

// The judge of the sides related by opcode, on the command's 13-digit road.
CasNode* RoundedJudge(const CasNode* relation, std::uint8_t opcode) {
  CasNode* copy = CasCopyTree(relation);
  copy->opcode = opcode;
  gWorkingRoundedSides = true;
  CasNode* judged = CasEvaluate(cas::PrepareForEvaluation(CasNewUnaryRaw(kOpJudge, copy)));
  gWorkingRoundedSides = false;
  return judged;
}

// Whether the sides, worked out in the command's 13-digit steps, meet: that
// road finds them equal, or not unequal (atan(-1.5) against
// atan(-1.5+10^-13) was Undefined as an equation and equal as a not-equal).
bool RoundedSidesMeet(const CasNode* relation) {
  CasNode* equal = RoundedJudge(relation, kOpEqual);
  bool meet = CasIsTrueValue(equal);
  CasFreeTree(equal);
  if (meet) return true;
  CasNode* unequal = RoundedJudge(relation, kOpNotEqual);
  meet = CasIsFalseValue(unequal);
  CasFreeTree(unequal);
  return meet;
}

// The decision for one plain judge, or null for the usual road.
CasNode* Decided(const CasNode* tree) {
  CasNode* decided = nullptr;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* exact = ExactJudge(tree);
    if (CasIsTrueValue(exact) || CasIsFalseValue(exact)) {
      decided = exact;
      return;
    }
    CasFreeTree(exact);
    if (RoundedSidesMeet(tree->u.links.first)) decided = CasNewErrorNode(kCasErrUndefined);
  });
  gWorkingRoundedSides = false;
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  return decided;
}

}  // namespace

namespace cas {

CasNode* DecimalJudgesOnExactSides(CasNode* tree) {
  if (gWorkingRoundedSides || CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || CasIsApproxArith() != 0 ||
      CasTreeHasOpcode(tree, kOpJudge) == 0)
    return tree;
  return ReplaceDecidedNodes(tree, IsPlainJudge, Decided, kOpSolve);
}

}  // namespace cas
