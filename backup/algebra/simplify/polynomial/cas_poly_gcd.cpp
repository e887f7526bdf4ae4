#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_modular_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/polynomial/cas_subresultant_words.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using namespace cas::poly;

namespace {

// The memo that the expansions of the gcds with cofactors in an open scope
// share (CasGcdExpansionScope): every factor of one side meets the same
// polynomials of the other, and each meeting expands both again. The scope
// that opened it owns it; it is made on first use.
thread_local CasGcdExpansionScope* openGcdScope = nullptr;
// Off only for the tests that compare the shared expansions with plain ones.
thread_local bool gcdSharesExpansions = true;
// Off only for the tests that compare the word gcd with the general one.
thread_local bool gcdOnWords = true;
// Off only for the tests that compare the gcd read in place with the gcd of
// copies.
thread_local bool gcdReadsInPlace = true;
// Off only for the tests that compare the power rule taking its base over
// with the one copying it.
thread_local bool powerRuleTakesBase = true;
// Off only for the tests that compare the first unit read from the base in
// place with the one read from a copy.
thread_local bool powerRuleReadsBaseInPlace = true;

// CasExpand, through the shared memo when a scope is open (node for node
// the same tree: CasExpandRememberingWhole gives CasExpand's result).
CasNode* GcdExpand(CasNode* tree) {
  CasExpandMemo* memo = CasGcdExpansionMemo();
  return memo != nullptr ? CasExpandRememberingWhole(tree, *memo) : CasExpand(tree);
}

CasNode* Hold(CasNode* tree) { return CasNewUnary(kOpInert, tree); }

CasNode* GcdExponent(const CasNode* power) { return power->u.links.cells->operand; }

bool GcdIsPower(const CasNode* x) { return x->opcode == kOpPower && x->count == 2 && x->u.links.cells != nullptr; }
bool HasIntegerExponent(const CasNode* x) { return GcdIsPower(x) && GcdExponent(x)->opcode == kOpInteger; }

// Operands of a sum or product processed by fn, in place.
void MapTerms(CasNode* tree, CasNode* (*fn)(CasNode*)) {
  std::vector<CasNode*> operands = Operands(tree);
  for (CasNode*& operand : operands) operand = fn(operand);
  SetOperands(tree, operands);
  CasUpdateConstFlag(tree);
}

CasNode* HoldWithRule(CasNode* tree, bool splitExponents);
CasNode* HoldFull(CasNode* tree) { return HoldWithRule(tree, true); }

// The integer leading a term of an exponent, as a size, 1 when there is
// none; 0 when it is too large to be the power of a held atom.
int LeadingIntegerSize(const CasNode* term) {
  const CasNode* k = term->opcode == kOpProduct ? term->u.links.first : term;
  if (k == nullptr || k->opcode != kOpInteger) return 1;
  if (BigCompareAbsUShort(k->u.integer, 32767) == 1) return 0;
  const int value = BigToShort(k->u.integer);
  return value < 0 ? -value : value;
}

// The positive integer dividing every term of an exponent (1 when a term
// has none, or a term's is too large).
int TermsContent(const std::vector<CasNode*>& terms) {
  int content = 0;
  for (const CasNode* term : terms) {
    const int size = LeadingIntegerSize(term);
    if (size == 0) return 1;
    content = std::gcd(content, size);
  }
  return std::max(content, 1);
}

// b^c for a rational c taken out of an exponent, when it stays a modest
// number: b^(x+5000) would overflow where the held b^x does not.
bool ConstantPowerStaysSmall(const CasNode* base, const CasNode* c) {
  const CasNode* numerator = c->opcode == kOpFraction ? c->u.links.first : c;
  if (numerator == nullptr || numerator->opcode != kOpInteger) return false;
  if (BigCompareAbsUShort(numerator->u.integer, 255) == 1) return false;
  const int times = std::abs(static_cast<int>(BigToShort(numerator->u.integer)));
  int bytes = 0;
  if (base->opcode == kOpInteger) {
    bytes = BigLength(base->u.integer);
  } else if (base->opcode == kOpFraction) {
    for (const CasNode* part : Operands(base))
      if (part->opcode == kOpInteger) bytes = std::max<int>(bytes, BigLength(part->u.integer));
  }
  return bytes * times <= kBigMaxLength / 2;
}

// b^(n*r + c) with b > 0, an integer n and a rational c as a polynomial
// power of a held atom: b^c * (held b^r)^n, n the positive integer content
// of the exponent's other terms. The product simplifier writes 5*5^t as
// 5^(t+1) and 16*2^(2t) as 2^(2t+4), so the constant has to come out for
// those powers to share the held 5^t or 2^t with the rest of the input
// (gcd(5^(2t)+5*5^t+6, 5^t+3) would otherwise be 1). Null when nothing
// comes out (the power is then held whole by the caller).
CasNode* SplitIntegerMultiple(CasNode* power) {
  CasNode* exponent = GcdExponent(power);
  if (CasCompareWithZero(power->u.links.first) != kCasSignPositive) return nullptr;
  std::vector<CasNode*> terms = exponent->opcode == kOpSum ? Operands(exponent) : std::vector<CasNode*>{exponent};
  const auto constant = std::find_if(terms.begin(), terms.end(), [](const CasNode* t) { return CasIsRationalNumber(t) != 0; });
  const bool takesConstant = constant != terms.end() && terms.size() > 1 && ConstantPowerStaysSmall(power->u.links.first, *constant);
  std::vector<CasNode*> rest = terms;
  if (takesConstant) rest.erase(rest.begin() + (constant - terms.begin()));
  const int n = TermsContent(rest);
  if (n == 1 && !takesConstant) return nullptr;
  CasNode* base = nullptr;
  CasNode* whole = nullptr;
  CasSplitBinary(power, &base, &whole);
  CasNode* c = nullptr;
  if (takesConstant) {
    c = CasCopyTree(*constant);
    whole = CasMakeDifference(whole, CasCopyTree(c));
  }
  // The sign stays in the held atom (b^(-2x) is (held b^(-x))^2), so the
  // power stays a polynomial one.
  CasNode* r = n == 1 ? whole : CasMultiplyExpand(CasMakeQuotient(CasNewOne(), CasNewIntegerLeaf(BigFromInt32(n))), whole);
  CasNode* held = Hold(CasMakePower(c != nullptr ? CasCopyTree(base) : base, r));
  if (n != 1) held = CasNewPowerNode(held, CasNewIntegerLeaf(BigFromInt32(n)));
  if (c == nullptr) return held;
  // b^c itself may be a power to hold (2^(x+1/2) has the factor 2^(1/2)).
  return CasMakeProduct(HoldWithRule(CasMakePower(base, c), true), held);
}

// A product one of whose factors came out of the split as b^c * (held)^n
// is multiplied together again, so that it stays one flat product with its
// number first (5 * 5^(t+1) holds as 25 * held 5^t).
CasNode* MergeSplitFactors(CasNode* product) {
  std::vector<CasNode*> factors = Operands(product);
  if (std::none_of(factors.begin(), factors.end(), [](const CasNode* f) { return f->opcode == kOpProduct; }))
    return product;
  SetOperands(product, {});
  CasFreeTree(product);
  CasNode* merged = CasNewOne();
  for (CasNode* f : factors) merged = CasMakeProduct(merged, f);
  return merged;
}

CasNode* HoldWithRule(CasNode* tree, bool splitExponents) {
  cas::RecursionGuard guard;
  if (tree->opcode == kOpInteger || tree->opcode >= kOpInertFixed) return tree;
  switch (tree->opcode) {
    case kOpSum:
    case kOpProduct:
      MapTerms(tree, splitExponents ? HoldFull : [](CasNode* t) { return HoldWithRule(t, false); });
      return tree->opcode == kOpProduct ? MergeSplitFactors(tree) : tree;
    case kOpReal:
    case kOpComplex:
    case kOpInert:
      return Hold(tree);
    case kOpPower:
      if (!GcdIsPower(tree)) return tree;
      if (HasIntegerExponent(tree)) {
        const BigInt* e = GcdExponent(tree)->u.integer;
        const bool small = !BigIsNegative(e) && BigCompareAbsUShort(e, 32767) != 1;
        if (small || !splitExponents) {
          tree->u.links.first = HoldWithRule(tree->u.links.first, splitExponents);
          return tree;
        }
        return Hold(tree);
      }
      if (splitExponents) {
        if (CasNode* split = SplitIntegerMultiple(tree); split != nullptr) return split;
      }
      return Hold(tree);
    default:
      return tree;
  }
}

CasNode* HoldNumbersIn(CasNode* tree) {
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpReal:
    case kOpComplex:
    case kOpInert:
      return Hold(tree);
    case kOpSum:
    case kOpProduct:
    case kOpPower:
      MapTerms(tree, HoldNumbersIn);
      return tree;
    default:
      return tree;
  }
}

