#include "backup/algebra/simplify/approx/cas_solution_digits.h"

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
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

bool IsInequality(const CasNode* node) {
  return node->opcode == kOpLess || node->opcode == kOpGreater || node->opcode == kOpLessEqual ||
         node->opcode == kOpGreaterEqual;
}

// A constant (borrowed) of no number alone, free of names, whose 13-digit
// value is 0.
bool RoundsToZero(const CasNode* bound) {
  if (CasIsLeaf(bound) || CasTreeHasOpcodePair(bound, kOpName, kOpReal) != 0) return false;
  CasNode* value = CasApproximate(CasCopyTree(bound));
  const bool zero = CasIsZero(value) != 0;
  CasFreeTree(value);
  return zero;
}

void BoundsBySureDigits(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  if (node->opcode == kOpList) {
    BoundsBySureDigits(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) BoundsBySureDigits(cell->operand);
    return;
  }
  if (!IsInequality(node) || node->count != 2) return;
  CasNode** sides[2] = {&node->u.links.first, &node->u.links.cells->operand};
  for (CasNode** side : sides) {
    if (IsInequality(*side)) {
      BoundsBySureDigits(*side);
      continue;
    }
    if (!RoundsToZero(*side)) continue;
    if (CasNode* digits = CasConstantByDigits(*side)) {
      CasFreeTree(*side);
      *side = digits;
    }
  }
}

}  // namespace

void CasTinyInequalityBoundsBySureDigits(CasNode* answer) { BoundsBySureDigits(answer); }

bool CasSolutionsBySureDigits(CasNode* answer) {
  if (answer == nullptr) return false;
  if (answer->opcode != kOpList) return SolutionBySureDigits(answer);
  if (answer->count == 0) return false;
  bool all = SolutionBySureDigits(answer->u.links.first);
  for (CasOperandCell* cell = answer->u.links.cells; cell != nullptr; cell = cell->next)
    all = SolutionBySureDigits(cell->operand) && all;
  return all;
}
