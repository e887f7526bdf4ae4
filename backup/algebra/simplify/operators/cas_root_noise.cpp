#include "backup/algebra/simplify/operators/cas_root_noise.h"

#include <cmath>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace root_noise {

// A 13-digit real is within 5E-13 of the value it rounds; 10^-12 of it
// leaves room for the value it was itself worked out from.
constexpr std::int32_t kRoundingDenominatorPower = 12;
constexpr std::int32_t kLargestWholeExponent = 20;
// A real of at most this many digits is taken as exact.
constexpr int kShortDigits = 9;

// An exact polynomial in the names and a bound on its error: both
// expanded, the bound's coefficients not negative.
struct Bounded {
  CasNode* value = nullptr;
  CasNode* error = nullptr;
};

void Release(Bounded& b) {
  CasFreeTree(b.value);
  CasFreeTree(b.error);
  b = Bounded{};
}

CasNode* Zero() { return CasNewIntegerFromInt(0); }

std::vector<const CasNode*> TermsOfSum(const CasNode* t) {
  std::vector<const CasNode*> terms;
  if (t->opcode == kOpSum && !CasIsLeaf(t)) {
    for (const CasNode* operand : cas::OperandsOf(t)) terms.push_back(operand);
  } else {
    terms.push_back(t);
  }
  return terms;
}

// The factors of a term that are not numbers; its numbers multiplied into
// *coefficient (a new tree).
std::vector<const CasNode*> NamePartOf(const CasNode* term, CasNode** coefficient) {
  std::vector<const CasNode*> names;
  *coefficient = CasNewIntegerFromInt(1);
  auto take = [&](const CasNode* factor) {
    if (CasIsRationalNumber(factor))
      *coefficient = CasMakeProduct(*coefficient, CasCopyTree(factor));
    else
      names.push_back(factor);
  };
  if (term->opcode == kOpProduct && !CasIsLeaf(term)) {
    for (const CasNode* factor : cas::OperandsOf(term)) take(factor);
  } else {
    take(term);
  }
  return names;
}

bool SameNamePart(const std::vector<const CasNode*>& a, const std::vector<const CasNode*>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (CasTreesEqual(a[k], b[k]) == 0) return false;
  return true;
}

// The coefficient of a product of names in an expanded sum (0 if none).
CasNode* CoefficientOfNames(const CasNode* sum, const std::vector<const CasNode*>& names) {
  for (const CasNode* term : TermsOfSum(sum)) {
    CasNode* coefficient = nullptr;
    if (SameNamePart(NamePartOf(term, &coefficient), names)) return coefficient;
    CasFreeTree(coefficient);
  }
  return Zero();
}

bool IsNegativeNumber(const CasNode* n) {
  CasNode* zero = Zero();
  const bool negative = CasNumberCompare(n, zero) == 2;
  CasFreeTree(zero);
  return negative;
}

// The expanded polynomial with each coefficient made its absolute value.
CasNode* AbsoluteCoefficients(const CasNode* v) {
  CasNode* sum = Zero();
  for (const CasNode* term : TermsOfSum(v)) {
    CasNode* coefficient = nullptr;
    NamePartOf(term, &coefficient);
    const bool negative = CasIsRationalNumber(coefficient) && IsNegativeNumber(coefficient);
    CasFreeTree(coefficient);
    CasNode* copy = CasCopyTree(term);
    sum = CasMakeSum(sum, negative ? CasMakeProduct(CasNewIntegerFromInt(-1), copy) : copy);
  }
  return CasExpand(sum);
}

Bounded Exact(CasNode* value) { return Bounded{value, Zero()}; }

Bounded Sum(Bounded a, Bounded b) {
  return Bounded{CasExpand(CasMakeSum(a.value, b.value)), CasExpand(CasMakeSum(a.error, b.error))};
}

// |a|*eb + |b|*ea + ea*eb bounds the error of the product.
Bounded Product(Bounded a, Bounded b) {
  CasNode* error = CasMakeSum(CasMakeProduct(AbsoluteCoefficients(a.value), CasCopyTree(b.error)),
                              CasMakeProduct(AbsoluteCoefficients(b.value), CasCopyTree(a.error)));
  error = CasMakeSum(error, CasMakeProduct(a.error, b.error));
  return Bounded{CasExpand(CasMakeProduct(a.value, b.value)), CasExpand(error)};
}

Bounded Copy(const Bounded& b) { return Bounded{CasCopyTree(b.value), CasCopyTree(b.error)}; }