bool IsZeroInteger(const CasNode* x) { return IsBigIntegerZero(x); }
bool IsOne(const CasNode* x) { return IsBigIntegerOne(x); }

int PositiveExponent(const CasNode* power) {
  const BigInt* e = GcdExponent(power)->u.integer;
  if (BigIsNegative(e) || BigIsZeroValue(e) || BigCompareAbsUShort(e, 32767) == 1) CasRaiseError(kCasErrInternal);
  return BigToShort(e);
}

// Sums and products of exact numbers, names, held atoms and their positive
// integer powers.
bool GcdIsPlainPolynomial(const CasNode* tree) {
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpName:
    case kOpInert:
      return true;
    case kOpPower: {
      if (!GcdIsPower(tree) || !HasIntegerExponent(tree)) return false;
      const BigInt* e = GcdExponent(tree)->u.integer;
      if (BigIsNegative(e) || BigIsZeroValue(e)) return false;
      return tree->u.links.first->opcode == kOpName || tree->u.links.first->opcode == kOpInert;
    }
    case kOpSum:
    case kOpProduct:
      for (const CasNode* operand : Operands(tree))
        if (!GcdIsPlainPolynomial(operand)) return false;
      return true;
    default:
      return false;
  }
}

CasNode* ProductRule(CasNode** p, CasNode** q);
CasNode* PowerRule(CasNode** p, CasNode** q);
CasNode* TwoPowersRule(CasNode** p, CasNode** q);

CasNode* GcdOnWordsInPlaceOrNull(const CasNode* a, const CasNode* b);

