/*
 * Computes variance as the sum of squared distances from the mean over a divisor, and the standard
 * deviation as the power 1/2 of it. Both handlers first offer the node to a shortcut for lists of
 * plain numbers with typed decimals, which works exactly and rounds at the end. When the shortcut
 * declines, the node is untouched and the general path validates it and builds the formula,
 * simplified or raw.
 */
#include "backup/algebra/functions/matrix/cas_std_dev.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_exact_decimals.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

// Passed as the evaluator for the shortcut, so the root is taken on the exact variance before the
// one rounding.
CasNode* ExactStdDev(CasNode* node) { return CasMakePower(CasEvalVariance(node), CasNewHalf()); }

// In a decimal command, the spread of a list of plain numbers, typed
// decimals among them, from their exact values, rounded once (see
// cas_exact_decimals.h); null, nothing taken, where that does not apply.
CasNode* SpreadOfDecimals(const CasNode* node, bool root) {
  // Declining is no error: a bad second argument, a non-list or a list that is too short falls
  // through to CasEvalVariance, which reports it. Assistant mode is left out because the formula
  // has to be returned as written there.
  if (CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || node->count < 1 || node->count > 2) return nullptr;
  if (node->count == 2 && CasSecondOperand(node)->opcode != kOpInteger) return nullptr;
  const CasNode* list = node->u.links.first;
  if (list->opcode != kOpList || list->count < 2) return nullptr;
  bool typed = false;
  for (const CasNode* x : cas::OperandsOf(list)) {
    if (!cas::IsPlainRealNumber(x)) return nullptr;
    typed = typed || x->opcode == kOpReal;
  }
  // Without a typed decimal the general path handles the list.
  if (!typed) return nullptr;
  return cas::RoundedOnceOfExact(cas::ExactOfDecimals(node, root ? ExactStdDev : CasEvalVariance));
}

}  // namespace

CasNode* CasEvalVariance(CasNode* node) {
  if (node == nullptr || node->count < 1 || node->count > 2) CasRaiseError(kCasErrInternal);
  if (CasNode* value = SpreadOfDecimals(node, false)) {
    CasFreeTree(node);
    return value;
  }
  int k = 0;
  if (node->count == 2) {
    const CasNode* second = CasSecondOperand(node);
    if (second->opcode != kOpInteger) return CasReplaceByError(node, kCasErrArgumentType);
    k = CasIntegerToShort(second);
  }
  const CasNode* list = node->u.links.first;
  if (list->opcode != kOpList || list->count == 0 || CasListHasNestedOrString(list) ||
      CasTreeHasOpcode(list, kOpString) || CasTreeHasOpcode(list, kOpMatrix))
    return CasReplaceByError(node, kCasErrArgumentType);
  // One element is refused whatever the second argument is; with the sample divisor n - 1 it would
  // mean dividing by 0.
  if (list->count == 1) return CasReplaceByError(node, kCasErrDimension);
  for (const CasNode* x : cas::OperandsOf(list))
    if (CasIsRelationOrTruth(x) || x->opcode == kOpList) return CasReplaceByError(node, kCasErrArgumentType);
  // These pointers reach into the node, so it must stay alive until the last term has been copied
  // from them.
  std::vector<const CasNode*> xs = cas::OperandsOf(list);
  const auto n = static_cast<std::int32_t>(xs.size());
  // Any integer other than 1 selects n - 1. For {1, 2, 3} the mean is 2 and the squares add up to
  // 1 + 0 + 1 = 2, so the result is 2/2 = 1, or 2/3 when the second argument is 1.
  const std::int32_t divisor = k == 1 ? n : n - 1;
  const bool raw = CasIsAssistMode() != 0;
  // Starting from null and not from 0 keeps a stray "0 +" out of the raw formula; squares below
  // starts the same way.
  CasNode* total = nullptr;
  for (const CasNode* x : xs) {
    CasNode* copy = CasCopyTree(x);
    if (total == nullptr)
      total = copy;
    else
      total = raw ? CasNewBinaryRaw(kOpSum, total, copy) : CasMakeSum(total, copy);
  }
  CasNode* mean = raw ? CasNewBinaryRaw(kOpDivide, total, CasNewIntegerFromInt(n))
                      : CasMakeQuotient(total, CasNewIntegerFromInt(n));
  CasNode* squares = nullptr;
  for (const CasNode* x : xs) {
    CasNode* term = raw ? CasNewBinaryRaw(kOpPower, CasNewBinaryRaw(kOpSubtract, CasCopyTree(x), CasCopyTree(mean)),
                                          CasNewTwo())
                        : CasMakePower(CasMakeDifference(CasCopyTree(x), CasCopyTree(mean)), CasNewTwo());
    if (squares == nullptr)
      squares = term;
    else
      squares = raw ? CasNewBinaryRaw(kOpSum, squares, term) : CasMakeSum(squares, term);
  }
  CasFreeTree(mean);
  CasFreeTree(node);
  if (raw) return CasNewBinaryRaw(kOpDivide, squares, CasNewIntegerFromInt(divisor));
  return CasExpand(CasMakeQuotient(squares, CasNewIntegerFromInt(divisor)));
}

CasNode* CasEvalStdDev(CasNode* node) {
  if (node == nullptr) CasRaiseError(kCasErrInternal);
  // Relabelled in place, so that the shortcut and CasEvalVariance both receive a variance node
  // with the same arguments.
  node->opcode = kOpVariance;
  if (CasNode* value = SpreadOfDecimals(node, true)) {
    CasFreeTree(node);
    return value;
  }
  return CasMakePower(CasEvalVariance(node), CasNewHalf());
}
