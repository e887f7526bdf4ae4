// The limits of sums, products, powers and abs from the limits of their
// parts, the quotient method for 0 * infinity, boundedness, and the
// merging of logarithm terms.

#include <algorithm>
#include <functional>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/limits/cas_limit_structure.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using namespace cas::limits;
using cas::series::NewOver;
using cas::series::Operands;

namespace {

bool HoldsInfinity(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpInfinity) != 0; }

bool IsSinCos(const CasNode* node) { return node->opcode == kOpSin || node->opcode == kOpCos; }

// sin or cos of an infinity.
bool IsOscillation(const CasNode* node) {
  return IsSinCos(node) && node->count == 1 && node->u.links.first->opcode == kOpInfinity;
}

int IsUndefinedFormNode(const CasNode* node) {
  if (node->opcode != kOpPower || node->count != 2) return 0;
  const CasNode* base = node->u.links.first;
  const CasNode* exponent = CasSecondOperand(node);
  if (exponent->opcode == kOpInfinity) return 1;
  return IsOscillation(base) && CasIsRealNumber(exponent) != 0 && CasNumberIsNegative(exponent) != 0 ? 1 : 0;
}

bool IsUndefinedForm(const CasNode* limit) {
  if (IsUndefinedFormNode(limit) != 0) return true;
  return limit->opcode == kOpProduct && CasAnyOperand(limit, IsUndefinedFormNode) != 0;
}

bool IsUnusable(const CasNode* limit) { return IsUndecided(limit) || CasTreeHasOpcode(limit, kOpError) != 0; }

CasNode* RawProduct(CasNode* a, CasNode* b) { return CasNewBinaryRaw(kOpProduct, a, b); }

// tk (1 + the sum of the other terms over tk).
CasNode* FactorOutTerm(const CasNode* sum, std::size_t k) {
  const std::vector<CasNode*> terms = Operands(sum);
  CasNode* inner = CasNewOne();
  for (std::size_t i = 0; i < terms.size(); ++i)
    if (i != k) inner = CasMakeSum(inner, CasMakeQuotient(CasCopyTree(terms[i]), CasCopyTree(terms[k])));
  return CasMakeProduct(CasCopyTree(terms[k]), inner);
}

// Terms tried as the factor taken out of infinity minus infinity: the
// first, and for a short sum the others too,
constexpr std::size_t kMostTermsFactoredOut = 3;
// and only near the top of the recursion, where each try runs the whole
// method order again at every level below.
constexpr int kDeepestOtherFactoring = 1;

// A factor that is finite where the others have their pole: continuous at a
// finite point (a polynomial, cos x), a polynomial at an infinite one, or
// either raised to an integer power.
bool IsCoefficientFactor(const CasNode* factor, const CasNode* variable, const CasNode* point) {
  if (factor->opcode == kOpPower && factor->count == 2 && CasSecondOperand(factor)->opcode == kOpInteger)
    factor = factor->u.links.first;
  if (point->opcode == kOpInfinity) return CasIsPolynomialIn(factor, variable) != 0;
  return CasIsContinuousIn(factor, variable, point) != 0;
}

// The terms of a sum that differ only by a coefficient factor, as one term:
// 2 u + x^2 u - 2 x u with u = (1 - x)^(-3/2) is (x^2 - 2 x + 2) u. The
// expansion of a common denominator, or partial fractions, split one pole
// into such terms, whose infinities then cancel one another in the sum
// rule. A shared coefficient is factored over one denominator, so that a
// zero it has at the point shows as a factor. Null when no two terms share
// their other factors.
CasNode* CollectLikeTerms(const CasNode* sum, const CasNode* variable, const CasNode* point) {
  struct Group {
    const CasNode* key;  // the other factors; null for none
    CasNode* coefficient;
  };
  std::vector<Group> groups;
  std::vector<CasNode*> keys;
  for (const CasNode* term : Operands(sum)) {
    CasNode* coefficient = CasNewOne();
    CasNode* key = nullptr;
    auto place = [&](const CasNode* factor) {
      if (IsCoefficientFactor(factor, variable, point)) coefficient = CasMakeProduct(coefficient, CasCopyTree(factor));
      else key = key == nullptr ? CasCopyTree(factor) : CasMakeProduct(key, CasCopyTree(factor));
    };
    if (term->opcode == kOpProduct) {
      for (const CasNode* factor : Operands(term)) place(factor);
    } else {
      place(term);
    }
    auto same = [key](const Group& g) {
      return (g.key == nullptr) == (key == nullptr) && (key == nullptr || CasTreesEqual(g.key, key) != 0);
    };
    auto found = std::find_if(groups.begin(), groups.end(), same);
    if (found != groups.end()) {
      found->coefficient = CasMakeSum(found->coefficient, coefficient);
      CasFreeTree(key);
    } else {
      groups.push_back({key, coefficient});
      if (key != nullptr) keys.push_back(key);
    }
  }
  const bool merged = groups.size() < sum->count;
  std::vector<CasNode*> terms;
  for (Group& group : groups) {
    if (merged && group.coefficient->opcode == kOpSum)
      group.coefficient = CasFactorRationalSquareFree(CasToCommonDenominator(group.coefficient));
    if (!merged) CasFreeTree(group.coefficient);
    else if (group.key == nullptr) terms.push_back(group.coefficient);
    else terms.push_back(RawProduct(group.coefficient, CasCopyTree(group.key)));
  }
  CasNode* collected = terms.size() == 1 ? terms[0] : terms.empty() ? nullptr : NewOver(kOpSum, terms);
  for (CasNode* key : keys) CasFreeTree(key);
  return collected;
}

