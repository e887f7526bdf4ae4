// Interim body of the expanding product until expansion lands: a·b
// distributed over the terms of a sum on either side.

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"

CasNode* CasMultiplyExpand(CasNode* a, CasNode* b) {
  cas::RecursionGuard guard;
  CasNode* sum = a->opcode == kOpSum ? a : b->opcode == kOpSum ? b : nullptr;
  if (sum == nullptr) return CasMakeProduct(a, b);
  CasNode* other = sum == a ? b : a;
  std::vector<CasNode*> terms = cas::canon::TakeOperands(sum);
  CasNode* result = nullptr;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    CasNode* factor = i + 1 == terms.size() ? other : CasCopyTree(other);
    CasNode* term = CasMultiplyExpand(factor, terms[i]);
    result = result == nullptr ? term : CasMakeSum(result, term);
  }
  return result;
}
