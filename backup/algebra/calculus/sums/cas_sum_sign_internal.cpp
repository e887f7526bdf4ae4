#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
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

bool ByteRangeWhole(const CasNode* node, int* value) {
  if (IsByteRangeInt(node)) {
    *value = SmallValue(node);
    return true;
  }
  if (node == nullptr || node->opcode != kOpReal || BcdKindOf(node->u.real) != BcdKind::Finite) return false;
  const double v = BcdToDouble(node->u.real);
  if (!(std::fabs(v) <= 255.0) || std::floor(v) != v) return false;
  *value = static_cast<int>(v);
  return true;
}

namespace {

// A decimal command decides a piecewise of the term on its reals as typed,
// as it decides a relation of numbers alone: stepped in 13 digits,
// 3.14285714285705+0*10^(-14)>=22/7 held and the term took its first value.
CasNode* ExactConditions(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  CasMapOperandsSkipInert(tree, ExactConditions);
  if (tree->opcode == kOpPiecewise && tree->count >= 3)
    tree->u.links.first = CasRealsToRationals(tree->u.links.first);
  return tree;
}

}  // namespace

CasNode* TermAt(const CasNode* term, const CasNode* variable, const CasNode* value) {
  CasNode* copy = CasCopyTree(term);
  // The Assistant decides such conditions on its own exact road.
  if (CasDecimalCommand() != 0 && CasIsAssistMode() == 0 && CasTreeHasOpcode(copy, kOpPiecewise) != 0)
    copy = ExactConditions(copy);
  CasReplaceAndEval(&copy, variable, value);
  return CasEvaluate(copy);
}

CasNode* Minus(const CasNode* a, const CasNode* b) { return CasMakeDifference(CasCopyTree(a), CasCopyTree(b)); }

CasNode* NewFailed() { return CasNewNode(kOpFailed, 0); }

bool IsFailed(const CasNode* node) { return node == nullptr || node->opcode == kOpFailed; }

bool KnownGreater(const CasNode* a, const CasNode* b) { return CasCompareValues(a, b) == kCasSignPositive; }

}  // namespace cas::sums