// The terms are collected only in Real mode, between infinities along the
// real axis: along other directions the routes after the collection can
// lose the direction.
CasNode* InfinityMinusInfinity(const CasNode* sum, const CasNode* variable, const CasNode* point,
                               const CasNode* direction, int depth, int mode, bool realInfinities) {
  CasNode* collected = realInfinities ? CollectLikeTerms(sum, variable, point) : nullptr;
  if (collected != nullptr) {
    CasNode* limit = collected->opcode == kOpSum
                         ? CasLimitSum(collected, variable, point, direction, depth + 1, mode)
                         : SubLimit(collected, variable, point, direction, depth + 1, mode);
    CasFreeTree(collected);
    if (!IsUndecided(limit) && !IsErrorCode(limit, kCasErrSeriesSignal)) return limit;
    CasFreeTree(limit);
  }
  CasNode* power = CasMakePower(CasNewE(), CasCopyTree(sum));
  if (power->opcode == kOpProduct) {
    CasNode* limit = CasLimitProduct(power, variable, point, direction, depth + 1, mode);
    CasFreeTree(power);
    if (IsUndecided(limit)) return limit;
    if (limit->opcode != kOpError) {
      // A real sum's exponential is positive, so its tending to 0 means the
      // sum falls to -infinity: ln(t) - t at infinity, which the divergent
      // integral of -1 + 1/t from 1 to infinity needs. Only an exact 0: a
      // decimal one may be an underflow of a finite sum.
      if (realInfinities && limit->opcode == kOpInteger && CasIsZero(limit) != 0) {
        CasFreeTree(limit);
        return CasNewMinusInfinity();
      }
      if (CasIsPositiveConstant(limit) == 0 && CasIsPlusInfinity(limit) == 0) {
        CasFreeTree(limit);
        return Failed();
      }
      CasNode* logarithm = CasMakeUnary(kOpLn, limit);
      if (logarithm->opcode != kOpError) return logarithm;
      CasFreeTree(logarithm);
    } else {
      CasFreeTree(limit);
    }
  } else {
    CasFreeTree(power);
  }
  // The term that grows fastest leaves the others' ratios to it tending to
  // 0, which the product rule finds where the ratios to a slower term
  // (infinity times infinity times 0) defeat it: ln(t^1000)/t^2 beside
  // (1 - cos t)^(-1/2).
  // The other terms' routes count only with a value: an error there (a
  // bounded undecided factor read as Undefined) says nothing of the sum.
  auto factoredLimit = [&](std::size_t k) {
    CasNode* factored = FactorOutTerm(sum, k);
    CasNode* limit = factored->opcode == kOpProduct
                         ? CasLimitProduct(factored, variable, point, direction, depth + 1, mode)
                         : Failed();
    CasFreeTree(factored);
    return limit;
  };
  CasNode* result = factoredLimit(0);
  const std::size_t tries = sum->count <= kMostTermsFactoredOut && depth <= kDeepestOtherFactoring ? sum->count : 1;
  for (std::size_t k = 1; k < tries && (IsUndecided(result) || IsErrorCode(result, kCasErrSeriesSignal)); ++k) {
    CasNode* other = factoredLimit(k);
    if (IsUnusable(other)) {
      CasFreeTree(other);
    } else {
      CasFreeTree(result);
      result = other;
    }
  }
  return result;
}

}  // namespace

namespace {

bool RestIsBounded(const std::vector<CasNode*>& terms, const CasNode* variable, const CasNode* point,
                   const CasNode* direction) {
  for (std::size_t i = 1; i < terms.size(); ++i)
    if (CasIsBoundedNear(terms[i], variable, point, direction) == 0) return false;
  return true;
}

}  // namespace

CasNode* CasLimitSum(const CasNode* sum, const CasNode* variable, const CasNode* point, const CasNode* direction,
                     int depth, int mode) {
  if (CasCountNodes(sum) >= 300) return Failed();
  const std::vector<CasNode*> terms = Operands(sum);
  cas::series::Need(terms.size() >= 2);
  CasNode* l1 = SubLimit(terms[0], variable, point, direction, depth, mode);
  CasNode* l2 = nullptr;
  if (terms.size() == 2) {
    l2 = SubLimit(terms[1], variable, point, direction, depth, mode);
  } else {
    CasNode* rest = NewOver(kOpSum, {});
    std::vector<CasNode*> copies;
    for (std::size_t i = 1; i < terms.size(); ++i) copies.push_back(CasCopyTree(terms[i]));
    cas::series::SetOperands(rest, copies);
    l2 = CasLimitSum(rest, variable, point, direction, depth, mode);
    CasFreeTree(rest);
  }
  for (CasNode** limit : {&l1, &l2}) {
    if (!IsUndecided(*limit) && IsUndefinedForm(*limit)) {
      CasFreeTree(*limit);
      *limit = CasNewErrorNode(kCasErrUndefined);
    }
  }
  // An infinity plus a term that has no limit but stays bounded is that
  // infinity (3x - sinh(cos(x)) at infinity), not Undefined.
  if (IsErrorCode(l2, kCasErrUndefined) && CasIsSignedInfinity(l1) != 0 && RestIsBounded(terms, variable, point, direction)) {
    CasFreeTree(l2);
    return l1;
  }
  if (IsErrorCode(l1, kCasErrUndefined) && CasIsSignedInfinity(l2) != 0 &&
      CasIsBoundedNear(terms[0], variable, point, direction) != 0) {
    CasFreeTree(l1);
    return l2;
  }
  if (IsUnusable(l1)) {
    CasFreeTree(l2);
    return l1;
  }
  if (IsUnusable(l2)) {
    CasFreeTree(l1);
    return l2;
  }
  // Two unsigned infinities need not add to one: their directions may
  // cancel (P/D - 1/D with P tending to 1 and D to 0), and nothing is known
  // of the directions to weigh them.
  if (CasIsUnsignedInfinity(l1) != 0 && CasIsUnsignedInfinity(l2) != 0) {
    CasFreeTree(l1);
    CasFreeTree(l2);
    return Failed();
  }
  if (l1->opcode == kOpInfinity && CasTreesEqual(l1, l2) != 0) {
    CasFreeTree(l2);
    return l1;
  }
  const bool inf1 = HoldsInfinity(l1);
  const bool inf2 = HoldsInfinity(l2);
  if (inf1 && !inf2 && CasIsBoundedNear(l2, variable, point, direction) != 0) {
    CasFreeTree(l2);
    return l1;
  }
  if (inf2 && !inf1 && CasIsBoundedNear(l1, variable, point, direction) != 0) {
    CasFreeTree(l1);
    return l2;
  }
  if (inf1 && inf2) {
    const bool realInfinities =
        CasGetComplexMode() == 1 && CasIsSignedInfinity(l1) != 0 && CasIsSignedInfinity(l2) != 0;
    CasFreeTree(l1);
    CasFreeTree(l2);
    return InfinityMinusInfinity(sum, variable, point, direction, depth, mode, realInfinities);
  }
  return CasMakeSum(l1, l2);
}

