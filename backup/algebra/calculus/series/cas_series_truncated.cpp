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

// Exponents and spans past this are refused (the term lists hold 16-bit
// exponents).
constexpr std::int64_t kMaxExponent = 32767;

// The terms of a Laurent polynomial in (variable - point): c[i] is the
// coefficient of the exponent low + i; null stands for 0, empty for 0.
struct Terms {
  std::int64_t low = 0;
  std::vector<CasNode*> c;
};

void FreeTerms(Terms& t) {
  for (CasNode* c : t.c) CasFreeTree(c);
  t.c.clear();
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

// The terms above limit dropped and the zeros in front taken into low.
Terms Trimmed(Terms t, std::int64_t limit) {
  const std::int64_t keep = std::max<std::int64_t>(0, limit - t.low + 1);
  while (static_cast<std::int64_t>(t.c.size()) > keep) {
    CasFreeTree(t.c.back());
    t.c.pop_back();
  }
  std::size_t zeros = 0;
  while (zeros < t.c.size() && t.c[zeros] == nullptr) ++zeros;
  t.c.erase(t.c.begin(), t.c.begin() + static_cast<std::ptrdiff_t>(zeros));
  t.low = t.c.empty() ? 0 : t.low + static_cast<std::int64_t>(zeros);
  return t;
}

// a*b without the terms above limit.
Terms Multiply(const Terms& a, const Terms& b, std::int64_t limit) {
  Terms r;
  if (a.c.empty() || b.c.empty()) return r;
  r.low = a.low + b.low;
  const std::int64_t size =
      std::min<std::int64_t>(static_cast<std::int64_t>(a.c.size() + b.c.size()) - 1, limit - r.low + 1);
  if (size <= 0) return Terms{};
  r.c.assign(static_cast<std::size_t>(size), nullptr);
  for (std::size_t i = 0; i < a.c.size(); ++i) {
    if (a.c[i] == nullptr) continue;
    CasPollBreak();
    for (std::size_t j = 0; j < b.c.size() && i + j < r.c.size(); ++j)
      if (b.c[j] != nullptr) r.c[i + j] = Added(r.c[i + j], CasMakeProduct(CasCopyTree(a.c[i]), CasCopyTree(b.c[j])));
  }
  for (CasNode*& c : r.c) c = Tidy(c);
  return Trimmed(std::move(r), limit);
}

std::int64_t Clamped(std::int64_t v) { return std::clamp<std::int64_t>(v, -(std::int64_t{1} << 40), std::int64_t{1} << 40); }

struct Builder {
  const CasNode* variable;
  const CasNode* point;
  bool failed = false;

  // (variable - point) itself, as the base of a negative power.
  bool IsShiftedVariable(const CasNode* base) const {
    if (CasTreesEqual(base, variable) != 0) return CasIsZero(point) != 0;
    CasNode* shifted = CasMakeSum(CasCopyTree(base), CasCopyTree(point));
    const bool exact = CasTreesEqual(shifted, variable) != 0;
    CasFreeTree(shifted);
    return exact;
  }

  // A lower bound of t's lowest exponent (higher where terms cancel), so
  // that each factor of a product is built far enough for the others'
  // negative powers.
  std::int64_t LowBound(const CasNode* t) const {
    if (CasTreeContains(variable, t) == 0) return 0;
    if (CasTreesEqual(t, variable) != 0) return CasIsZero(point) != 0 ? 1 : 0;
    switch (t->opcode) {
      case kOpSum: {
        std::int64_t low = kMaxExponent;
        for (const CasNode* term : Operands(t)) low = std::min(low, LowBound(term));
        return low;
      }
      case kOpProduct: {
        std::int64_t low = 0;
        for (const CasNode* factor : Operands(t)) low = Clamped(low + LowBound(factor));
        return low;
      }
      case kOpPower: {
        if (t->count != 2 || CasSecondOperand(t)->opcode != kOpInteger) return 0;
        const CasNode* exponent = CasSecondOperand(t);
        int n = 0;
        const bool small = SmallIntValue(exponent, &n);
        if (CasNumberIsNegative(exponent) != 0) return small ? n : -(std::int64_t{1} << 40);
        const std::int64_t base = LowBound(t->u.links.first);
        if (base == 0) return 0;
        return Clamped(base * (small ? n : (std::int64_t{1} << 20)));
      }
      default:
        return 0;
    }
  }

  // The terms of t up to the exponent limit, none missing below it.
  Terms Build(const CasNode* t, std::int64_t limit) {
    if (failed) return {};
    if (CasTreeContains(variable, t) == 0) return Trimmed(Terms{0, {Tidy(CasCopyTree(t))}}, limit);
    if (CasTreesEqual(t, variable) != 0)
      return Trimmed(Terms{0, {CasIsZero(point) != 0 ? nullptr : CasCopyTree(point), CasNewOne()}}, limit);
    switch (t->opcode) {
      case kOpSum: {
        std::vector<Terms> parts;
        std::int64_t low = kMaxExponent;
        for (const CasNode* term : Operands(t)) {
          parts.push_back(Build(term, limit));
          if (!parts.back().c.empty()) low = std::min(low, parts.back().low);
        }
        Terms r{low, {}};
        for (Terms& part : parts) {
          for (std::size_t k = 0; k < part.c.size(); ++k) {
            const std::size_t at = static_cast<std::size_t>(part.low - low) + k;
            if (at >= r.c.size()) r.c.resize(at + 1, nullptr);
            if (part.c[k] != nullptr) r.c[at] = Added(r.c[at], part.c[k]);
          }
          part.c.clear();
        }
        for (CasNode*& c : r.c) c = Tidy(c);
        return Trimmed(std::move(r), limit);
      }
      case kOpProduct: {
        const std::vector<CasNode*> factors = Operands(t);
        std::vector<std::int64_t> lows;
        std::int64_t total = 0;
        for (const CasNode* factor : factors) {
          lows.push_back(LowBound(factor));
          total = Clamped(total + lows.back());
        }
        Terms r{0, {CasNewOne()}};
        std::int64_t later = total;  // the bound of the factors not yet in r
        for (std::size_t i = 0; i < factors.size() && !failed; ++i) {
          // The other factors start no lower than total - lows[i].
          const std::int64_t need = limit - (total - lows[i]);
          later = Clamped(later - lows[i]);
          if (need > kMaxExponent || limit - later > kMaxExponent) {
            failed = true;
            break;
          }
          Terms d = Build(factors[i], need);
          Terms next = Multiply(r, d, limit - later);
          FreeTerms(r);
          FreeTerms(d);
          r = std::move(next);
        }
        return r;
      }
      case kOpPower: {
        if (t->count != 2 || CasSecondOperand(t)->opcode != kOpInteger) break;
        const CasNode* exponent = CasSecondOperand(t);
        if (CasNumberIsNegative(exponent) == 0) return Power(t->u.links.first, exponent->u.integer, limit);
        int n = 0;
        if (!IsShiftedVariable(t->u.links.first) || !SmallIntValue(exponent, &n)) break;
        return Trimmed(Terms{n, {CasNewOne()}}, limit);
      }
      default:
        break;
    }
    failed = true;
    return {};
  }

  // base^n = s^(m n) * (c + D)^n for the lowest term c*s^m of the base:
  // the sum over k of C(n, k) c^(n-k) D^k, where D^k starts at s^k, so k
  // stops at limit - m n.
  Terms Power(const CasNode* base, const BigInt* n, std::int64_t limit) {
    if (BigCompareByte(n, 0) == 0) return Trimmed(Terms{0, {CasNewOne()}}, limit);
    int small = 0;
    const bool fits = BigCompareShort(n, 32767) != 1;
    if (fits) small = BigToShort(n);
    // n itself where it matters, or a stand-in far past every exponent.
    const std::int64_t count = fits ? small : std::int64_t{1} << 20;
    const std::int64_t bound = LowBound(base);
    if (bound > 0 && bound * count > limit) return {};
    // The base's terms up to m + (limit - m n) for its true lowest m >= bound.
    const std::int64_t needed = bound == 0 ? limit : limit - bound * (count - 1);
    if (needed > kMaxExponent) {
      failed = true;
      return {};
    }
    Terms b = Build(base, needed);
    if (failed || b.c.empty()) {
      FreeTerms(b);
      return {};
    }
    const std::int64_t m = b.low;  // Trimmed: b.c[0] is not 0
    if (m * count > limit) {
      FreeTerms(b);
      return {};
    }
    const std::int64_t shift = m * count;
    const std::int64_t rest = limit - shift;
    if (rest > 2 * kMaxExponent) {
      FreeTerms(b);
      failed = true;
      return {};
    }
    CasNode* c = b.c[0];
    std::vector<CasNode*> d(std::min<std::size_t>(b.c.size(), static_cast<std::size_t>(rest) + 1), nullptr);
    for (std::size_t k = 1; k < d.size(); ++k) d[k] = b.c[k] != nullptr ? CasCopyTree(b.c[k]) : nullptr;
    Terms D{0, std::move(d)};
    Terms r{shift, std::vector<CasNode*>(static_cast<std::size_t>(rest) + 1, nullptr)};
    Terms Dk{0, {CasNewOne()}};
    BigInt* binomial = BigFromByte(1);
    // C(n, k) is 0 past n.
    const std::int64_t last = fits ? std::min<std::int64_t>(rest, small) : rest;
    for (std::int64_t k = 0; k <= last && !Dk.c.empty(); ++k) {
      CasPollBreak();
      if (k > 0) {
        // C(n, k) = C(n, k - 1) (n - k + 1) / k, exact.
        BigInt* remainder = nullptr;
        binomial = BigDivMod(BigMul(binomial, BigSub(BigCopy(n), BigFromInt32(static_cast<std::int32_t>(k - 1)))),
                             BigFromInt32(static_cast<std::int32_t>(k)), &remainder);
        BigFree(remainder);
        Terms next = Multiply(Dk, D, rest);
        FreeTerms(Dk);
        Dk = std::move(next);
      }
      CasNode* weight = CasMakeProduct(
          CasNewIntegerLeafChecked(BigCopy(binomial)),
          CasMakePower(CasCopyTree(c), CasNewIntegerLeafChecked(BigSub(BigCopy(n), BigFromInt32(static_cast<std::int32_t>(k))))));
      for (std::size_t j = 0; j < Dk.c.size(); ++j) {
        const std::size_t at = static_cast<std::size_t>(Dk.low) + j;
        if (Dk.c[j] != nullptr) r.c[at] = Added(r.c[at], CasMakeProduct(CasCopyTree(weight), CasCopyTree(Dk.c[j])));
      }
      CasFreeTree(weight);
    }
    BigFree(binomial);
    FreeTerms(Dk);
    FreeTerms(D);
    FreeTerms(b);
    for (CasNode*& coefficient : r.c) coefficient = Tidy(coefficient);
    return Trimmed(std::move(r), limit);
  }
};

}  // namespace

CasNode* CasTruncatedPolynomialTerms(const CasNode* expression, const CasNode* variable, const CasNode* point,
                                     const CasNode* order) {
  int limit = 0;
  if (point->opcode == kOpInfinity || CasTreeContains(variable, point) != 0 || !SmallIntValue(order, &limit))
    return nullptr;
  Builder builder{variable, point};
  Terms d = builder.Build(expression, limit);
  if (builder.failed || d.low < -kMaxExponent) {
    FreeTerms(d);
    return nullptr;
  }
  CasNode* list = NewEmptyList();
  for (std::size_t k = 0; k < d.c.size(); ++k)
    if (d.c[k] != nullptr) CasSetCoefficientOfDegree(list, static_cast<std::int16_t>(d.low + static_cast<std::int64_t>(k)), d.c[k]);
  return list;
}