CasNode* ExpandedRule(CasNode** a, CasNode** b) {
  *a = GcdExpand(*a);
  *b = GcdExpand(*b);
  if ((*a)->opcode == kOpError || (*b)->opcode == kOpError) {
    CasNode* error = (*a)->opcode == kOpError ? *a : *b;
    CasFreeTree(error == *a ? *b : *a);
    *a = error;
    *b = CasNewOne();
    return CasNewZero();
  }
  // Where CasGcdExpanded would take the word way, that way only reads its
  // operands: the gcd comes from *a and *b themselves, with no copies.
  CasNode* g = GcdOnWordsInPlaceOrNull(*a, *b);
  if (g == nullptr) g = CasGcdExpanded(CasCopyTree(*a), CasCopyTree(*b));
  if (!IsOne(g)) {
    *a = CasDivideByGcd(*a, g);
    *b = CasDivideByGcd(*b, g);
  }
  return g;
}

CasNode* ProductRule(CasNode** p, CasNode** q) {
  std::vector<CasNode*> factors = Operands(*p);
  SetOperands(*p, {});
  CasFreeTree(*p);
  CasNode* gcd = CasNewOne();
  CasNode* cofactor = CasNewOne();
  for (CasNode* f : factors) {
    CasNode* g = CasGcdWithCofactors(&f, q);
    gcd = CasMakeProduct(gcd, g);
    cofactor = CasMakeProduct(cofactor, f);
  }
  *p = cofactor;
  return gcd;
}

// The way before the power rule took its base over: the base copied out of
// the power and once more for every unit of the exponent. Kept for the
// tests that compare the two.
CasNode* PowerRuleByCopies(CasNode** p, CasNode** q, int n) {
  CasNode* base = CasCopyTree((*p)->u.links.first);
  CasFreeTree(*p);
  CasNode* gcd = CasNewOne();
  CasNode* cofactor = CasNewOne();
  int used = 0;
  while (used < n) {
    CasNode* copy = CasCopyTree(base);
    CasNode* g = CasGcdWithCofactors(&copy, q);
    ++used;
    cofactor = CasMakeProduct(cofactor, copy);
    if (IsOne(g)) {
      CasFreeTree(g);
      break;
    }
    gcd = CasMakeProduct(gcd, g);
  }
  if (used < n)
    cofactor = CasMakeProduct(cofactor, CasMakePower(base, CasNewIntegerFromInt(n - used)));
  else
    CasFreeTree(base);
  *p = cofactor;
  return gcd;
}

// Whether the first unit's cofactor times the base to the n-1 comes out as
// the cofactor to the n, a new power over it with its constant flag brought
// up to date: the cofactor is the base itself, node for node, and the base
// a polynomial in a name with small integer coefficients that does not look
// negative, under exact arithmetic. No check of the power or of the product
// acts on such a sum (no string, logic value, error, list, matrix, relation,
// real or infinity in it; a name in it; nothing to turn), and the like
// factors merge into one power, the exponents added exactly.
bool MergesWithItsPower(const CasNode* cofactor, const CasNode* base) {
  if (!powerRuleTakesBase || base->opcode != kOpSum || !DenseExactArithmetic() || CasLooksNegative(base)) return false;
  const CasNode* name = nullptr;
  std::vector<long long> coefficients;
  return DenseRead(base, &name, coefficients) && SameNodes(cofactor, base);
}

// Whether the first unit's gcd with q can be read from the base in place,
// and the base to the n built from it where that gcd is 1. The unit, a copy
// of the base, would meet q in the expanded rule (the base is a sum; q is
// neither a product nor an integer power), which expands both: the base is
// a fixed point of the expansion, which gives it back as it is, so the rule
// only expands q and takes their gcd. Where it is 1 nothing is divided, the
// product of 1 and the unit is the unit with its constant flag brought up
// to date (a sum that does not look negative), and the merge takes it when
// that flag was already current.
long long WordContent(const std::vector<long long>& p);

bool FirstUnitReadsBaseInPlace(CasNode* base, const CasNode* q, int n, std::vector<long long>& coefficients) {
  if (!powerRuleReadsBaseInPlace || n < 2 || q->opcode == kOpProduct || HasIntegerExponent(q)) return false;
  if (CasIsExpansionFixedPoint(base) == 0) return false;
  const std::uint8_t flags = base->flags;
  CasUpdateConstFlag(base);
  const bool current = base->flags == flags;
  base->flags = flags;
  if (!current || !DenseExactArithmetic() || CasLooksNegative(base)) return false;
  const CasNode* name = nullptr;
  return DenseRead(base, &name, coefficients);
}

// Whether the gcd of the expanded base and an integer q is 1: the general
// way takes the gcd of q with the base's integer content, which for a fixed
// point of the expansion (an integer, or an optional leading integer before
// the names, in each term, no two terms alike) is the gcd of its dense
// coefficients; a content of 1 leaves 1 for every q but 0, which gives the
// base back.
bool CoprimeToInteger(const std::vector<long long>& coefficients, const CasNode* q) {
  return q->opcode == kOpInteger && !IsZeroInteger(q) && WordContent(coefficients) == 1;
}

