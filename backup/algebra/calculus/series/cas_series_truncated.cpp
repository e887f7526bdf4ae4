// Term lists of polynomials built only up to the order asked for: sums and
// products term by term, integer powers by the binomial sum over the base's
// lowest term, so that no power of a sum is multiplied out whole (a sum
// raised past 255 is never expanded at all, and (x^2+x+1)^100 to order 2
// needs three coefficients, not two hundred and one).

#include <algorithm>
#include <vector>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

using namespace cas::series;

namespace {

// Coefficient k of (variable - point)^k at index k; null stands for 0.
using Dense = std::vector<CasNode*>;

void FreeDense(Dense& d) {
  for (CasNode* c : d) CasFreeTree(c);
  d.clear();
}

// An expanded coefficient, null when it is 0.
CasNode* Tidy(CasNode* c) {
  if (c == nullptr) return nullptr;
  c = CasExpand(c);
  if (c->opcode == kOpInteger && CasIsZero(c) != 0) {
    CasFreeTree(c);
    return nullptr;
  }
  return c;
}

CasNode* Added(CasNode* sum, CasNode* term) { return sum == nullptr ? term : CasMakeSum(sum, term); }

// a*b without the terms above limit.
Dense Multiply(const Dense& a, const Dense& b, int limit) {
  Dense r;
  if (a.empty() || b.empty()) return r;
  r.assign(std::min<std::size_t>(a.size() + b.size() - 1, static_cast<std::size_t>(limit) + 1), nullptr);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == nullptr) continue;
    CasPollBreak();
    for (std::size_t j = 0; j < b.size() && i + j < r.size(); ++j)
      if (b[j] != nullptr) r[i + j] = Added(r[i + j], CasMakeProduct(CasCopyTree(a[i]), CasCopyTree(b[j])));
  }
  for (CasNode*& c : r) c = Tidy(c);
  return r;
}

struct Builder {
  const CasNode* variable;
  const CasNode* point;
  int order;
  bool failed = false;

  Dense Build(const CasNode* t) {
    if (failed) return {};
    if (CasTreeContains(variable, t) == 0) return {Tidy(CasCopyTree(t))};
    if (CasTreesEqual(t, variable) != 0) return {CasIsZero(point) != 0 ? nullptr : CasCopyTree(point), CasNewOne()};
    switch (t->opcode) {
      case kOpSum: {
        Dense r;
        for (const CasNode* term : Operands(t)) {
          Dense d = Build(term);
          if (d.size() > r.size()) r.resize(d.size(), nullptr);
          for (std::size_t k = 0; k < d.size(); ++k)
            if (d[k] != nullptr) r[k] = Added(r[k], d[k]);
        }
        for (CasNode*& c : r) c = Tidy(c);
        return r;
      }
      case kOpProduct: {
        Dense r{CasNewOne()};
        for (const CasNode* factor : Operands(t)) {
          Dense d = Build(factor);
          Dense next = Multiply(r, d, order);
          FreeDense(r);
          FreeDense(d);
          r = next;
        }
        return r;
      }
      case kOpPower:
        if (t->count == 2 && CasSecondOperand(t)->opcode == kOpInteger &&
            CasNumberIsNegative(CasSecondOperand(t)) == 0)
          return Power(t->u.links.first, CasSecondOperand(t)->u.integer);
        break;
      default:
        break;
    }
    failed = true;
    return {};
  }

  // base^n = s^(m n) * (c + D)^n for the lowest term c*s^m of the base:
  // the sum over k of C(n, k) c^(n-k) D^k, where D^k starts at s^k, so k
  // stops at the order.
  Dense Power(const CasNode* base, const BigInt* n) {
    Dense b = Build(base);
    if (failed) return {};
    if (BigCompareByte(n, 0) == 0) {
      FreeDense(b);
      return {CasNewOne()};
    }
    std::size_t m = 0;
    while (m < b.size() && b[m] == nullptr) ++m;
    // The lowest exponent m*n, from order + 1 on, leaves nothing.
    BigInt* lowest = BigMul(BigFromInt32(static_cast<std::int32_t>(m)), BigCopy(n));
    const bool beyond = m == b.size() || BigCompareShort(lowest, static_cast<std::int16_t>(order)) == 1;
    BigFree(lowest);
    if (beyond) {
      FreeDense(b);
      return {};
    }
    const int shift = m == 0 ? 0 : static_cast<int>(m) * BigToShort(n);
    const int rest = order - shift;
    CasNode* c = b[m];
    Dense D(std::min<std::size_t>(b.size() - m, static_cast<std::size_t>(rest) + 1), nullptr);
    for (std::size_t k = 1; k < D.size(); ++k) D[k] = b[m + k] != nullptr ? CasCopyTree(b[m + k]) : nullptr;
    Dense r(static_cast<std::size_t>(rest) + 1, nullptr);
    Dense Dk{CasNewOne()};
    BigInt* binomial = BigFromByte(1);
    for (int k = 0; k <= rest && !Dk.empty(); ++k) {
      CasPollBreak();
      if (k > 0) {
        if (BigCompareShort(n, static_cast<std::int16_t>(k)) == 2) break;
        // C(n, k) = C(n, k - 1) (n - k + 1) / k, exact.
        BigInt* remainder = nullptr;
        binomial = BigDivMod(BigMul(binomial, BigSub(BigCopy(n), BigFromInt32(k - 1))), BigFromInt32(k), &remainder);
        BigFree(remainder);
        Dense next = Multiply(Dk, D, rest);
        FreeDense(Dk);
        Dk = next;
      }
      CasNode* weight = CasMakeProduct(CasNewIntegerLeafChecked(BigCopy(binomial)),
                                       CasMakePower(CasCopyTree(c), CasNewIntegerLeafChecked(BigSub(BigCopy(n), BigFromInt32(k)))));
      for (std::size_t j = 0; j < Dk.size(); ++j)
        if (Dk[j] != nullptr) r[j] = Added(r[j], CasMakeProduct(CasCopyTree(weight), CasCopyTree(Dk[j])));
      CasFreeTree(weight);
    }
    BigFree(binomial);
    FreeDense(Dk);
    FreeDense(D);
    FreeDense(b);
    Dense shifted(static_cast<std::size_t>(shift), nullptr);
    for (CasNode*& coefficient : r) shifted.push_back(Tidy(coefficient));
    return shifted;
  }
};

}  // namespace

CasNode* CasTruncatedPolynomialTerms(const CasNode* expression, const CasNode* variable, const CasNode* point,
                                     const CasNode* order) {
  int limit = 0;
  if (point->opcode == kOpInfinity || CasTreeContains(variable, point) != 0 || !SmallIntValue(order, &limit) ||
      limit < 0)
    return nullptr;
  Builder builder{variable, point, limit};
  Dense d = builder.Build(expression);
  if (builder.failed) {
    FreeDense(d);
    return nullptr;
  }
  CasNode* list = NewEmptyList();
  for (std::size_t k = 0; k < d.size() && k <= static_cast<std::size_t>(limit); ++k)
    if (d[k] != nullptr) CasSetCoefficientOfDegree(list, static_cast<std::int16_t>(k), d[k]);
  for (std::size_t k = static_cast<std::size_t>(limit) + 1; k < d.size(); ++k) CasFreeTree(d[k]);
  return list;
}
