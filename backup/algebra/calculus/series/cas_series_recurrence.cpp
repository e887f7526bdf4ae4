// The coefficient recurrences' shared steps: coefficient lookup by integer
// exponent, the two convolution sums, the tidying of a coefficient and its
// shortening by simplification.

#include <algorithm>

#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_kept.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::series;

namespace {

// The coefficient of exponent e, borrowed; null when the list has none.
const CasNode* CoefficientAtOrNull(const CasNode* list, int e) {
  Need(list != nullptr && list->opcode == kOpList);
  if (list->count == 0) return nullptr;
  CasNode* exponent = nullptr;
  CasNode* coefficient = nullptr;
  for (const CasOperandCell* cell = CasSeriesFirstTerm(list, &exponent, &coefficient);;
       cell = CasSeriesNextTerm(cell, &exponent, &coefficient)) {
    // Integer exponents compared with e as machine values, as
    // CompareExponents orders them; a leaf for e only for other exponents.
    int value = 0;
    int order = 0;
    if (SmallIntValue(exponent, &value)) {
      order = value > e ? 1 : value < e ? -1 : 0;
    } else {
      CasNode* leaf = Int(e);
      order = CompareExponents(exponent, leaf);
      CasFreeTree(leaf);
    }
    if (order < 0) break;
    if (order == 0) return coefficient;
    if (cell == nullptr) break;
  }
  return nullptr;
}

CasNode* ConvolveUpTo(const CasNode* b, const CasNode* a, int k, bool inner, CasSeriesWeights* weights) {
  // Null stands for the starting 0 until a term is added to it; 0 + term
  // is worked out as the sum would (a zero term keeps the 0) without
  // building the 0.
  CasNode* sum = nullptr;
  // The terms of a walked cell by cell, as Operands lists them.
  const bool hasTerms = a != nullptr && !CasIsLeaf(a) && a->count > 0;
  const CasOperandCell* next = hasTerms ? a->u.links.cells : nullptr;
  for (const CasNode* term = hasTerms ? a->u.links.first : nullptr; term != nullptr;
       term = next != nullptr ? next->operand : nullptr, next = next != nullptr ? next->next : nullptr) {
    const CasNode* exponent = term->u.links.first;
    if (exponent->opcode != kOpInteger) continue;
    const int j = SmallIntOf(exponent);
    if (j <= 0 || j > k || (inner && j == k)) continue;
    const CasNode* bk = CoefficientAtOrNull(b, k - j);
    if (bk == nullptr || (bk->opcode == kOpInteger && CasIsZero(bk) != 0)) continue;
    // The product of copies is the product of j A_j and B_(k-j) as made
    // afresh, without copying either for it.
    CasNode* product = CasMakeProductOfCopies(weights->For(j, term->u.links.cells->operand), bk);
    if (sum != nullptr) {
      sum = SeriesAdd(sum, product);
    } else if (CasIsZero(product) != 0) {
      CasCheckBreak();
      CasFreeTree(product);
    } else {
      sum = CasMakeSumWithZero(product);
    }
  }
  return sum != nullptr ? sum : CasNewZero();
}

CasNode* ConvolveOnce(const CasNode* b, const CasNode* a, int k, bool inner) {
  CasSeriesWeights weights;
  CasNode* sum = ConvolveUpTo(b, a, k, inner, &weights);
  weights.Free();
  return sum;
}

}  // namespace

CasNode* CasSeriesCoefficientAt(const CasNode* list, int e) {
  const CasNode* coefficient = CoefficientAtOrNull(list, e);
  return coefficient != nullptr ? CasCopyTree(coefficient) : CasNewZero();
}