// Whether the exact value of a real ends within its first 9 digits (0.5,
// 320, 5.1194): such a real is that value, not the rounding of another.
// Exactly: 8.944271909999 is 13 digits however near it is to 8.94427191.
bool IsShortReal(const CasNode* leaf, const CasNode* value) {
  const double approximate = BcdToDouble(leaf->u.real);
  if (CasIsZero(value) != 0 || !std::isfinite(approximate) || approximate == 0) return true;
  const int power = static_cast<int>(std::floor(std::log10(std::fabs(approximate))));
  CasNode* shift = CasMakePower(CasNewIntegerFromInt(10), CasNewIntegerFromInt(kShortDigits - 1 - power));
  CasNode* scaled = CasMakeProduct(CasCopyTree(value), shift);
  const bool whole = scaled->opcode == kOpInteger;
  CasFreeTree(scaled);
  return whole;
}

// A real of many digits is the rounding of its value; a short one, and
// every integer and fraction, is exact.
Bounded Number(const CasNode* leaf) {
  if (leaf->opcode != kOpReal) return Exact(CasCopyTree(leaf));
  CasNode* value = CasRealLeafToRational(CasCopyTree(leaf));
  if (IsShortReal(leaf, value)) return Exact(value);
  CasNode* scale = CasMakePower(CasNewIntegerFromInt(10), CasNewIntegerFromInt(-kRoundingDenominatorPower));
  CasNode* error = CasMakeProduct(AbsoluteCoefficients(value), scale);
  return Bounded{value, error};
}

// A whole exponent from 1 up, as an integer or a real.
int WholeExponent(const CasNode* exponent) {
  CasNode* exact = exponent->opcode == kOpReal ? CasRealLeafToRational(CasCopyTree(exponent)) : CasCopyTree(exponent);
  int n = 0;
  for (int k = 1; k <= kLargestWholeExponent && n == 0; ++k) {
    CasNode* candidate = CasNewIntegerFromInt(k);
    if (exact->opcode == kOpInteger && CasNumberCompare(exact, candidate) == 0) n = k;
    CasFreeTree(candidate);
  }
  CasFreeTree(exact);
  return n;
}

// The value and error bound of a sum, product or whole power of names and
// numbers; false for anything else.
bool Walk(const CasNode* t, Bounded* out) {
  if (CasIsRealNumber(t) && t->opcode != kOpComplex) {
    *out = Number(t);
    return true;
  }
  if (t->opcode == kOpName) {
    *out = Exact(CasCopyTree(t));
    return true;
  }
  if (CasIsLeaf(t) || t->u.links.first == nullptr) return false;
  if (t->opcode == kOpNegate && t->count == 1) {
    Bounded inner;
    if (!Walk(t->u.links.first, &inner)) return false;
    *out = Bounded{CasExpand(CasMakeProduct(CasNewIntegerFromInt(-1), inner.value)), inner.error};
    return true;
  }
  if (t->opcode == kOpPower && t->count == 2) {
    const int n = WholeExponent(CasSecondOperand(t));
    Bounded base;
    if (n == 0 || !Walk(t->u.links.first, &base)) return false;
    Bounded power = Copy(base);
    for (int k = 1; k < n; ++k) power = Product(power, Copy(base));
    Release(base);
    *out = power;
    return true;
  }
  if (t->opcode != kOpSum && t->opcode != kOpProduct) return false;
  Bounded total = Exact(CasNewIntegerFromInt(t->opcode == kOpSum ? 0 : 1));
  for (const CasNode* operand : cas::OperandsOf(t)) {
    Bounded part;
    if (!Walk(operand, &part)) {
      Release(total);
      return false;
    }
    total = t->opcode == kOpSum ? Sum(total, part) : Product(total, part);
  }
  *out = total;
  return true;
}

bool IsRootPower(const CasNode* t) {
  if (t->opcode != kOpPower || t->count != 2) return false;
  const CasNode* exponent = CasSecondOperand(t);
  if (exponent->opcode != kOpReal) return CasIsHalf(exponent) != 0;
  CasNode* exact = CasRealLeafToRational(CasCopyTree(exponent));
  const bool half = CasIsHalf(exact) != 0;
  CasFreeTree(exact);
  return half;
}

bool HoldsNamedRoot(const CasNode* t) {
  if (CasIsLeaf(t)) return false;
  if ((t->opcode == kOpSqrt || IsRootPower(t)) && CasTreeHasOpcode(t, kOpName) != 0) return true;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HoldsNamedRoot(operand)) return true;
  return false;
}