CasNode* PowerRule(CasNode** p, CasNode** q) {
  const BigInt* e = GcdExponent(*p)->u.integer;
  if (BigCompareAbsUShort(e, 32767) == 1) return CasNewOne();
  const int n = PositiveExponent(*p);
  if (!powerRuleTakesBase) return PowerRuleByCopies(p, q, n);
  // The base is taken out of the power, not copied: the tree is the same.
  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  CasSplitBinary(*p, &base, &exponent);
  CasFreeTree(exponent);
  CasNode* gcd = CasNewOne();
  CasNode* cofactor = CasNewOne();
  int used = 0;
  std::vector<long long> coefficients;
  if (FirstUnitReadsBaseInPlace(base, *q, n, coefficients)) {
    // The expanded rule on a copy of the base, which its expansion leaves
    // as it is: the copy is made only where the rule keeps it.
    *q = GcdExpand(*q);
    CasNode* unit = nullptr;
    CasNode* g = nullptr;
    if ((*q)->opcode == kOpError) {
      unit = std::exchange(*q, CasNewOne());
      g = CasNewZero();
    } else {
      if (CoprimeToInteger(coefficients, *q)) g = CasNewOne();
      if (g == nullptr) g = GcdOnWordsInPlaceOrNull(base, *q);
      if (g == nullptr) g = CasGcdExpanded(CasCopyTree(base), CasCopyTree(*q));
      if (IsOne(g)) {
        CasFreeTree(g);
        CasFreeTree(cofactor);
        CasNode* power = CasNewPowerNode(base, CasNewIntegerFromInt(n));
        CasUpdateConstFlag(power);
        *p = power;
        return gcd;
      }
      unit = CasDivideByGcd(CasCopyTree(base), g);
      *q = CasDivideByGcd(*q, g);
    }
    ++used;
    cofactor = CasMakeProduct(cofactor, unit);
    gcd = CasMakeProduct(gcd, g);
  }
  while (used < n) {
    // The last unit takes the base itself: nothing more is built from it.
    CasNode* unit = used + 1 == n ? std::exchange(base, nullptr) : CasCopyTree(base);
    CasNode* g = CasGcdWithCofactors(&unit, q);
    ++used;
    cofactor = CasMakeProduct(cofactor, unit);
    if (IsOne(g)) {
      CasFreeTree(g);
      break;
    }
    gcd = CasMakeProduct(gcd, g);
  }
  if (used == 1 && n >= 2 && MergesWithItsPower(cofactor, base)) {
    // What the two products below make of it: the base to the n.
    CasFreeTree(base);
    CasNode* power = CasNewPowerNode(cofactor, CasNewIntegerFromInt(n));
    CasUpdateConstFlag(power);
    *p = power;
    return gcd;
  }
  if (used < n) cofactor = CasMakeProduct(cofactor, CasMakePower(base, CasNewIntegerFromInt(n - used)));
  *p = cofactor;
  return gcd;
}

CasNode* TwoPowersRule(CasNode** p, CasNode** q) {
  int m = PositiveExponent(*p);
  int n = PositiveExponent(*q);
  if (m > n) {
    std::swap(p, q);
    std::swap(m, n);
  }
  CasNode* a = CasCopyTree((*p)->u.links.first);
  CasNode* b = CasCopyTree((*q)->u.links.first);
  CasNode* bOriginal = CasCopyTree(b);
  CasFreeTree(*p);
  CasFreeTree(*q);
  CasNode* g = CasGcdWithCofactors(&a, &b);
  CasNode* aCofactor = CasMakePower(a, CasNewIntegerFromInt(m));
  if (IsOne(g)) {
    CasFreeTree(bOriginal);
    *p = aCofactor;
    *q = CasMakePower(b, CasNewIntegerFromInt(n));
    return g;
  }
  CasNode* bCofactor = CasMakePower(b, CasNewIntegerFromInt(m));
  CasNode* gcd = CasMakePower(g, CasNewIntegerFromInt(m));
  if (n > m) {
    CasNode* rest = CasMakePower(bOriginal, CasNewIntegerFromInt(n - m));
    CasNode* h = CasGcdWithCofactors(&aCofactor, &rest);
    gcd = CasMakeProduct(gcd, h);
    bCofactor = CasMakeProduct(bCofactor, rest);
  } else {
    CasFreeTree(bOriginal);
  }
  *p = aCofactor;
  *q = bCofactor;
  return gcd;
}

// The first atom of a's set that is also one of b's, or null.
CasNode* MainVariable(const CasNode* a, const CasNode* b) {
  CasNode* va = CasCollectVariables(a);
  CasNode* vb = CasCollectVariables(b);
  CasNode* found = nullptr;
  for (const CasNode* atom : Operands(va)) {
    if (CasHasOperandEqual(atom, vb)) {
      found = CasCopyTree(atom);
      break;
    }
  }
  CasFreeTree(va);
  CasFreeTree(vb);
  return found;
}

long long ListDegree(const CasNode* list) { return list->count == 0 ? 0 : CasCoefficientListDegree(list); }

CasNode* ConstantList(CasNode* c) {
  CasNode* list = CasCoefficientListOne();
  CasSetLeadingCoefficient(list, c);
  if (IsBigIntegerZero(TermCoefficient(list->u.links.first))) SetOperands(list, {});
  return list;
}

// The primitive part of the last remainder times the gcd of the contents.
CasNode* PrimitiveTimes(CasNode* last, CasNode* c) {
  CasFreeTree(CasPrimitivePart(last));
  return CasScaleCoefficients(last, c);
}

bool GcdIsFraction(const CasNode* x) { return x->opcode == kOpFraction; }

CasNode* FractionNumerator(const CasNode* f) { return CasCopyTree(f->u.links.first); }
CasNode* FractionDenominator(const CasNode* f) { return CasCopyTree(f->u.links.cells->operand); }