namespace {

enum FactorClass : int {
  kBoundedUndecided = 1,
  kFailedFactor = 2,
  kZero = 4,
  kInfinite = 8,
  kOther = 16,
};

struct FactorLimit {
  const CasNode* factor;
  CasNode* limit;  // null when replaced by 1
  int kind;
};

int Classify(const CasNode* factor, CasNode** limit, const CasNode* variable, const CasNode* point,
             const CasNode* direction) {
  CasNode* l = *limit;
  if (IsUndecided(l) || l->opcode == kOpError) {
    CasFreeTree(l);
    *limit = nullptr;
    return CasIsBoundedNear(factor, variable, point, direction) != 0 ? kBoundedUndecided : kFailedFactor;
  }
  if (CasIsZero(l) != 0 || (IsDecimalValue(l) && NumeratorCancelsAt(factor, variable, point))) return kZero;
  // A value that is 0 only to within rounding (tan(1) - sin(1)/cos(1), or
  // 10^-30 beside two equal values) counts as 0 once proved so; unproved it
  // decides nothing.
  if (ValueCancels(l)) {
    if (ValueIsProvedZero(l)) return kZero;
    CasFreeTree(l);
    *limit = nullptr;
    return kFailedFactor;
  }
  if (IsSinCos(l)) return kOther;
  if (l->opcode == kOpPower && l->count == 2) {
    const CasNode* exponent = CasSecondOperand(l);
    if (exponent->opcode == kOpInfinity) {
      CasFreeTree(l);
      *limit = nullptr;
      return kOther;
    }
    if (IsSinCos(l->u.links.first) && CasIsPositiveConstant(exponent) != 0) return kOther;
  }
  return HoldsInfinity(l) ? kInfinite : kOther;
}

// b^u with b a positive constant and u holding the variable.
bool IsConstantBaseExponential(const CasNode* factor, const CasNode* variable) {
  return factor->opcode == kOpPower && factor->count == 2 && CasIsPositiveConstant(factor->u.links.first) != 0 &&
         CasTreeContains(variable, CasSecondOperand(factor)) != 0;
}

// The product of the exponentials as one power of e whose exponent tends to
// -infinity or (*grows) +infinity, else null.
CasNode* MergedExponential(const std::vector<FactorLimit*>& exponentials, const CasNode* variable,
                           const CasNode* point, const CasNode* direction, int depth, int mode, bool* grows) {
  CasNode* exponent = CasNewZero();
  for (const FactorLimit* part : exponentials)
    exponent = CasMakeSum(exponent, CasMakeProduct(CasCopyTree(CasSecondOperand(part->factor)),
                                                   CasMakeUnary(kOpLn, CasCopyTree(part->factor->u.links.first))));
  exponent = CasExpand(exponent);
  CasNode* l = SubLimit(exponent, variable, point, direction, depth + 1, mode);
  const bool down = CasIsMinusInfinity(l) != 0;
  const bool up = CasIsPlusInfinity(l) != 0;
  CasFreeTree(l);
  if (!down && !up) {
    CasFreeTree(exponent);
    return nullptr;
  }
  *grows = up;
  return CasNewBinaryRaw(kOpPower, CasNewE(), exponent);
}

// k*(-1/2)^k: with b^u read as |b|^u for every negative constant b, the
// product tends to 0, so the product itself does (the sign alternates, the
// size vanishes). False where no such factor is present.
bool AbsoluteTendsToZero(const std::vector<CasNode*>& factors, const CasNode* variable, const CasNode* point,
                         const CasNode* direction, int depth, int mode) {
  bool any = false;
  CasNode* absolute = CasNewOne();
  for (const CasNode* factor : factors) {
    const bool negativeBase = factor->opcode == kOpPower && factor->count == 2 &&
                              CasIsNegativeConstant(factor->u.links.first) != 0 &&
                              CasTreeContains(variable, CasSecondOperand(factor)) != 0;
    any = any || negativeBase;
    absolute = CasMakeProduct(absolute, negativeBase ? CasMakePower(CasMakeProduct(CasNewMinusOne(), CasCopyTree(factor->u.links.first)),
                                                                     CasCopyTree(CasSecondOperand(factor)))
                                                     : CasCopyTree(factor));
  }
  if (!any) {
    CasFreeTree(absolute);
    return false;
  }
  CasNode* l = SubLimit(absolute, variable, point, direction, depth + 1, mode);
  CasFreeTree(absolute);
  const bool zero = !IsUndecided(l) && CasIsZero(l) != 0;
  CasFreeTree(l);
  return zero;
}

CasNode* ProductOf(std::vector<CasNode*> parts) {
  CasNode* product = CasNewOne();
  for (CasNode* part : parts) product = CasMakeProduct(product, part);
  return product;
}

std::vector<CasNode*> Copies(const std::vector<CasNode*>& trees) {
  std::vector<CasNode*> copies;
  for (const CasNode* tree : trees) copies.push_back(CasCopyTree(tree));
  return copies;
}

// The quotient method on one factor tending to 0 and one tending to an
// infinity, with the limit kept only when it is a finite value.
CasNode* FinitePairLimit(const CasNode* zero, const CasNode* infinite, const CasNode* variable, const CasNode* point,
                         const CasNode* direction, int depth, int mode) {
  CasNode* pair = RawProduct(CasCopyTree(zero), CasCopyTree(infinite));
  CasNode* limit = CasLimitLHopital(pair, variable, point, direction, depth, mode);
  CasFreeTree(pair);
  if (IsUndecided(limit) || CasTreeHasOpcode(limit, kOpError) != 0 || HoldsInfinity(limit) ||
      HoldsZeroToUnsignedPower(limit)) {
    CasFreeTree(limit);
    return nullptr;
  }
  return limit;
}

// Where the quotient of all the zero factors by all the infinite ones
// decides nothing, one pair at a time may: sqrt(x) ln(x) / sinh(x^(-1/4))
// is (sqrt(x) ln(x)), tending to 0, times a third factor tending to 0.
// With one infinite factor, a pair with a finite limit leaves the other
// zero factors: the product tends to 0. With one zero factor, a pair with
// a finite limit other than 0 leaves the other infinite factors to sign
// the infinity. Null when no pair decides. Real mode only, as the
// collection of like terms.
CasNode* PairedQuotient(const std::vector<CasNode*>& zeros, const std::vector<CasNode*>& infinites,
                        const CasNode* variable, const CasNode* point, const CasNode* direction, int depth,
                        int mode) {
  if (infinites.size() == 1 && zeros.size() >= 2) {
    for (const CasNode* zero : zeros) {
      CasNode* limit = FinitePairLimit(zero, infinites[0], variable, point, direction, depth, mode);
      if (limit == nullptr) continue;
      CasFreeTree(limit);
      return CasNewZero();
    }
    return nullptr;
  }
  if (zeros.size() != 1 || infinites.size() < 2) return nullptr;
  for (std::size_t i = 0; i < infinites.size(); ++i) {
    CasNode* limit = FinitePairLimit(zeros[0], infinites[i], variable, point, direction, depth, mode);
    if (limit == nullptr) continue;
    if (CasIsZero(limit) != 0 || ValueCancels(limit)) {
      CasFreeTree(limit);
      continue;
    }
    CasNode* others = CasNewOne();
    for (std::size_t j = 0; j < infinites.size() && others != nullptr; ++j) {
      if (j == i) continue;
      CasNode* other = SubLimit(infinites[j], variable, point, direction, depth, mode);
      if (IsUndecided(other) || CasTreeHasOpcode(other, kOpError) != 0) {
        CasFreeTree(other);
        CasFreeTree(others);
        others = nullptr;
      } else {
        others = CasMakeProduct(others, other);
      }
    }
    if (others != nullptr) others = CasEvaluate(others);
    if (others == nullptr || CasIsSignedInfinity(others) == 0) {
      CasFreeTree(limit);
      CasFreeTree(others);
      return nullptr;
    }
    return CasScaleLimit(limit, others);
  }
  return nullptr;
}

CasNode* ProductCore(const std::vector<CasNode*>& factors, const CasNode* variable, const CasNode* point,
                     const CasNode* direction, int depth, int mode) {
  std::vector<FactorLimit> parts;
  int kinds = 0;
  bool nonReal = false;
  for (const CasNode* factor : factors) {
    CasNode* limit = SubLimit(factor, variable, point, direction, depth, mode);
    nonReal = nonReal || IsErrorCode(limit, kCasErrNonReal);
    const int kind = Classify(factor, &limit, variable, point, direction);
    parts.push_back({factor, limit, kind});
    kinds |= kind;
    if (kind == kFailedFactor) break;
  }
  auto release = [&parts]() {
    for (FactorLimit& part : parts) CasFreeTree(part.limit);
  };
  if ((kinds & kFailedFactor) != 0) {
    release();
    // An unbounded factor that is not real on the side makes the product
    // so (Real mode evaluates it there as Non-Real Result); the quotient
    // method would only differentiate it further without an answer.
    return nonReal ? CasNewErrorNode(kCasErrNonReal) : Failed();
  }
  const bool bounded = (kinds & kBoundedUndecided) != 0;
  if ((kinds & kZero) != 0 && (kinds & kInfinite) != 0 && AbsoluteTendsToZero(factors, variable, point, direction, depth, mode)) {
    release();
    return CasNewZero();
  }
  if ((kinds & kZero) != 0 && (kinds & kInfinite) != 0) {
    std::vector<CasNode*> zeros;
    std::vector<CasNode*> infinites;
    std::vector<CasNode*> others;
    std::vector<FactorLimit*> exponentials;
    for (FactorLimit& part : parts) {
      if (part.kind != kZero && part.kind != kInfinite) {
        others.push_back(part.limit != nullptr ? CasCopyTree(part.limit) : CasNewOne());
      } else if (IsConstantBaseExponential(part.factor, variable)) {
        exponentials.push_back(&part);
      } else {
        (part.kind == kZero ? zeros : infinites).push_back(CasCopyTree(part.factor));
      }
    }
    bool grows = false;
    CasNode* merged = !exponentials.empty()
                          ? MergedExponential(exponentials, variable, point, direction, depth, mode, &grows)
                          : nullptr;
    if (merged != nullptr) {
      // 3^n * 4^-n as e^(n*ln(3/4)): the quotient method cannot reach the
      // limit from the two parts.
      (grows ? infinites : zeros).push_back(merged);
    } else {
      for (FactorLimit* part : exponentials)
        (part->kind == kZero ? zeros : infinites).push_back(CasCopyTree(part->factor));
    }
    release();
    if (zeros.empty() || infinites.empty()) {
      // Nothing left to weigh: an exponential decay beats the other
      // limits, a growth leaves the product's signs to the general rule.
      const bool decay = infinites.empty();
      for (CasNode* t : zeros) CasFreeTree(t);
      for (CasNode* t : infinites) CasFreeTree(t);
      CasNode* rest = ProductOf(others);
      const bool finite = CasTreeHasOpcode(rest, kOpInfinity) == 0;
      if (decay || bounded || !finite) {
        CasFreeTree(rest);
        return decay && finite ? CasNewZero() : Failed();
      }
      return CasScaleLimit(CasEvaluate(rest), CasNewPlusInfinity());
    }
    CasNode* rest = ProductOf(others);
    if (bounded) rest = CasEvaluate(rest);
    // The factors are kept for a pair at a time only where one may follow:
    // held through the quotient method, their room lost answers elsewhere.
    const bool pairs = CasGetComplexMode() == 1 && zeros.size() + infinites.size() > 2;
    CasNode* pair = pairs ? RawProduct(ProductOf(Copies(zeros)), ProductOf(Copies(infinites)))
                          : RawProduct(ProductOf(zeros), ProductOf(infinites));
    if (!pairs) {
      zeros.clear();
      infinites.clear();
    }
    CasNode* result = CasLimitLHopital(pair, variable, point, direction, depth, mode);
    CasFreeTree(pair);
    if ((IsUndecided(result) || IsErrorCode(result, kCasErrSeriesSignal)) && pairs) {
      CasNode* paired = PairedQuotient(zeros, infinites, variable, point, direction, depth, mode);
      if (paired != nullptr) {
        CasFreeTree(result);
        result = paired;
      }
    }
    for (CasNode* t : zeros) CasFreeTree(t);
    for (CasNode* t : infinites) CasFreeTree(t);
    if (IsUndecided(result) || result->opcode == kOpError) {
      CasFreeTree(rest);
      return result;
    }
    // A bounded oscillation such as sin(+infinity) among the other limits
    // cannot outweigh a 0 from the quotient method: multiplied in, it would
    // evaluate to Undefined.
    if (CasIsZero(result) != 0 && CasIsBoundedNear(rest, variable, point, direction) != 0) {
      CasFreeTree(rest);
      return result;
    }
    if (CasIsOne(rest) == 0) result = CasMakeProduct(rest, result);
    else CasFreeTree(rest);
    if (bounded && CasIsZero(result) == 0) {
      CasFreeTree(result);
      return CasNewErrorNode(kCasErrUndefined);
    }
    return result;
  }
  if (bounded) {
    release();
    return (kinds & kZero) != 0 ? CasNewZero() : CasNewErrorNode(kCasErrUndefined);
  }
  if ((kinds & kZero) == 0) {
    std::vector<CasNode*> infinite;
    std::vector<CasNode*> finite;
    for (FactorLimit& part : parts) {
      CasNode* l = part.limit != nullptr ? part.limit : CasNewOne();
      part.limit = nullptr;
      (HoldsInfinity(l) ? infinite : finite).push_back(l);
    }
    CasNode* result = CasEvaluate(ProductOf(infinite));
    if (CasIsSignedInfinity(result) != 0) {
      // Constants whose sign shows only in their value scale it one by one.
      for (CasNode* c : finite) result = CasScaleLimit(c, result);
      return result;
    }
    return CasEvaluate(CasMakeProduct(result, ProductOf(finite)));
  }
  release();
  return CasNewZero();
}

}  // namespace