const CasNode* CasSeriesWeights::For(int j, const CasNode* coefficient) {
  if (static_cast<std::size_t>(j) >= made_.size()) made_.resize(static_cast<std::size_t>(j) + 1);
  Made& slot = made_[static_cast<std::size_t>(j)];
  if (slot.weighted != nullptr && slot.coefficient == coefficient) return slot.weighted;
  CasFreeTree(slot.weighted);
  slot.weighted = nullptr;
  // j times the coefficient; an exact one is not copied for it.
  CasNode* weighted = Int(j);
  if (coefficient->opcode == kOpInteger || coefficient->opcode == kOpFraction) {
    CasNode* weight = weighted;
    weighted = CasMakeProductOfCopies(weight, coefficient);
    CasFreeTree(weight);
  } else {
    weighted = SeriesMul(weighted, CasCopyTree(coefficient));
  }
  slot = {coefficient, weighted};
  return weighted;
}

void CasSeriesWeights::Free() {
  for (Made& slot : made_) CasFreeTree(slot.weighted);
  made_.clear();
}

CasNode* CasSeriesConvolve(const CasNode* b, const CasNode* a, int k) { return ConvolveOnce(b, a, k, false); }

CasNode* CasSeriesConvolveInner(const CasNode* b, const CasNode* a, int k) { return ConvolveOnce(b, a, k, true); }

CasNode* CasSeriesConvolve(const CasNode* b, const CasNode* a, int k, CasSeriesWeights* weights) {
  return ConvolveUpTo(b, a, k, false, weights);
}

CasNode* CasSeriesConvolveInner(const CasNode* b, const CasNode* a, int k, CasSeriesWeights* weights) {
  return ConvolveUpTo(b, a, k, true, weights);
}

CasNode* CasTidyCoefficient(CasNode* t) {
  if (t == nullptr || CasTreeHasOpcode(t, kOpFraction) == 0 || CasCountNodes(t) > 100) return t;
  return CasToCommonDenominator(CasEvaluate(t));
}

namespace {

// Integers in a shortened coefficient may be this much longer than the
// longest one it had (in bytes), and no more.
constexpr int kShortenedIntegerSlackBytes = 8;

// Recurrence coefficients this small are left as built.
constexpr int kShortenFromNodes = 12;

bool recurrenceCoefficientsShortened = false;

int LongestIntegerBytes(const CasNode* tree) {
  if (tree->opcode == kOpInteger) return tree->count;
  if (CasIsLeaf(tree)) return 0;
  int longest = 0;
  for (const CasNode* operand : cas::OperandsOf(tree)) longest = std::max(longest, LongestIntegerBytes(operand));
  return longest;
}

}  // namespace

CasNode* CasShortenCoefficient(CasNode* t, int fromNodes) {
  if (t == nullptr || CasIsLeaf(t) || CasIsRealNumber(t) != 0 || CasCountNodes(t) < fromNodes) return t;
  if (CasErrorDepth() >= kCasErrorFrameSlots) return t;
  const std::size_t keptBefore = cas::series::KeptSeriesCount();
  cas::PoolMark mark;
  CasNode* simpler = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { simpler = CasSimplify(CasCopyTree(t)); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    // Blocks of failed work are given back unless a series it made is kept
    // (it then stays to the pool's bound).
    if (cas::series::KeptSeriesCount() == keptBefore) mark.ReleaseNewBlocks();
    return t;
  }
  // An exact coefficient never gives way to a decimal one, however short
  // (cos(ln 2) + i sin(ln 2) simplifies to the decimal value of 2^i).
  const bool losesExactness = CasIsApproxArith() == 0 && CasDecimalCommand() == 0 &&
                              CasTreeHasOpcode(simpler, kOpReal) != 0 && CasTreeHasOpcode(t, kOpReal) == 0;
  const bool better = !losesExactness && CasTreeHasOpcode(simpler, kOpError) == 0 &&
                      CasCountNodes(simpler) < CasCountNodes(t) &&
                      LongestIntegerBytes(simpler) <= LongestIntegerBytes(t) + kShortenedIntegerSlackBytes;
  if (!better) {
    CasFreeTree(simpler);
    return t;
  }
  CasFreeTree(t);
  return simpler;
}

CasNode* CasShortenRecurrenceCoefficient(CasNode* t) {
  return recurrenceCoefficientsShortened ? CasShortenCoefficient(t, kShortenFromNodes) : t;
}

void CasSetRecurrenceCoefficientsShortened(bool on) { recurrenceCoefficientsShortened = on; }