bool IsInfinityAnywhere(const CasNode* x) { return CasTreeHasOpcode(x, kOpInfinity) != 0; }

// ---- the gcd of two small integer polynomials in one name, on words ----
using WordPoly = std::vector<long long>;  // index = exponent, no trailing zeros

long long WordGcd(long long a, long long b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    const long long r = a % b;
    a = b;
    b = r;
  }
  return a;
}

long long WordContent(const std::vector<long long>& p) {
  long long c = 0;
  for (long long v : p) c = WordGcd(c, v);
  return c;
}

void WordDivideBy(WordPoly& p, long long c) {
  for (long long& v : p) v /= c;
}

bool WordSmall(long long v) { return v < kDenseValueLimit && v > -kDenseValueLimit; }

// a becomes the primitive part of its pseudo-remainder by b (both
// primitive, deg a >= deg b >= 1); false when a value would leave the
// word range (the caller then takes the general way).
bool WordPrimitiveRemainder(WordPoly& a, const WordPoly& b) {
  const long long lb = b.back();
  while (a.size() >= b.size()) {
    const long long la = a.back();
    const long long g = WordGcd(la, lb);
    const long long ma = lb / g;  // a := ma * a - mb * x^shift * b
    const long long mb = la / g;
    const std::size_t shift = a.size() - b.size();
    for (std::size_t k = 0; k < a.size(); ++k) {
      long long left = 0;
      long long right = 0;
      if (__builtin_mul_overflow(a[k], ma, &left)) return false;
      if (k >= shift && __builtin_mul_overflow(b[k - shift], mb, &right)) return false;
      if (__builtin_sub_overflow(left, right, &a[k]) || !WordSmall(a[k])) return false;
    }
    while (!a.empty() && a.back() == 0) a.pop_back();
    if (a.empty()) return true;
    WordDivideBy(a, WordContent(a));
  }
  return true;
}

// gcd(a, b) for two dense polynomials of degree >= 1: the gcd of the
// contents times the primitive gcd with a positive leading coefficient,
// which is the general way's answer (its remainder sequence or modular
// images settle at the same primitive polynomial, and its content is the
// gcd of the contents). False when a value leaves the word range.
bool WordPolyGcd(WordPoly a, WordPoly b, WordPoly& gcd) {
  const long long c = WordGcd(WordContent(a), WordContent(b));
  WordDivideBy(a, WordContent(a));
  WordDivideBy(b, WordContent(b));
  if (a.size() < b.size()) std::swap(a, b);
  while (b.size() >= 2) {
    if (!WordPrimitiveRemainder(a, b)) return false;
    std::swap(a, b);
  }
  // b is now 0 (a is the primitive gcd) or a non-zero constant (gcd 1).
  if (!b.empty()) a.assign(1, 1);
  const long long sign = a.back() < 0 ? -1 : 1;
  for (long long& v : a) {
    if (__builtin_mul_overflow(v, sign * c, &v) || !WordSmall(v)) return false;
  }
  gcd = std::move(a);
  return true;
}

// The gcd of two expanded polynomials in one free name with small integer
// coefficients (each of degree >= 1, every integer leaf a finished one), as
// the general way builds it: that way lists both in the name, takes their
// gcd as a list of integer leaves and converts that list back. Null (a and
// b untouched) for other trees or when the values grow past words.
bool WordGcdOfTrees(const CasNode* a, const CasNode* b, const CasNode** name, WordPoly& g) {
  if (!gcdOnWords || !DenseExactArithmetic()) return false;
  WordPoly pa;
  WordPoly pb;
  if (!DenseRead(a, name, pa) || !DenseRead(b, name, pb)) return false;
  if (!DenseLeavesFinished(a) || !DenseLeavesFinished(b) || !DenseNameIsFree(*name)) return false;
  return WordPolyGcd(std::move(pa), std::move(pb), g);
}

// A constant word gcd as the coefficient list's conversion leaves it: the
// integer 1 (the power x^0 that the coefficient 1 gives back) or the
// coefficient's own leaf. Null for a gcd of positive degree.
CasNode* WordGcdConstantOrNull(const WordPoly& g) {
  if (g.size() != 1) return nullptr;
  return g[0] == 1 ? CasNewOne() : DenseLeaf(g[0]);
}

std::vector<CasNode*> WordGcdTerms(const WordPoly& g) {
  std::vector<CasNode*> terms;
  for (std::size_t k = g.size(); k-- > 0;)
    if (g[k] != 0) terms.push_back(NewTerm(DenseLeaf(static_cast<long long>(k)), DenseLeaf(g[k])));
  return terms;
}

CasNode* GcdOnWordsOrNull(CasNode* a, CasNode* b) {
  const CasNode* name = nullptr;
  WordPoly g;
  if (!WordGcdOfTrees(a, b, &name, g)) return nullptr;
  if (CasNode* constant = WordGcdConstantOrNull(g)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return constant;
  }
  std::vector<CasNode*> terms = WordGcdTerms(g);
  CasNode* variable = CasCopyTree(name);
  CasFreeTree(a);
  CasFreeTree(b);
  return CasFromCoefficientList(NewOver(kOpList, terms), variable);
}