// P, c and R of P + c*R^(1/2); false for another shape.
bool SplitRoot(const CasNode* value, Bounded* p, Bounded* c, Bounded* r) {
  if (value->opcode != kOpSum || CasIsLeaf(value)) return false;
  const CasNode* rootTerm = nullptr;
  *p = Exact(Zero());
  for (const CasNode* term : cas::OperandsOf(value)) {
    if (HoldsNamedRoot(term) && rootTerm == nullptr) {
      rootTerm = term;
      continue;
    }
    Bounded part;
    if (!Walk(term, &part)) {
      rootTerm = nullptr;
      break;
    }
    *p = Sum(*p, part);
  }
  if (rootTerm == nullptr) {
    Release(*p);
    return false;
  }
  *c = Exact(CasNewIntegerFromInt(1));
  const CasNode* power = nullptr;
  std::vector<const CasNode*> factors;
  if (rootTerm->opcode == kOpProduct)
    factors = cas::OperandsOf(rootTerm);
  else
    factors.push_back(rootTerm);
  bool ok = true;
  for (const CasNode* factor : factors) {
    if (IsRootPower(factor) && power == nullptr) {
      power = factor;
    } else if (CasIsRealNumber(factor) && factor->opcode != kOpComplex) {
      *c = Product(*c, Number(factor));
    } else {
      ok = false;
    }
  }
  if (ok && power != nullptr && !HoldsNamedRoot(power->u.links.first) && Walk(power->u.links.first, r)) return true;
  Release(*p);
  Release(*c);
  return false;
}

// The parts of P^2 - c^2*R that their bound does not tell from zero, or null.
CasNode* NoiseOf(const Bounded& p, const Bounded& c, const Bounded& r) {
  Bounded square = Product(Copy(p), Copy(p));
  Bounded radicand = Product(Product(Copy(c), Copy(c)), Copy(r));
  CasNode* difference = CasExpand(CasMakeDifference(CasCopyTree(square.value), CasCopyTree(radicand.value)));
  CasNode* bound = CasExpand(CasMakeSum(CasCopyTree(square.error), CasCopyTree(radicand.error)));
  Release(square);
  Release(radicand);
  CasNode* noise = nullptr;
  for (const CasNode* term : TermsOfSum(difference)) {
    CasNode* d = nullptr;
    const std::vector<const CasNode*> names = NamePartOf(term, &d);
    CasNode* limit = CoefficientOfNames(bound, names);
    if (CasIsRationalNumber(d) && CasIsZero(d) == 0 && CasIsRationalNumber(limit) &&
        CasNumberCompareAbs(d, limit) != 1)
      noise = noise == nullptr ? CasCopyTree(term) : CasMakeSum(noise, CasCopyTree(term));
    CasFreeTree(d);
    CasFreeTree(limit);
  }
  CasFreeTree(difference);
  CasFreeTree(bound);
  return noise;
}

// x = P + c*R^(1/2) rid of its noise, or null.
CasNode* CleanEntry(const CasNode* entry) {
  if (entry->opcode != kOpEqual || entry->count != 2) return nullptr;
  Bounded p, c, r;
  if (!SplitRoot(CasSecondOperand(entry), &p, &c, &r)) return nullptr;
  CasNode* noise = CasIsZero(c.value) == 0 ? NoiseOf(p, c, r) : nullptr;
  CasNode* cleaned = nullptr;
  if (noise != nullptr) {
    CasNode* shift = CasMakeProduct(noise, CasMakePower(CasMakePower(CasCopyTree(c.value), CasNewIntegerFromInt(2)),
                                                        CasNewIntegerFromInt(-1)));
    CasNode* radicand = CasExpand(CasMakeSum(CasCopyTree(r.value), shift));
    CasNode* root = CasMakePower(radicand, CasFractionOf(CasNewIntegerFromInt(1), CasNewIntegerFromInt(2)));
    CasNode* value = CasMakeSum(CasCopyTree(p.value), CasMakeProduct(CasCopyTree(c.value), root));
    cleaned = CasNewBinaryRaw(kOpEqual, CasCopyTree(entry->u.links.first), value);
  }
  Release(p);
  Release(c);
  Release(r);
  return cleaned;
}

}  // namespace root_noise

CasNode* CasRootsWithoutRoundingNoise(const CasNode* answer) {
  std::vector<const CasNode*> entries;
  const bool list = answer->opcode == kOpList && !CasIsLeaf(answer);
  if (list)
    entries = cas::OperandsOf(answer);
  else
    entries.push_back(answer);
  bool changed = false;
  std::vector<CasNode*> cleaned;
  for (const CasNode* entry : entries) {
    CasNode* clean = root_noise::CleanEntry(entry);
    if (clean != nullptr) changed = true;
    cleaned.push_back(clean != nullptr ? clean : CasRealsToRationals(CasCopyTree(entry)));
  }
  if (!changed) {
    for (CasNode* e : cleaned) CasFreeTree(e);
    return nullptr;
  }
  if (!list) return cleaned[0];
  CasNode* result = CasNewNode(kOpList, 0);
  result->u.links.first = nullptr;
  result->u.links.cells = nullptr;
  for (CasNode* e : cleaned) CasAppendOperand(result, e);
  return result;
}