CasNode* cas::limits::CasScaleLimit(CasNode* c, CasNode* limit) {
  if (CasIsSignedInfinity(limit) != 0 && CasApproximatesToReal(c) != 0) {
    // ln(3)-2*ln(2) times infinity: the sign of the constant's value, which
    // the product rules cannot read from its form.
    const int sign = CasCompareWithZero(c);
    if (sign == kCasSignPositive || sign == kCasSignNegative) {
      const bool plus = (sign == kCasSignPositive) == (CasIsPlusInfinity(limit) != 0);
      CasFreeTree(c);
      CasFreeTree(limit);
      return plus ? CasNewPlusInfinity() : CasNewMinusInfinity();
    }
  }
  return CasMakeProduct(c, limit);
}

CasNode* CasLimitProduct(const CasNode* product, const CasNode* variable, const CasNode* point,
                         const CasNode* direction, int depth, int mode) {
  std::vector<CasNode*> factors = Operands(product);
  if (factors.size() < 2) return SubLimit(product, variable, point, direction, depth, mode);
  if (CasTreeContains(variable, factors[0]) == 0) {
    CasNode* result;
    if (factors.size() == 2) {
      result = SubLimit(factors[1], variable, point, direction, depth, mode);
    } else {
      std::vector<CasNode*> rest(factors.begin() + 1, factors.end());
      result = ProductCore(rest, variable, point, direction, depth, mode);
    }
    if (IsUndecided(result) || result->opcode == kOpError) return result;
    return CasScaleLimit(CasCopyTree(factors[0]), result);
  }
  return ProductCore(factors, variable, point, direction, depth, mode);
}

