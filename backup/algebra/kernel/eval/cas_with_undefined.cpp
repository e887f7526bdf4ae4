#include "backup/algebra/kernel/eval/cas_with_undefined.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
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

// The names an and of equations name=v gives values, in order; false when
// some conjunct is no such equation.
bool GivenNames(const CasNode* condition, std::vector<const CasNode*>& names) {
  if (condition->opcode == kOpEqual)
    return condition->count == 2 && condition->u.links.first->opcode == kOpName &&
           (names.push_back(condition->u.links.first), true);
  if (!CasIsBinaryOf(condition, kOpAnd)) return false;
  for (const CasNode* operand : cas::OperandsOf(condition))
    if (!GivenNames(operand, names)) return false;
  return true;
}

// An and of equations that give distinct names values: the and would write
// x=1/(y-2) as -x+1/(y-2)=0, which gives x no value, so at y=2 x stayed x.
bool GivesDistinctNames(const CasNode* condition) {
  std::vector<const CasNode*> names;
  if (!GivenNames(condition, names)) return false;
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j)
      if (CasTreesEqual(names[i], names[j]) != 0) return false;
  return true;
}

}  // namespace

void cas::NameUndefinedConditions(CasNode* with) {
  // Assistant mode shows the with as typed.
  if (with->opcode != kOpWith || with->count != 2 || with->u.links.cells == nullptr || CasIsAssistMode()) return;
  CasOperandCell* slot = with->u.links.cells;
  const bool named = NameInConditions(slot->operand);
  if (!CasIsBinaryOf(slot->operand, kOpAnd) || !(named || GivesDistinctNames(slot->operand))) return;
  std::vector<CasNode*> conditions;
  CasFlattenConditions(slot->operand, conditions);
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  for (CasNode* c : conditions) CasAppendOperand(list, c);
  slot->operand = list;
}
