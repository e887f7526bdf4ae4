// Short sums and products of typed terms with pi, one typed line per index.

#include "backup/algebra/kernel/eval/cas_typed_index_terms.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace typed_index_terms {
namespace {

// The explicit expansion of the signs' handlers covers ranges this short.
constexpr std::int64_t kLongestRange = 10;
// A term with a typed real beside pi is taken term by term over longer
// ranges too, up to this many values: past ten the handler's closed form
// at 13 digits lost the wide pi sum (the sum of j*pi-105683544.43 over 11
// values showed 3000 for 172.8217082075). A term of pi and exact numbers
// alone keeps the exact closed form.
constexpr std::int64_t kLongestRealRange = 200;

// Every name in the tree is the index.
bool OnlyNameIs(const CasNode* tree, const CasNode* index) {
  if (tree == nullptr) return true;
  if (tree->opcode == kOpName) return CasTreesEqual(tree, index) != 0;
  if (CasIsLeaf(tree)) return true;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!OnlyNameIs(operand, index)) return false;
  return true;
}

// A finite number: a real, an exact rational or a complex number.
bool IsNumber(const CasNode* node) {
  if (node == nullptr || CasFindRealError(node) != kCasOk) return false;
  switch (node->opcode) {
    case kOpReal:
      return BcdKindOf(node->u.real) == BcdKind::Finite;
    case kOpInteger:
    case kOpFraction:
    case kOpComplex:
      return true;
    default:
      return false;
  }
}

// The bound evaluated, when it is a whole number.
CasNode* WholeBound(const CasNode* bound, std::int64_t* value) {
  CasNode* evaluated = CasEvaluate(CasCopyTree(bound));
  if (evaluated != nullptr && evaluated->opcode == kOpInteger && CasSmallIntegerValue(evaluated, value))
    return evaluated;
  CasFreeTree(evaluated);
  return nullptr;
}

}  // namespace
}  // namespace typed_index_terms

namespace cas {

CasNode* EvaluateTypedIndexTerms(CasNode* node) {
  using namespace typed_index_terms;
  if (node == nullptr || (node->opcode != kOpSumSign && node->opcode != kOpProductSign) || node->count != 4 ||
      CasDecimalCommand() == 0 || CasIsAssistMode() != 0)
    return nullptr;
  std::vector<const CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(node)) operands.push_back(operand);
  const CasNode* term = operands[0];
  const CasNode* index = operands[1];
  if (index->opcode != kOpName || CasTreeHasOpcode(term, kOpPi) == 0 || !OnlyNameIs(term, index)) return nullptr;
  for (const CasNode* operand : operands)
    if (CasTreeHasOpcodePair(operand, kOpList, kOpMatrix) != 0) return nullptr;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  CasNode* value = WholeBound(operands[2], &lo);
  if (value == nullptr) return nullptr;
  CasNode* last = WholeBound(operands[3], &hi);
  const bool whole = last != nullptr;
  CasFreeTree(last);
  const std::int64_t longest = CasTreeHasOpcode(term, kOpReal) != 0 ? kLongestRealRange : kLongestRange;
  if (!whole || hi < lo || hi - lo >= longest) {
    CasFreeTree(value);
    return nullptr;
  }
  const bool sum = node->opcode == kOpSumSign;
  CasNode* total = sum ? CasNewZero() : CasNewOne();
  for (std::int64_t k = lo; k <= hi; ++k) {
    CasNode* typed = CasCopyTree(term);
    CasSubstitute(&typed, index, value, 0);
    typed = CasEvaluate(typed);
    if (!IsNumber(typed)) {
      // A pole, an error or a form left standing: the handler decides, as
      // before (a sum over a pole stays unevaluated).
      CasFreeTree(typed);
      CasFreeTree(total);
      CasFreeTree(value);
      return nullptr;
    }
    total = sum ? CasMakeSum(total, typed) : CasMakeProduct(total, typed);
    value = CasMakeSum(value, CasNewOne());
  }
  CasFreeTree(value);
  CasFreeTree(node);
  return total;
}

}  // namespace cas