namespace {

// 1 for an even integer, -1 for an odd one, 0 for anything else.
int Parity(const CasNode* n) {
  if (n->opcode != kOpInteger) return 0;
  return BigTestBit(n->u.integer, 0) != 0 ? -1 : 1;
}

// +/-infinity for base^x with base -> 0 and x a negative number, when the
// side from which base reaches 0 is known and fixes the sign; else null.
CasNode* ReciprocalSign(const CasNode* base, const CasNode* x, const CasNode* variable, const CasNode* point,
                        const CasNode* direction, int depth, int mode) {
  int numeratorParity = 0;
  int denominatorParity = 0;
  if (x->opcode == kOpInteger) {
    numeratorParity = Parity(x);
    denominatorParity = -1;
  } else if (x->opcode == kOpFraction && x->count == 2) {
    numeratorParity = Parity(x->u.links.first);
    denominatorParity = Parity(CasSecondOperand(x));
  }
  // An even power is positive on both sides.
  if (numeratorParity == 1 && denominatorParity == -1) return CasNewPlusInfinity();
  const int sign = CasLimitSignNear(base, variable, point, direction, depth, mode);
  if (sign == 1) return CasNewPlusInfinity();
  // A negative base has a real odd power only for an odd denominator.
  if (sign == -1 && numeratorParity == -1 && denominatorParity == -1) return CasNewMinusInfinity();
  return nullptr;
}

// The limit of u ln(b) for the 0^0 form, u and b both tending to 0, taken
// by the product rule on the factors as they stand: the usual method
// expands 2 (x - 1) ln(1 - x) into a sum of two infinities whose routes
// take long (or, in Complex mode, decide nothing), where the quotient of
// the zero factor by the logarithm settles it at once. Null where the
// product rule decides nothing.
CasNode* ZeroTimesLogarithm(const CasNode* logarithm, const CasNode* variable, const CasNode* point,
                            const CasNode* direction, int depth, int mode) {
  if (logarithm->opcode != kOpProduct) return nullptr;
  CasNode* l = CasLimitProduct(logarithm, variable, point, direction, depth, mode);
  if (IsUndecided(l) || l->opcode == kOpError) {
    CasFreeTree(l);
    return nullptr;
  }
  return l;
}

// A power whose exponent does not read as negative, or a smaller tree.
bool GoodDenominator(const CasNode* reciprocal, const CasNode* original) {
  if (CasCountNodes(reciprocal) < CasCountNodes(original)) return true;
  return reciprocal->opcode == kOpPower && reciprocal->count == 2 &&
         CasLooksNegative(CasSecondOperand(reciprocal)) == 0;
}

}  // namespace

