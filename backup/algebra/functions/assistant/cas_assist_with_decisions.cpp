#include "backup/algebra/functions/assistant/cas_assist_with_decisions.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// kOpen: the values leave it Undefined; kKeep: any other answer (an error
// of the judge's own), which the body's own steps give.
enum class Decision { kTrue, kFalse, kOpen, kKeep };

// The condition put under a copy of the with, its reals read as the exact
// decimals they are and worked exactly outside the Assistant, as a decimal
// command works such a with: stepped on 13-digit values, xw<pi+4/9 at
// xw=3.586037098034 met pi+4/9 rounded to that very real and came out false.
Decision DecideUnder(const CasNode* condition, const CasNode* with) {
  CasNode* probe = CasCopyTree(with);
  CasNode** body = &probe->u.links.first;
  while ((*body)->opcode == kOpProtect && (*body)->count >= 1) body = &(*body)->u.links.first;
  CasFreeTree(*body);
  *body = CasNewUnaryRaw(kOpJudge, CasCopyTree(condition));
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope scope;
    scope.AssistMode(0).DecimalCommand(0);
    value = CasEvaluate(CasRealsToRationals(probe));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  Decision decision = Decision::kKeep;
  if (code == kCasOk && value != nullptr) {
    if (CasIsTrueValue(value)) decision = Decision::kTrue;
    if (CasIsFalseValue(value)) decision = Decision::kFalse;
    if (CasIsUndefinedValue(value)) decision = Decision::kOpen;
  }
  CasFreeTree(value);
  return decision;
}

bool BindsNames(std::uint8_t opcode) {
  switch (opcode) {
    case kOpSeq:
    case kOpSumSign:
    case kOpProductSign:
    case kOpIntegral:
    case kOpWith:
      return true;
    default:
      return false;
  }
}

CasNode* Decided(CasNode* node, CasNode* with) {
  if (CasIsLeaf(node) || node->count == 0 || BindsNames(node->opcode)) return node;
  if (node->opcode == kOpJudge && node->count == 1) {
    switch (DecideUnder(node->u.links.first, with)) {
      case Decision::kTrue:
        return CasReplaceByError(node, kCasErrTrue);
      case Decision::kFalse:
        return CasReplaceByError(node, kCasErrFalse);
      case Decision::kOpen:
        return CasReplaceByError(node, kCasErrUndefined);
      case Decision::kKeep:
        break;
    }
  }
  if (node->opcode == kOpPiecewise && (node->count == 3 || node->count == 4)) {
    const Decision decision = DecideUnder(node->u.links.first, with);
    if (decision == Decision::kTrue || decision == Decision::kFalse) {
      CasNode* branch = CasCopyTree(cas::OperandsOf(node).at(decision == Decision::kTrue ? 1 : 2));
      CasFreeTree(node);
      return Decided(branch, with);
    }
  }
  CasMapOperandsWithArg(node, with, Decided);
  return node;
}

}  // namespace

CasNode* CasAssistDecideOnValues(CasNode* with) {
  if (with == nullptr || CasWithDecidesOnValues(with) == 0) return with;
  CasNode** slot = &with->u.links.first;
  while ((*slot)->opcode == kOpProtect && (*slot)->count >= 1) slot = &(*slot)->u.links.first;
  // Out of the with while it changes: each decision puts its condition in
  // place of the body in a copy of the with.
  CasNode* body = *slot;
  *slot = CasNewNode(kOpUndefined, 0);
  body = Decided(body, with);
  CasFreeTree(*slot);
  *slot = body;
  return with;
}
