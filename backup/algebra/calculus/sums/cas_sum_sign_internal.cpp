#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace cas::sums {

bool IsByteRangeInt(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpInteger) return false;
  CasNode* limit = CasNewIntegerFromShort(255);
  CasNode* low = CasNewIntegerFromShort(-255);
  const bool inside = CasCompareValues(node, limit) != kCasSignPositive && CasCompareValues(node, low) != kCasSignNegative;
  CasFreeTree(limit);
  CasFreeTree(low);
  return inside;
}

int SmallValue(const CasNode* node) { return CasIntegerToShort(node); }

CasNode* TermAt(const CasNode* term, const CasNode* variable, const CasNode* value) {
  CasNode* copy = CasCopyTree(term);
  CasReplaceAndEval(&copy, variable, value);
  return CasEvaluate(copy);
}

CasNode* Minus(const CasNode* a, const CasNode* b) { return CasMakeDifference(CasCopyTree(a), CasCopyTree(b)); }

CasNode* NewFailed() { return CasNewNode(kOpFailed, 0); }

bool IsFailed(const CasNode* node) { return node == nullptr || node->opcode == kOpFailed; }

bool KnownGreater(const CasNode* a, const CasNode* b) { return CasCompareValues(a, b) == kCasSignPositive; }

}  // namespace cas::sums