// CasGcdExpanded(copy of a, copy of b) where it would reach the word way
// (neither operand 0, a fraction or an integer: those are settled before
// it), read from a and b in place; null where it would not.
CasNode* GcdOnWordsInPlaceOrNull(const CasNode* a, const CasNode* b) {
  if (!gcdReadsInPlace) return nullptr;
  const auto settledEarlier = [](const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; };
  if (settledEarlier(a) || settledEarlier(b)) return nullptr;
  cas::RecursionGuard guard;
  const CasNode* name = nullptr;
  WordPoly g;
  if (!WordGcdOfTrees(a, b, &name, g)) return nullptr;
  if (CasNode* constant = WordGcdConstantOrNull(g)) return constant;
  std::vector<CasNode*> terms = WordGcdTerms(g);
  CasNode* variable = CasCopyTree(name);
  return CasFromCoefficientList(NewOver(kOpList, terms), variable);
}

}  // namespace

namespace cas::poly {

bool SameNodes(const CasNode* a, const CasNode* b) {
  if (a->opcode != b->opcode || a->flags != b->flags || a->count != b->count) return false;
  if (CasIsLeaf(a)) return CasTreesEqual(a, b);
  if (a->u.links.first == nullptr || b->u.links.first == nullptr) return a->u.links.first == b->u.links.first;
  if (!SameNodes(a->u.links.first, b->u.links.first)) return false;
  const CasOperandCell* x = a->u.links.cells;
  const CasOperandCell* y = b->u.links.cells;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (!SameNodes(x->operand, y->operand)) return false;
  return x == nullptr && y == nullptr;
}

}  // namespace cas::poly

CasNode* CasHoldNonPolynomialParts(CasNode* tree) {
  Need(tree != nullptr);
  return HoldWithRule(tree, true);
}

CasNode* CasHoldIntegerPowerBases(CasNode* tree) {
  Need(tree != nullptr);
  return HoldWithRule(tree, false);
}

CasNode* CasHoldNumbers(CasNode* tree) {
  Need(tree != nullptr);
  return HoldNumbersIn(tree);
}

CasNode* CasReleaseHoldsAndEval(CasNode* tree) { return CasReevaluateMarked(CasReleaseHolds(tree)); }

