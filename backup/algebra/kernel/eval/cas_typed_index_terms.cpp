// Short sums and products of typed terms with pi, one typed line per index.

#include "backup/algebra/kernel/eval/cas_typed_index_terms.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_index_term_bounds.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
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
// In degrees sin, cos and tan of the index times pi are taken term by term
// over this many values, each angle reduced exactly: the handler's closed
// form at 13 digits was off in its last digits (the sum of cos(j*3pi/10)
// from 12 to 170 from the 11th), or left the sign standing.
constexpr std::int64_t kLongestDegreeRange = 20000;

// sin, cos or tan in the term, in degree mode.
bool DegreeTrig(const CasNode* term) {
  return CasGetAngleMode() == 0 &&
         (CasTreeHasOpcodePair(term, kOpSin, kOpCos) != 0 || CasTreeHasOpcode(term, kOpTan) != 0);
}

// A name that holds a finite real or a whole number or fraction.
bool HoldsNumber(const CasNode* name) {
  CasNode* value = CasEvaluate(CasCopyTree(name));
  const bool number = value != nullptr && CasFindRealError(value) == kCasOk &&
                      ((value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite) ||
                       value->opcode == kOpInteger || value->opcode == kOpFraction);
  CasFreeTree(value);
  return number;
}

// Every name in the tree is the index, or (numbers set) holds a number.
bool OnlyNameIs(const CasNode* tree, const CasNode* index, bool numbers = false) {
  if (tree == nullptr) return true;
  if (tree->opcode == kOpName) return CasTreesEqual(tree, index) != 0 || (numbers && HoldsNumber(tree));
  if (CasIsLeaf(tree)) return true;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!OnlyNameIs(operand, index, numbers)) return false;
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
  // In degrees a stored number may stand beside the index (a+j*pi of a
  // stored 632.53): evaluated with the index free, the term took pi at 13
  // digits, and the sum at j = 105280 was off in its 13th digit.
  if (index->opcode != kOpName || CasTreeHasOpcode(term, kOpPi) == 0 || !OnlyNameIs(term, index, DegreeTrig(term)))
    return nullptr;
  for (const CasNode* operand : operands)
    if (CasTreeHasOpcodePair(operand, kOpList, kOpMatrix) != 0) return nullptr;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  CasNode* value = WholeBound(operands[2], &lo);
  if (value == nullptr) return nullptr;
  CasNode* last = WholeBound(operands[3], &hi);
  const bool whole = last != nullptr;
  CasFreeTree(last);
  const std::int64_t longest = DegreeTrig(term)                     ? kLongestDegreeRange
                               : CasTreeHasOpcode(term, kOpReal) != 0 ? kLongestRealRange
                                                                      : kLongestRange;
  if (!whole || hi < lo || hi - lo >= longest) {
    CasFreeTree(value);
    return nullptr;
  }
  const bool sum = node->opcode == kOpSumSign;
  // The term's protection of the index is left off: the index is put in as
  // a number, and each term evaluated would protect it once more, up to the
  // count's limit of 255 (the 256th term gave Insufficient Memory).
  const CasNode* body = term;
  if (term->opcode == kOpProtect && term->count == 2 && OnlyNameIs(term->u.links.cells->operand, index))
    body = term->u.links.first;
  CasNode* total = sum ? CasNewZero() : CasNewOne();
  // A long degree sum adds its reals on their exact digits and rounds once:
  // in 13-digit steps each step's rounding adds up, a unit or more in the
  // last digits of a sum of a few hundred values.
  const bool wide = sum && longest == kLongestDegreeRange && hi - lo >= kLongestRange;
  std::vector<BcdReal> reals;
  bool allReal = wide;
  // Each term's own rounding, and a product's at each step, still add up:
  // bounds on the terms show the digits that survive them.
  std::optional<IndexTermBounds> bounds;
  if (longest == kLongestDegreeRange && hi > lo) bounds.emplace(body, index, sum);
  for (std::int64_t k = lo; k <= hi; ++k) {
    CasNode* typed = CasCopyTree(body);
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
    if (allReal) {
      BcdReal real{};
      allReal = typed->opcode == kOpReal || CasIntegerAsExactReal(typed, &real);
      reals.push_back(typed->opcode == kOpReal ? typed->u.real : real);
    }
    if (bounds) bounds->Add(value);
    total = sum ? CasMakeSum(total, typed) : CasMakeProduct(total, typed);
    value = CasMakeSum(value, CasNewOne());
  }
  CasFreeTree(value);
  BcdReal exact{};
  if (allReal && BcdPiMultipleSum(BcdPiSumExact{}, reals.data(), static_cast<int>(reals.size()), exact) &&
      BcdKindOf(exact) == BcdKind::Finite) {
    CasFreeTree(total);
    total = CasNewRealLeaf(CasRealFlushUnderflow(exact));
  }
  if (bounds && total != nullptr && total->opcode == kOpReal) {
    if (CasNode* sure = bounds->Settle(total->u.real)) {
      CasFreeTree(total);
      total = sure;
    }
  }
  bounds.reset();
  CasFreeTree(node);
  return total;
}

}  // namespace cas