namespace {

// A limit decided, finite and not 0.
bool IsNonZeroValue(const CasNode* limit) {
  return !IsUnusable(limit) && !HoldsInfinity(limit) && CasIsZero(limit) == 0 && !ValueCancels(limit);
}

// The check below takes two limits per iteration; deeper in the recursion,
// where each of them runs the whole method order again, it multiplied the
// time of sums of ln(B)/B and (1 - cos B)^(-1/2) several fold.
constexpr int kDeepestIndeterminacyCheck = 2;

// True when the limits show that n/d is no longer 0/0 or over an infinity,
// so that the quotient of the next derivatives says nothing of it: a
// denominator tending to a value other than 0, or to 0 under a numerator
// that does not. With t = x - 1, (t^(3/2) + t^2 ln t)/t^(5/2) tends to
// +infinity, its second derivatives are 3/4 t^(-1/2) + 2 ln t + 3 over
// 15/4 t^(1/2), and the third ones tend to -infinity. Undecided limits stop
// nothing, and neither do the parts of a side read through non-real steps
// (NonRealSidesIgnored), whose infinities need not point along the real
// axis, nor a quotient met deep in the recursion.
bool NoLongerIndeterminate(const CasNode* n, const CasNode* d, const CasNode* variable, const CasNode* point,
                           const CasNode* direction, int depth, int mode) {
  if (NonRealSidesIgnored::depth_ != 0 || depth > kDeepestIndeterminacyCheck) return false;
  bool stop = false;
  // A part whose value overflows on the way (e^(1/t) at a small t) decides
  // nothing either; the question must not end the command. Nor must the
  // room it takes: limits that outgrow the pool give it back and stop
  // nothing, and the next derivatives still get it ((x - 7) ln(3 - x) at 3
  // in Complex mode, whose quotient was given up whole for this question).
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* finished = WithinPool([&] {
      CasNode* bottom = SubLimit(d, variable, point, direction, depth, mode);
      stop = IsNonZeroValue(bottom);
      if (!IsUnusable(bottom) && CasIsZero(bottom) != 0) {
        CasNode* top = SubLimit(n, variable, point, direction, depth, mode);
        stop = IsNonZeroValue(top) || (!IsUnusable(top) && HoldsInfinity(top));
        CasFreeTree(top);
      }
      CasFreeTree(bottom);
      return CasNewOne();
    });
    if (finished == nullptr) stop = false;
    CasFreeTree(finished);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && stop;
}

// A derivative free of the variable and not 0 ends the method: n/d is then
// neither 0/0 nor over an infinity unless n is that constant and d grows,
// and the next quotient, 0 over d', says nothing of it. With t = 1 - x,
// t over t^x has derivatives -1 over t^x (ln t - x/t), which tends to 1,
// where the second ones gave 0.
bool HasConstantPart(const CasNode* n, const CasNode* d, const CasNode* variable) {
  auto constant = [variable](const CasNode* part) {
    return CasTreeContains(variable, part) == 0 && !ValueIsProvedZero(part);
  };
  return constant(n) || constant(d);
}

// The limit of a constant n over d: 0 where d grows without bound; null
// where nothing is decided.
CasNode* OverConstantNumerator(const CasNode* n, const CasNode* d, const CasNode* variable, const CasNode* point,
                               const CasNode* direction, int depth, int mode) {
  if (CasTreeContains(variable, n) != 0) return nullptr;
  CasNode* bottom = SubLimit(d, variable, point, direction, depth, mode);
  const bool grows = !IsUnusable(bottom) && HoldsInfinity(bottom) && CasIsUnsignedInfinity(bottom) == 0;
  CasFreeTree(bottom);
  return grows ? CasNewZero() : nullptr;
}

// n/d (both taken over) differentiated until the quotient of the
// derivatives has a limit; the verdict 199 when none does.
CasNode* DerivativeQuotients(CasNode* n, CasNode* d, const CasNode* variable, const CasNode* point,
                             const CasNode* direction, int depth, int mode) {
  CasNode* answer = nullptr;
  while (answer == nullptr) {
    CasCheckBreak();
    if (++depth >= 7) break;
    n = CasDerivative(n, variable);
    d = CasDerivative(d, variable);
    if (CasTreeHasOpcode(n, kOpDiff) != 0 || CasTreeHasOpcode(d, kOpDiff) != 0) break;
    if (CasCountNodes(n) + CasCountNodes(d) > 200) break;
    CasNode* quotient = CasMakeQuotient(CasCopyTree(n), CasCopyTree(d));
    CasNode* limit = CasLimitCore(quotient, CasCopyTree(variable), CasCopyTree(point), CasCopyTree(direction),
                                  depth, mode);
    if (limit == nullptr) break;
    if (limit->opcode == kOpFailed) {
      CasFreeTree(limit);
      if (HasConstantPart(n, d, variable)) {
        answer = OverConstantNumerator(n, d, variable, point, direction, depth, mode);
        break;
      }
      if (NoLongerIndeterminate(n, d, variable, point, direction, depth, mode)) break;
      continue;
    }
    answer = limit;
  }
  CasFreeTree(n);
  CasFreeTree(d);
  return answer != nullptr ? answer : CasNewErrorNode(kCasErrSeriesSignal);
}

CasNode* QuotientByDerivatives(const CasNode* product, const CasNode* variable, const CasNode* point,
                               const CasNode* direction, int depth, int mode) {
  std::vector<CasNode*> factors = Operands(product);
  cas::series::Need(product->opcode == kOpProduct && factors.size() >= 2);
  const CasNode* p = factors[0];
  CasNode* q = CasNewOne();
  for (std::size_t i = 1; i < factors.size(); ++i) q = CasMakeProduct(q, CasCopyTree(factors[i]));
  CasNode* pInverse = CasMakePower(CasCopyTree(p), CasNewMinusOne());
  CasNode* qInverse = CasMakePower(CasCopyTree(q), CasNewMinusOne());
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  const bool pIsBest = p->opcode == kOpPower && CasTreeContains(q, CasSecondOperand(p)) != 0;
  if (GoodDenominator(pInverse, p)) {
    n = CasCopyTree(q);
    d = CasCopyTree(pInverse);
  } else if (GoodDenominator(qInverse, q)) {
    n = CasCopyTree(p);
    d = CasCopyTree(qInverse);
  } else if (pIsBest || CasTreesEqual(p, variable) != 0 || q->opcode == kOpLn || q->opcode == kOpLog) {
    n = CasCopyTree(q);
    d = CasCopyTree(pInverse);
  } else {
    n = CasCopyTree(p);
    d = CasCopyTree(qInverse);
  }
  CasFreeTree(pInverse);
  CasFreeTree(qInverse);
  CasFreeTree(q);
  return DerivativeQuotients(n, d, variable, point, direction, depth, mode);
}

// Derivatives that outgrow the pool (each one a sum of products of the
// last) or the number range (2^2160 in a coefficient) decide nothing, as
// running out of iterations does; what they took is given back for the
// routes the caller still has. In Complex mode the routes after such a
// quotient can lose an infinity's non-real direction, so there it still
// ends the command.
CasNode* GuardedQuotient(const std::function<CasNode*()>& attempt) {
  if (CasGetComplexMode() != 1) return attempt();
  CasNode* result = WithinPool(attempt, true);
  return result != nullptr ? result : CasNewErrorNode(kCasErrSeriesSignal);
}

}  // namespace