CasNode* CasGcd(CasNode* a, CasNode* b) {
  Need(a != nullptr && b != nullptr);
  if (IsInfinityAnywhere(a) || IsInfinityAnywhere(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewOne();
  }
  if (IsZeroInteger(a) || IsZeroInteger(b)) {
    CasNode* other = IsZeroInteger(a) ? b : a;
    CasFreeTree(IsZeroInteger(a) ? a : b);
    if (other->opcode == kOpInteger || other->opcode == kOpFraction) return other;
    CasFreeTree(other);
    return CasNewOne();
  }
  const auto plain = [](const CasNode* x) { return !GcdIsPower(x) || HasIntegerExponent(x); };
  const auto shaped = [](const CasNode* x) { return GcdIsPower(x) || x->opcode == kOpProduct; };
  if (plain(a) && plain(b) && (shaped(a) || shaped(b))) {
    CasNode* g = CasGcdWithCofactors(&a, &b);
    CasFreeTree(a);
    CasFreeTree(b);
    return g;
  }
  return CasGcdExpanded(CasExpand(a), CasExpand(b));
}

CasNode* CasGcdOfValues(CasNode* a, CasNode* b) {
  Need(a != nullptr && b != nullptr);
  const auto undefinedLike = [](const CasNode* x) {
    return CasIsUnsignedInfinity(x) || x->opcode == kOpError || x->opcode == kOpUndefined;
  };
  if (undefinedLike(a) || undefinedLike(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewNode(kOpUndefined, 0);
  }
  if (CasContainsNonReal(a) || CasContainsNonReal(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewOne();
  }
  const bool infA = IsInfinityAnywhere(a), infB = IsInfinityAnywhere(b);
  if (infA || infB) {
    CasFreeTree(a);
    CasFreeTree(b);
    return infA && infB ? CasNewPlusInfinity() : CasNewOne();
  }
  if (IsZeroInteger(a) || IsZeroInteger(b)) {
    CasNode* other = IsZeroInteger(a) ? b : a;
    CasFreeTree(IsZeroInteger(a) ? a : b);
    if (other->opcode == kOpInteger || other->opcode == kOpFraction) return other;
    CasFreeTree(other);
    return CasNewOne();
  }
  if ((!CasIsLeaf(a) || !CasIsLeaf(b)) && !CasTreeHasOpcode(a, kOpName) && !CasTreeHasOpcode(b, kOpName)) {
    // The ratio of two constants decides whether they have a common factor
    // beyond 1; the canonical quotient stands in for the full simplifier.
    CasNode* ratio =
        CasMakeQuotient(CasReleaseHoldsAndEval(CasCopyTree(a)), CasReleaseHoldsAndEval(CasCopyTree(b)));
    const bool rational = CasIsLeaf(ratio) || ratio->opcode == kOpFraction;
    CasFreeTree(ratio);
    if (!rational) {
      CasFreeTree(a);
      CasFreeTree(b);
      return CasNewOne();
    }
  }
  if (GcdIsPower(a) || a->opcode == kOpProduct || GcdIsPower(b) || b->opcode == kOpProduct) {
    CasNode* g = CasGcdWithCofactors(&a, &b);
    CasFreeTree(a);
    CasFreeTree(b);
    return g;
  }
  return CasGcdExpanded(CasExpand(a), CasExpand(b));
}

CasNode* CasGcdWithCofactors(CasNode** a, CasNode** b) {
  Need(a != nullptr && b != nullptr && *a != nullptr && *b != nullptr);
  cas::RecursionGuard guard;
  CasGcdExpansionScope shared;
  CasNode* x = *a;
  CasNode* y = *b;
  if (x->opcode == kOpProduct) return ProductRule(a, b);
  if (!GcdIsPower(x)) {
    if (y->opcode == kOpProduct) return ProductRule(b, a);
    if (HasIntegerExponent(y)) return PowerRule(b, a);
    return ExpandedRule(a, b);
  }
  if (HasIntegerExponent(x)) {
    if (y->opcode == kOpProduct) return ProductRule(b, a);
    if (GcdIsPower(y)) {
      Need(HasIntegerExponent(y));
      return TwoPowersRule(a, b);
    }
    return PowerRule(a, b);
  }
  return ExpandedRule(a, b);
}

CasNode* CasGcdExpanded(CasNode* a, CasNode* b) {
  Need(a != nullptr && b != nullptr);
  cas::RecursionGuard guard;
  if (IsZeroInteger(a)) {
    CasFreeTree(a);
    return b;
  }
  if (IsZeroInteger(b)) {
    CasFreeTree(b);
    return a;
  }
  if (GcdIsFraction(a) && GcdIsFraction(b)) {
    CasNode* na = FractionNumerator(a);
    CasNode* nb = FractionNumerator(b);
    BigInt* da = CasTakeBigInt(FractionDenominator(a));
    BigInt* db = CasTakeBigInt(FractionDenominator(b));
    CasFreeTree(a);
    CasFreeTree(b);
    BigInt* common = BigGcd(BigCopy(da), BigCopy(db));
    BigInt* lcm = BigMul(da, db);
    BigInt* remainder = nullptr;
    lcm = BigDivMod(lcm, common, &remainder);
    BigFree(remainder);
    return CasMakeQuotient(CasGcdExpanded(na, nb), CasNewIntegerLeafChecked(lcm));
  }
  if (GcdIsFraction(a) || GcdIsFraction(b)) {
    CasNode* f = GcdIsFraction(a) ? a : b;
    CasNode* q = GcdIsFraction(a) ? b : a;
    CasNode* numerator = FractionNumerator(f);
    CasNode* denominator = FractionDenominator(f);
    CasFreeTree(f);
    return CasMakeQuotient(CasGcdExpanded(numerator, q), denominator);
  }
  if (a->opcode == kOpInteger && b->opcode == kOpInteger)
    return CasNewIntegerLeafChecked(BigGcd(CasTakeBigInt(a), CasTakeBigInt(b)));
  if (a->opcode == kOpInteger) return CasGcdIntegerWithExpression(a, b);
  if (b->opcode == kOpInteger) return CasGcdIntegerWithExpression(b, a);
  if (CasNode* words = GcdOnWordsOrNull(a, b); words != nullptr) return words;
  CasNode* x = MainVariable(a, b);
  if (x == nullptr) {
    BigInt* ca = CasIntegerContent(a);
    return CasNewIntegerLeafChecked(BigGcd(ca, CasIntegerContent(b)));
  }
  CasNode* g = CasGcdExpandedIn(a, b, x);
  CasFreeTree(x);
  return g;
}

CasNode* CasGcdExpandedIn(CasNode* a, CasNode* b, const CasNode* x) {
  Need(a != nullptr && b != nullptr && x != nullptr);
  CasNode* la = CasBuildCoefficientList(a, x);
  CasNode* lb = CasBuildCoefficientList(b, x);
  CasNode* g = CasSubresultantGcd(la, lb);
  const bool negative = g->count > 0 && CasLeadsNegative(TermCoefficient(g->u.links.first));
  CasNode* tree = CasFromCoefficientList(g, CasCopyTree(x));
  return negative ? CasMultiplyExpand(tree, CasNewMinusOne()) : tree;
}

CasNode* CasSubresultantGcd(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  if (ListDegree(b) > ListDegree(a) || (a->count == 0 && b->count != 0)) std::swap(a, b);
  if (b->count == 0) {
    CasFreeTree(b);
    return a;
  }
  if (CasNode* words = SubresultantGcdOnWords(a, b); words != nullptr) {
    CasFreeTree(a);
    CasFreeTree(b);
    return words;
  }
  CasNode* ca = CasPrimitivePart(a);
  CasNode* cb = CasPrimitivePart(b);
  CasNode* c = CasGcd(ca, cb);
  const long long db = ListDegree(b);
  if (db >= 1) {
    // Integer coefficients: the gcd from modular images, whose size is the
    // gcd's own rather than that of the remainder sequence.
    if (CasNode* modular = CasModularGcd(a, b); modular != nullptr) {
      CasFreeTree(a);
      CasFreeTree(b);
      return CasScaleCoefficients(modular, c);
    }
  }
  if (db == 0) {
    CasFreeTree(a);
    CasFreeTree(b);
    return ConstantList(c);
  }
  if (db == 1) {
    CasNode* r = CasPseudoRemainder(CasCopyTree(a), CasCopyTree(b));
    const bool divides = r->count == 0;
    CasFreeTree(r);
    CasFreeTree(a);
    if (!divides) {
      CasFreeTree(b);
      return ConstantList(c);
    }
    return CasScaleCoefficients(b, c);
  }
  CasNode* last = nullptr;
  switch (SubresultantSequenceOnWords(a, b, &last)) {
    case WordSequenceEnd::AtB:
      CasFreeTree(a);
      return PrimitiveTimes(b, c);
    case WordSequenceEnd::Constant:
      CasFreeTree(a);
      CasFreeTree(b);
      return PrimitiveTimes(last, c);
    case WordSequenceEnd::Primitive:
      CasFreeTree(a);
      CasFreeTree(b);
      return CasScaleCoefficients(last, c);
    case WordSequenceEnd::Refused:
      break;
  }
  long long delta = ListDegree(a) - db;
  CasNode* g = CasNewOne();
  CasNode* h = CasNewOne();
  for (;;) {
    CasCheckBreak();
    CasNode* r = CasPseudoRemainder(CasCopyTree(a), CasCopyTree(b));
    if (r->count == 0) {
      CasFreeTree(r);
      break;
    }
    if (ListDegree(r) == 0) {
      CasFreeTree(r);
      CasFreeTree(b);
      b = CasCoefficientListOne();
      break;
    }
    CasNode* divisor =
        CasExpand(CasMakeProduct(CasMakePower(CasCopyTree(h), CasNewIntegerFromInt(static_cast<std::int32_t>(delta))),
                                 CasCopyTree(g)));
    r = CasDivideCoefficients(r, divisor);
    CasFreeTree(g);
    g = CasLeadingCoefficient(b);
    // h = g^delta / h^(delta - 1), exact in the coefficient ring: divided
    // as polynomials so that it stays one.
    if (delta > 0) {
      CasNode* top = CasExpand(CasMakePower(CasCopyTree(g), CasNewIntegerFromInt(static_cast<std::int32_t>(delta))));
      CasNode* bottom = CasExpand(CasMakePower(h, CasNewIntegerFromInt(static_cast<std::int32_t>(delta - 1))));
      h = IsOne(bottom) ? (CasFreeTree(bottom), top) : CasPolyDivide(top, bottom);
    }
    delta = ListDegree(b) - ListDegree(r);
    CasFreeTree(a);
    a = b;
    b = r;
  }
  CasFreeTree(a);
  CasFreeTree(g);
  CasFreeTree(h);
  return PrimitiveTimes(b, c);
}

CasNode* CasGcdIntegerWithExpression(CasNode* integer, CasNode* tree) {
  Need(integer != nullptr && integer->opcode == kOpInteger && tree != nullptr);
  BigInt* content = CasIntegerContent(GcdExpand(tree));
  return CasNewIntegerLeafChecked(BigGcd(CasTakeBigInt(integer), content));
}

CasNode* CasDivideByGcd(CasNode* p, const CasNode* g) {
  Need(p != nullptr && g != nullptr);
  // A polynomial over exact numbers divided by itself leaves 1: its
  // coefficient lists build without error, the leading coefficients divide
  // to 1 and the one elimination step cancels every coefficient.
  if (g->opcode != kOpInteger && g->opcode != kOpFraction && CasTreesEqual(p, g) && GcdIsPlainPolynomial(g)) {
    CasFreeTree(p);
    return CasNewOne();
  }
  return CasPolyDivide(p, CasCopyTree(g));
}

CasGcdExpansionScope::CasGcdExpansionScope(CasExpandMemo* memo) : previous_(openGcdScope), memo_(memo) {
  if (!gcdSharesExpansions || (memo == nullptr && openGcdScope != nullptr)) return;
  openGcdScope = this;
  opened_ = true;
}

CasGcdExpansionScope::~CasGcdExpansionScope() {
  if (opened_) openGcdScope = previous_;
}

void CasSetGcdSharedExpansions(bool on) { gcdSharesExpansions = on; }

void CasSetGcdOnWords(bool on) { gcdOnWords = on; }

void CasSetGcdReadsInPlace(bool on) { gcdReadsInPlace = on; }

void CasSetGcdPowerRuleTakesBase(bool on) { powerRuleTakesBase = on; }
void CasSetGcdPowerRuleReadsBaseInPlace(bool on) { powerRuleReadsBaseInPlace = on; }

CasExpandMemo* CasGcdExpansionMemo() {
  CasGcdExpansionScope* scope = openGcdScope;
  if (scope == nullptr) return nullptr;
  if (scope->memo_ == nullptr) {
    scope->memo_ = &scope->own_.emplace();
  }
  return scope->memo_;
}

CasNode* CasCancelCommonFactor(CasNode** a, CasNode** b) {
  Need(a != nullptr && b != nullptr && *a != nullptr && *b != nullptr);
  *a = CasHoldNonPolynomialParts(*a);
  *b = CasHoldNonPolynomialParts(*b);
  CasNode* g = CasGcdWithCofactors(a, b);
  *a = CasReleaseHoldsAndEval(*a);
  *b = CasReleaseHoldsAndEval(*b);
  return CasReleaseHoldsAndEval(g);
}

void CasCancelCommonFactorPair(CasNode** numerator, CasNode** denominator) {
  Need(numerator != nullptr && denominator != nullptr && *numerator != nullptr && *denominator != nullptr);
  if ((*numerator)->opcode == kOpError || (*denominator)->opcode == kOpError) {
    CasNode* error = (*numerator)->opcode == kOpError ? *numerator : *denominator;
    CasFreeTree(error == *numerator ? *denominator : *numerator);
    *numerator = error;
    *denominator = CasNewOne();
    return;
  }
  CasFreeTree(CasCancelCommonFactor(numerator, denominator));
}
