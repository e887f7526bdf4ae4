#include "backup/algebra/kernel/eval/cas_with_undefined.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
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

// The equations name=v of an and, in order; false when some conjunct is no
// such equation.
bool GivenEquations(const CasNode* condition, std::vector<const CasNode*>& equations) {
  if (condition->opcode == kOpEqual)
    return condition->count == 2 && condition->u.links.first->opcode == kOpName &&
           (equations.push_back(condition), true);
  if (!CasIsBinaryOf(condition, kOpAnd)) return false;
  for (const CasNode* operand : cas::OperandsOf(condition))
    if (!GivenEquations(operand, equations)) return false;
  return true;
}

// Whether equation i's value reads, directly or through the values of the
// names it reads, its own name.
bool ReadsItself(const std::vector<const CasNode*>& equations, std::size_t i) {
  const std::size_t n = equations.size();
  auto reads = [&](std::size_t a, std::size_t b) {
    return CasTreeContains(equations[b]->u.links.first, equations[a]->u.links.cells->operand) != 0;
  };
  std::vector<bool> seen(n, false);
  std::vector<std::size_t> open{i};
  while (!open.empty()) {
    const std::size_t a = open.back();
    open.pop_back();
    for (std::size_t b = 0; b < n; ++b) {
      if (!reads(a, b)) continue;
      if (b == i) return true;
      if (!seen[b]) {
        seen[b] = true;
        open.push_back(b);
      }
    }
  }
  return false;
}

// An and of equations that give distinct names values, with no name's value
// reading that name back: the and would write x=1/(y-2) as -x+1/(y-2)=0,
// which gives x no value, so at y=2 x stayed x. Equations that read each
// other's names in a circle (x=y+1 and y=x+1) are a system the and itself
// decides.
bool GivesDistinctNames(const CasNode* condition) {
  std::vector<const CasNode*> equations;
  if (!GivenEquations(condition, equations)) return false;
  for (std::size_t i = 0; i < equations.size(); ++i) {
    for (std::size_t j = i + 1; j < equations.size(); ++j)
      if (CasTreesEqual(equations[i]->u.links.first, equations[j]->u.links.first) != 0) return false;
    if (ReadsItself(equations, i)) return false;
  }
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
