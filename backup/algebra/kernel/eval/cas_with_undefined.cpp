#include "backup/algebra/kernel/eval/cas_with_undefined.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/logic/cas_with.h"

namespace {

bool ValueIsUndefined(const CasNode* value) {
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { result = CasEvaluate(CasCopyTree(value)); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return false;
  const bool undefined = CasIsUndefinedForm(result);
  CasFreeTree(result);
  return undefined;
}

// name=v with v Undefined: v becomes the Undefined leaf. Whether it did.
bool NameUndefined(CasNode* equation) {
  if (equation->opcode != kOpEqual || equation->count != 2 || equation->u.links.first->opcode != kOpName) return false;
  CasOperandCell* right = equation->u.links.cells;
  if (right->operand->opcode == kOpUndefined || !ValueIsUndefined(right->operand)) return false;
  CasFreeTree(right->operand);
  right->operand = CasNewNode(kOpUndefined, 0);
  return true;
}

// Every condition of a list or an and, in place; whether one was named.
bool NameInConditions(CasNode* condition) {
  if (condition->opcode == kOpEqual) return NameUndefined(condition);
  if (CasIsLeaf(condition) || (condition->opcode != kOpList && condition->opcode != kOpAnd)) return false;
  bool named = false;
  if (condition->u.links.first != nullptr && NameInConditions(condition->u.links.first)) named = true;
  for (CasOperandCell* cell = condition->u.links.cells; cell != nullptr; cell = cell->next)
    if (NameInConditions(cell->operand)) named = true;
  return named;
}

}  // namespace

void cas::NameUndefinedConditions(CasNode* with) {
  if (with->opcode != kOpWith || with->count != 2 || with->u.links.cells == nullptr) return;
  CasOperandCell* slot = with->u.links.cells;
  if (!NameInConditions(slot->operand) || !CasIsBinaryOf(slot->operand, kOpAnd)) return;
  std::vector<CasNode*> conditions;
  CasFlattenConditions(slot->operand, conditions);
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  for (CasNode* c : conditions) CasAppendOperand(list, c);
  slot->operand = list;
}
