#include "backup/algebra/kernel/service/cas_degree_judge_sides.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// T(u) against T(v): one of sin, cos and tan on both sides, alone.
bool OneFunctionOfTwoAngles(const CasNode* left, const CasNode* right) {
  const bool trig = left->opcode == kOpSin || left->opcode == kOpCos || left->opcode == kOpTan;
  return trig && left->opcode == right->opcode && left->count == 1 && right->count == 1 &&
         left->u.links.first != nullptr && right->u.links.first != nullptr && CasTreesEqual(left, right) == 0;
}

// v - u, worked out exactly, is a number that is no whole number of the
// function's periods (360 degrees, 180 for tan): T(u) - T(v) is then no
// identity, and the sides only look the same once rounded. Another shape
// (cos u against -cos(u+180)) is left alone: the exact road does not see
// that identity.
bool OffThePeriod(const CasNode* left, const CasNode* right) {
  CasNode* angles = CasMakeDifference(CasRealsToRationals(CasCopyTree(right->u.links.first)),
                                      CasRealsToRationals(CasCopyTree(left->u.links.first)));
  CasNode* c = CasEvaluate(angles);
  bool off = false;
  if (c->opcode == kOpInteger || c->opcode == kOpFraction) {
    const std::int16_t period = left->opcode == kOpTan ? 180 : 360;
    CasNode* turns = CasEvaluate(CasMakeQuotient(CasCopyTree(c), CasNewIntegerFromShort(period)));
    off = turns->opcode == kOpFraction;
    CasFreeTree(turns);
  }
  CasFreeTree(c);
  return off;
}



}  // namespace

namespace cas {

CasNode* DegreeJudgeOnExactSides(const CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpJudge || tree->count != 1 || CasGetAngleMode() != 0 ||
      CasDecimalCommand() == 0 || CasIsAssistMode() != 0)
    return nullptr;
  const CasNode* relation = tree->u.links.first;
  if (relation == nullptr || CasIsRelation(relation) == 0 || relation->count != 2 ||
      relation->u.links.cells == nullptr)
    return nullptr;
  // ans and a constant are read back rounded anyway.
  if (CasTreeHasOpcode(relation, kOpName) == 0 ||
      CasTreeHasOpcodeTriple(relation, kOpSin, kOpCos, kOpTan) == 0 ||
      CasTreeHasOpcodeTriple(relation, kOpAns, kOpConst, kOpConstn) != 0)
    return nullptr;
  const CasNode* left = relation->u.links.first;
  const CasNode* right = relation->u.links.cells->operand;
  if (!OneFunctionOfTwoAngles(left, right)) return nullptr;
  CasNode* decided = nullptr;
  const CasErrorCode code = RunGuarded([&] {
    ModeScope exact;
    exact.DecimalCommand(0);
    if (!OffThePeriod(left, right)) return;
    decided = CasEvaluate(CasApplyDegreeMode(CasRealsToRationals(CasCopyTree(tree))));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return nullptr;
  // Only an undecided relation is taken: the exact road is no oracle where
  // it decides (Standard mode took sin(y/3+90)<>sin(y/3+90+10^-10) for
  // TRUE), and a decision on rounded sides stands no worse.
  if (decided != nullptr && CasErrorNodeHasCode(decided, kCasErrUndefined) != 0) return decided;
  if (decided != nullptr) CasFreeTree(decided);
  return nullptr;
}

}  // namespace cas