CasNode* CasLimitLHopital(const CasNode* product, const CasNode* variable, const CasNode* point,
                          const CasNode* direction, int depth, int mode) {
  return GuardedQuotient([&] { return QuotientByDerivatives(product, variable, point, direction, depth, mode); });
}

CasNode* CasLimitQuotient(const CasNode* numerator, const CasNode* denominator, const CasNode* variable,
                          const CasNode* point, const CasNode* direction, int depth, int mode) {
  return GuardedQuotient([&] {
    return DerivativeQuotients(CasCopyTree(numerator), CasCopyTree(denominator), variable, point, direction, depth,
                               mode);
  });
}

CasNode* CasLimitPower(const CasNode* power, const CasNode* variable, const CasNode* point,
                       const CasNode* direction, int depth, int mode) {
  cas::series::Need(power->opcode == kOpPower && power->count == 2);
  if (power->u.links.first->opcode == kOpPower) {
    CasNode* evaluated = CasEvaluate(CasCopyTree(power));
    if (evaluated->opcode != kOpPower) {
      CasNode* result = SubLimit(evaluated, variable, point, direction, depth, mode);
      CasFreeTree(evaluated);
      return result;
    }
    CasNode* result = nullptr;
    if (evaluated->u.links.first->opcode != kOpPower)
      result = CasLimitPower(evaluated, variable, point, direction, depth, mode);
    CasFreeTree(evaluated);
    if (result != nullptr) return result;
  }
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = CasSecondOperand(power);
  CasNode* x = SubLimit(exponent, variable, point, direction, depth, mode);
  if (IsUndecided(x)) return x;
  CasNode* b = SubLimit(base, variable, point, direction, depth, mode);
  if (IsUndecided(b)) {
    CasFreeTree(x);
    return b;
  }
  // x^n or e^(-a*n) toward infinity: the answer turns on the value of a
  // name (|x| < 1, the sign of a), so nothing is decided.
  const bool nameDecides = (CasIsSignedInfinity(x) != 0 && CasTreeHasOpcode(b, kOpName) != 0) ||
                           (HoldsInfinity(x) && CasIsSignedInfinity(x) == 0 && CasTreeHasOpcode(x, kOpName) != 0);
  if (nameDecides) {
    CasFreeTree(x);
    CasFreeTree(b);
    return Failed();
  }
  const bool xZero = CasIsZero(x) != 0;
  const bool xInfinite = x->opcode == kOpInfinity;
  const bool bZero = CasIsZero(b) != 0;
  const bool exponential = (bZero && (xZero || xInfinite)) || (CasIsOne(b) != 0 && xInfinite) ||
                           ((b->opcode == kOpInfinity || IsErrorCode(b, kCasErrUndefined)) && xZero);
  if (exponential) {
    CasFreeTree(x);
    CasFreeTree(b);
    CasNode* logarithm = CasMakeProduct(CasCopyTree(exponent), CasMakeUnary(kOpLn, CasCopyTree(base)));
    CasNode* l = bZero && xZero ? ZeroTimesLogarithm(logarithm, variable, point, direction, depth, mode) : nullptr;
    if (IsUndecided(l)) {
      CasFreeTree(l);
      l = SubLimit(logarithm, variable, point, direction, depth, mode);
    }
    CasFreeTree(logarithm);
    if (IsUndecided(l)) return l;
    CasNode* result = CasMakePower(CasNewE(), l);
    if (IsErrorCode(result, kCasErrUndefined) || CasIsUnsignedInfinity(result) != 0) {
      CasFreeTree(result);
      return Failed();
    }
    return result;
  }
  if (xInfinite && b->opcode == kOpComplex) {
    CasNode* modulus = CasMakeUnary(kOpAbs, CasCopyTree(b));
    const bool unit = CasIsOne(modulus) != 0;
    CasFreeTree(modulus);
    if (unit) return CasNewBinaryRaw(kOpPower, b, x);
  }
  if (xInfinite && CasIsMinusOne(b) != 0) {
    CasFreeTree(b);
    return CasNewUnaryRaw(kOpSin, x);
  }
  if (bZero && CasIsRealNumber(x) != 0 && CasNumberIsNegative(x) != 0) {
    // 0^(-r) alone is undefined, but a base reaching 0 from one side makes
    // an infinity of that side's sign.
    CasNode* reciprocal = ReciprocalSign(base, x, variable, point, direction, depth, mode);
    if (reciprocal != nullptr) {
      CasFreeTree(x);
      CasFreeTree(b);
      return reciprocal;
    }
  }
  return CasMakePower(b, x);
}

