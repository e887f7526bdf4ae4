#include "backup/algebra/simplify/approx/cas_solution_digits.h"

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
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

// The sure digits of a constant (borrowed) free of names and reals, where
// its 13-digit steps give 0 or miss them by more than a unit of the 13th
// digit; null where the steps stand.
CasNode* SureDigitsWhereStepsMiss(const CasNode* bound) {
  if (CasIsLeaf(bound) || CasTreeHasOpcodePair(bound, kOpName, kOpReal) != 0) return nullptr;
  CasNode* sure = CasConstantByDigits(bound);
  if (sure == nullptr) return nullptr;
  CasNode* stepped = CasApproximate(CasCopyTree(bound));
  CasNode* miss = CasApproximate(CasMakeDifference(CasCopyTree(sure), CasCopyTree(stepped)));
  CasNode* unit = CasApproximate(CasMakeProduct(CasCopyTree(sure), CasMakePower(CasNewTen(), CasNewIntegerFromShort(-12))));
  const bool off = CasIsZero(stepped) != 0 || CasCompareAbsTrees(miss, unit) == 1;
  CasFreeTree(stepped);
  CasFreeTree(miss);
  CasFreeTree(unit);
  if (off) return sure;
  CasFreeTree(sure);
  return nullptr;
}

void BoundsBySureDigits(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  if (node->opcode == kOpList) {
    BoundsBySureDigits(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) BoundsBySureDigits(cell->operand);
    return;
  }
  // A solution x = c as a bound of its own.
  const bool solution = node->opcode == kOpEqual && node->u.links.first->opcode == kOpName;
  if ((!IsInequality(node) && !solution) || node->count != 2) return;
  CasNode** sides[2] = {&node->u.links.first, &node->u.links.cells->operand};
  for (CasNode** side : sides) {
    if (IsInequality(*side)) {
      BoundsBySureDigits(*side);
      continue;
    }
    if (CasNode* digits = SureDigitsWhereStepsMiss(*side)) {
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
