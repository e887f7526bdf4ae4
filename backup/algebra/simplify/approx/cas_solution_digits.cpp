#include "backup/algebra/simplify/approx/cas_solution_digits.h"

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"

namespace {

bool SolutionBySureDigits(CasNode* entry) {
  if (entry == nullptr || entry->opcode != kOpEqual || entry->count != 2 || entry->u.links.first == nullptr ||
      entry->u.links.first->opcode != kOpName || entry->u.links.cells == nullptr)
    return false;
  CasNode*& value = entry->u.links.cells->operand;
  if (value->opcode == kOpInteger || value->opcode == kOpFraction) return true;
  if (CasTreeHasOpcode(value, kOpName) != 0) return false;
  CasNode* digits = CasConstantByDigits(value);
  if (digits == nullptr) return false;
  CasFreeTree(value);
  value = digits;
  return true;
}

}  // namespace

bool CasSolutionsBySureDigits(CasNode* answer) {
  if (answer == nullptr) return false;
  if (answer->opcode != kOpList) return SolutionBySureDigits(answer);
  if (answer->count == 0) return false;
  bool all = SolutionBySureDigits(answer->u.links.first);
  for (CasOperandCell* cell = answer->u.links.cells; cell != nullptr; cell = cell->next)
    all = SolutionBySureDigits(cell->operand) && all;
  return all;
}