CasNode* CasLimitAbs(const CasNode* absNode, const CasNode* variable, const CasNode* point,
                     const CasNode* direction, int depth, int mode) {
  cas::series::Need(absNode->opcode == kOpAbs && absNode->count == 1);
  const CasNode* argument = absNode->u.links.first;
  CasNode* limit = SubLimit(argument, variable, point, direction, depth, mode);
  if (IsUndecided(limit)) return limit;
  CasNode* result = CasMakeUnary(kOpAbs, limit);
  if (!IsErrorCode(result, kCasErrUndefined) && CasIsUnsignedInfinity(result) == 0) return result;
  CasFreeTree(result);
  CasNode* one = CasNewOne();
  CasNode* minusOne = CasNewMinusOne();
  CasNode* above = CasMakeUnary(kOpAbs, SubLimit(argument, variable, point, one, depth, mode));
  CasNode* below = CasMakeUnary(kOpAbs, SubLimit(argument, variable, point, minusOne, depth, mode));
  CasFreeTree(one);
  CasFreeTree(minusOne);
  const bool same = !IsUndecided(above) && !IsUndecided(below) && !IsErrorCode(below, kCasErrUndefined) &&
                    CasIsUnsignedInfinity(below) == 0 && CasTreesEqual(above, below) != 0;
  CasFreeTree(below);
  if (same) return above;
  CasFreeTree(above);
  return Failed();
}

int CasIsBoundedNear(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct) {
    for (const CasNode* operand : Operands(tree))
      if (CasIsBoundedNear(operand, variable, point, direction) == 0) return 0;
    return 1;
  }
  if (tree->opcode == kOpInfinity) return 0;
  if (tree->opcode == kOpPower && tree->count == 2) {
    const CasNode* base = tree->u.links.first;
    const CasNode* exponent = CasSecondOperand(tree);
    const bool naturalExponent = CasIsRealNumber(exponent) != 0 && CasNumberIsNegative(exponent) == 0;
    if (IsSinCos(base) && naturalExponent) return 1;
    // A positive constant to a bounded power stays bounded (e^cos(x)).
    if (CasIsPositiveConstant(base) != 0 && CasIsBoundedNear(exponent, variable, point, direction) != 0) return 1;
    return CasIsBoundedNear(base, variable, point, direction) != 0 &&
                   (CasTreeContains(variable, tree) == 0 || naturalExponent)
               ? 1
               : 0;
  }
  if (tree->opcode == kOpError) return 0;
  if (CasTreeContains(variable, tree) == 0) return 1;
  if (CasTreesEqual(tree, variable) != 0) return 0;
  switch (tree->opcode) {
    case kOpSignum:
    case kOpSin:
    case kOpCos:
    case kOpAtan:
    case kOpTanh:
      return point->opcode == kOpComplex || direction->opcode == kOpComplex ? 0 : 1;
    case kOpSinh:
    case kOpCosh:
      // Continuous everywhere: bounded on a bounded argument (sinh(cos(x))).
      return CasIsBoundedNear(tree->u.links.first, variable, point, direction);
    default:
      return tree->count >= 1 && !CasIsLeaf(tree) && CasIsMinusOne(tree->u.links.first) != 0 ? 1 : 0;
  }
}

CasNode* CasCombineLogTerms(CasNode* sum, const CasNode* variable, const CasNode* point, const CasNode* direction) {
  if (sum->opcode != kOpSum || CasTreeHasOpcodePair(sum, kOpLn, kOpLog) == 0) return sum;
  std::uint8_t kind = 0;
  CasNode* collected = CasNewOne();
  CasNode* others = CasNewZero();
  bool any = false;
  auto qualifies = [&](const CasNode* logarithm) {
    if ((logarithm->opcode != kOpLn && logarithm->opcode != kOpLog) || logarithm->count != 1) return false;
    if (kind != 0 && logarithm->opcode != kind) return false;
    const CasNode* argument = logarithm->u.links.first;
    if (CasTreeContains(variable, argument) == 0) return false;
    CasNode* limit = SubLimit(argument, variable, point, direction, 0, 0);
    const bool good = !IsUndecided(limit) &&
                      (CasIsPositiveConstant(limit) != 0 || CasIsPlusInfinity(limit) != 0 ||
                       (CasIsZero(limit) != 0 && DirectionSign(direction) > 0));
    CasFreeTree(limit);
    if (good) kind = logarithm->opcode;
    return good;
  };
  for (const CasNode* term : Operands(sum)) {
    if (qualifies(term)) {
      collected = CasMakeProduct(collected, CasCopyTree(term->u.links.first));
      any = true;
      continue;
    }
    if (term->opcode == kOpProduct) {
      const std::vector<CasNode*> factors = Operands(term);
      std::size_t found = factors.size();
      for (std::size_t i = 0; i < factors.size() && found == factors.size(); ++i) {
        bool othersFree = true;
        for (std::size_t k = 0; k < factors.size(); ++k)
          if (k != i && CasTreeContains(variable, factors[k]) != 0) othersFree = false;
        if (othersFree && qualifies(factors[i])) found = i;
      }
      if (found < factors.size()) {
        CasNode* exponent = CasNewOne();
        for (std::size_t k = 0; k < factors.size(); ++k)
          if (k != found) exponent = CasMakeProduct(exponent, CasCopyTree(factors[k]));
        collected = CasMakeProduct(collected, CasMakePower(CasCopyTree(factors[found]->u.links.first), exponent));
        any = true;
        continue;
      }
    }
    others = CasMakeSum(others, CasCopyTree(term));
  }
  CasFreeTree(sum);
  if (!any || CasIsOne(collected) != 0) {
    CasFreeTree(collected);
    // Nothing merged: the terms summed again give the same sum.
    return others;
  }
  return CasMakeSum(others, CasMakeUnary(kind, collected));
}
