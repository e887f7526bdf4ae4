// The power rules: constant bases through the exponential recurrence,
// bases that depend on the variable through normalisation to a lowest
// exponent of 0 and the recurrence for powers of a series.

#include <cstdint>
#include <vector>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

using namespace cas::series;

namespace {

bool PowerIsIntegerZero(const CasNode* node) { return node->opcode == kOpInteger && CasIsZero(node) != 0; }

// base^exponent (both taken over), the constant term of a power's series.
// A non-real power of e, or of a positive constant, is written as cos and
// sin of its parts: evaluated as it stands, e^(i ln 2) (or 2^i) would
// become a decimal, and the exact coefficients after it would be lost
// (sin(x) at ln(2) answered in decimals).
CasNode* ExactPowerValue(CasNode* base, CasNode* exponent) {
  const bool approximate = CasIsApproxArith() != 0 || CasDecimalCommand() != 0;
  const bool nonReal = !approximate && (CasTreeHasOpcode(exponent, kOpComplex) != 0 ||
                                        CasTreeHasOpcode(exponent, kOpImagUnit) != 0);
  const bool ofE = base->opcode == kOpE;
  if (!nonReal || (!ofE && (CasTreeHasOpcode(base, kOpName) != 0 ||
                            CasCompareWithZero(base) != kCasSignPositive)))
    return CasMakePower(base, exponent);
  // In Real mode the cos and sin form of a non-real value is refused; the
  // power stands then, as an inner step that later cancels to a real one.
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* exponentOfE = ofE ? CasCopyTree(exponent)
                               : CasMakeProduct(CasCopyTree(exponent), CasMakeUnary(kOpLn, CasCopyTree(base)));
    value = CasEvaluate(CasExpToTrig(CasNewBinaryRaw(kOpPower, CasNewE(), exponentOfE)));
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code == kCasOk && value != nullptr) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    return value;
  }
  return CasMakePower(base, exponent);
}

// A list of one term (exponent, coefficient), both taken over.
CasNode* PowerSingleTerm(CasNode* exponent, CasNode* coefficient) {
  CasNode* list = NewEmptyList();
  CasSeriesSetTerm(list, exponent, coefficient);
  return list;
}

thread_local bool powerRecurrenceOnWords = true;

// ---- the recurrence on machine words ----
// With every coefficient of A and alpha exact rationals, each B_i is the
// rational the tree steps reach, whatever the order of the exact steps; it
// is worked out on words and only the results are built. Parts are kept
// within 62 bits (any step past that goes back to the tree steps) and the
// results within 31 bits, far below where exact arithmetic overflows.

struct RecurrenceFraction {
  std::int64_t n = 0;
  std::int64_t d = 1;  // > 0, lowest terms
};

constexpr std::int64_t kRecurrenceWordLimit = std::int64_t{1} << 62;

__int128 RecurrenceGcd(__int128 a, __int128 b) {
  if (a < 0) a = -a;
  // Nearly always both fit a word, whose division is far cheaper.
  if (a <= INT64_MAX && b <= INT64_MAX) {
    std::uint64_t x = static_cast<std::uint64_t>(a);
    std::uint64_t y = static_cast<std::uint64_t>(b);
    while (y != 0) {
      const std::uint64_t r = x % y;
      x = y;
      y = r;
    }
    return x;
  }
  while (b != 0) {
    const __int128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

bool RecurrenceReduced(__int128 n, __int128 d, RecurrenceFraction* out) {
  if (d == 0) return false;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const __int128 g = n == 0 ? d : RecurrenceGcd(n, d);
  n /= g;
  d /= g;
  if (n >= kRecurrenceWordLimit || n <= -kRecurrenceWordLimit || d >= kRecurrenceWordLimit) return false;
  *out = {static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)};
  return true;
}

bool RecurrenceMul(RecurrenceFraction a, RecurrenceFraction b, RecurrenceFraction* out) {
  return RecurrenceReduced(static_cast<__int128>(a.n) * b.n, static_cast<__int128>(a.d) * b.d, out);
}

bool RecurrenceAdd(RecurrenceFraction a, RecurrenceFraction b, RecurrenceFraction* out) {
  return RecurrenceReduced(static_cast<__int128>(a.n) * b.d + static_cast<__int128>(b.n) * a.d,
                           static_cast<__int128>(a.d) * b.d, out);
}

// An integer leaf of at most 7 bytes.
bool RecurrenceIntegerOf(const CasNode* leaf, std::int64_t* value) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr) return false;
  const BigInt* big = leaf->u.integer;
  if (BigIsSpecial(big) || BigLength(big) > 7) return false;
  const std::uint8_t* m = BigMagnitude(big);
  std::int64_t magnitude = 0;
  for (int k = BigLength(big) - 1; k >= 0; --k) magnitude = magnitude << 8 | m[k];
  *value = BigIsNegative(big) ? -magnitude : magnitude;
  return true;
}

// An integer or fraction leaf as a word fraction (reduced again, so that
// nothing depends on how the leaf was made).
bool RecurrenceFractionOf(const CasNode* node, RecurrenceFraction* out) {
  std::int64_t n = 0;
  std::int64_t d = 1;
  if (node->opcode == kOpFraction) {
    if (node->count != 2 || node->u.links.cells == nullptr || !RecurrenceIntegerOf(node->u.links.first, &n) ||
        !RecurrenceIntegerOf(node->u.links.cells->operand, &d))
      return false;
  } else if (!RecurrenceIntegerOf(node, &n)) {
    return false;
  }
  return RecurrenceReduced(n, d, out);
}

bool RecurrenceLeafFits(const RecurrenceFraction& f) {
  constexpr std::int64_t kLeafLimit = 2147483647;
  return f.n <= kLeafLimit && f.n >= -kLeafLimit && f.d <= kLeafLimit;
}

CasNode* RecurrenceLeaf(RecurrenceFraction f) {
  return CasMakeFraction(BigFromInt32(static_cast<std::int32_t>(f.n)), BigFromInt32(static_cast<std::int32_t>(f.d)));
}

// PowerRecurrence on words; null (nothing built) when some coefficient,
// alpha or a0^alpha is no small exact rational, outside exact arithmetic,
// or when a part outgrows its bound.
CasNode* PowerRecurrenceOnWords(const CasNode* a, const CasNode* alpha, int n) {
  if (CasIsApproxArith() != 0 || CasDecimalCommand() != 0 || CasGetDecimalMode() != 0 || n < 0) return nullptr;
  if (a == nullptr || a->opcode != kOpList || a->count == 0) return nullptr;
  RecurrenceFraction al;
  if (!RecurrenceFractionOf(alpha, &al)) return nullptr;
  std::vector<RecurrenceFraction> as(static_cast<std::size_t>(n) + 1);
  std::vector<bool> aHas(static_cast<std::size_t>(n) + 1, false);
  bool a0Seen = false;
  for (const CasOperandCell* cell = nullptr;;) {
    const CasNode* term = cell == nullptr ? a->u.links.first : cell->operand;
    int e = 0;
    if (!SmallIntValue(term->u.links.first, &e)) return nullptr;
    RecurrenceFraction c;
    if (!RecurrenceFractionOf(term->u.links.cells->operand, &c)) return nullptr;
    if (e >= 0 && e <= n) {
      as[static_cast<std::size_t>(e)] = c;
      aHas[static_cast<std::size_t>(e)] = c.n != 0;
    }
    if (e == 0) a0Seen = c.n != 0;
    cell = cell == nullptr ? a->u.links.cells : cell->next;
    if (cell == nullptr) break;
  }
  if (!a0Seen) return nullptr;
  // b0 as the tree steps make it; it must be an exact rational too.
  CasNode* b0 = CasMakePower(CasSeriesCoefficientAt(a, 0), CasCopyTree(alpha));
  std::vector<RecurrenceFraction> bs(static_cast<std::size_t>(n) + 1);
  std::vector<bool> bHas(static_cast<std::size_t>(n) + 1, false);
  bool fits = RecurrenceFractionOf(b0, &bs[0]);
  bHas[0] = true;
  const auto term = [](std::int64_t j, RecurrenceFraction x, RecurrenceFraction y, RecurrenceFraction* sum) {
    RecurrenceFraction product;
    return RecurrenceMul({j, 1}, x, &product) && RecurrenceMul(product, y, &product) &&
           RecurrenceAdd(*sum, product, sum);
  };
  for (int i = 1; i <= n && fits; ++i) {
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    RecurrenceFraction c;
    for (int j = 1; j <= i && fits; ++j)
      if (aHas[at(j)] && bHas[at(i - j)]) fits = term(j, as[at(j)], bs[at(i - j)], &c);
    RecurrenceFraction d;
    for (int j = 1; j < i && fits; ++j)
      if (bHas[at(j)] && aHas[at(i - j)]) fits = term(j, bs[at(j)], as[at(i - j)], &d);
    RecurrenceFraction g;
    fits = fits && RecurrenceMul(al, c, &g) && RecurrenceAdd(g, {-d.n, d.d}, &g);
    if (!fits || g.n == 0) continue;
    RecurrenceFraction divisor;
    fits = RecurrenceMul({i, 1}, as[0], &divisor) && RecurrenceMul(g, {divisor.d, divisor.n}, &bs[at(i)]);
    bHas[at(i)] = true;
  }
  for (int i = 1; i <= n && fits; ++i)
    if (bHas[static_cast<std::size_t>(i)]) fits = RecurrenceLeafFits(bs[static_cast<std::size_t>(i)]);
  if (!fits) {
    CasFreeTree(b0);
    return nullptr;
  }
  CasNode* b = NewEmptyList();
  CasSeriesSetTerm(b, CasNewZero(), b0);
  for (int i = 1; i <= n; ++i)
    if (bHas[static_cast<std::size_t>(i)]) CasSeriesSetTerm(b, Int(i), RecurrenceLeaf(bs[static_cast<std::size_t>(i)]));
  return b;
}

// Whole exponents up to this are multiplied out when the constant term is
// no number.
constexpr int kRepeatedProductLimit = 16;

// B = A^k by k - 1 products cut at exponent n.
CasNode* PowerByProducts(const CasNode* a, int k, int n) {
  CasNode* b = ExpandTermCoefficients(CasSeriesMultiplyUpToBorrowing(CasCopyTree(a), a, n));
  for (int i = 2; i < k; ++i) {
    CasPollBreak();
    b = ExpandTermCoefficients(CasSeriesMultiplyUpToBorrowing(b, a, n));
  }
  return b;
}

// B = A^alpha for a list A whose lowest exponent is 0, up to exponent n.
CasNode* PowerRecurrence(const CasNode* a, const CasNode* alpha, int n) {
  if (powerRecurrenceOnWords)
    if (CasNode* b = PowerRecurrenceOnWords(a, alpha, n)) return b;
  CasNode* a0 = CasSeriesCoefficientAt(a, 0);
  // The recurrence divides by a0 at every step. When a0 is no number (cos 1
  // at the point 1) those quotients of sums never cancel and the
  // coefficients grow until the pool is full; a small whole power is then
  // the plain product, whose coefficients stay polynomials in a0's values.
  int k = 0;
  if (CasIsNumber(a0) == 0 && SmallIntValue(alpha, &k) && k >= 2 && k <= kRepeatedProductLimit) {
    CasFreeTree(a0);
    return PowerByProducts(a, k, n);
  }
  const bool unitA0 = cas::canon::IsIntegerOne(a0);
  CasNode* b = NewEmptyList();
  CasSeriesSetTerm(b, CasNewZero(), ExactPowerValue(CasCopyTree(a0), CasCopyTree(alpha)));
  CasSeriesWeights weightsOfA;
  CasSeriesWeights weightsOfB;
  for (int i = 1; i <= n; ++i) {
    CasNode* c = CasTidyCoefficient(CasSeriesConvolve(b, a, i, &weightsOfA));
    CasNode* d = CasTidyCoefficient(CasSeriesConvolveInner(a, b, i, &weightsOfB));
    CasNode* g = CasTidyCoefficient(CasMakeDifference(CasMakeProduct(CasCopyTree(alpha), c), d));
    if (PowerIsIntegerZero(g)) {
      CasFreeTree(g);
      continue;
    }
    CasNode* exponent = Int(i);
    CasNode* quotient = nullptr;
    if (i == 1) {
      quotient = CasMakeQuotient(g, CasCopyTree(a0));
    } else if (unitA0) {
      // i·a0 is the integer i itself, which the exponent already holds.
      quotient = CasMakeQuotientByCopyOf(g, exponent);
    } else {
      quotient = CasMakeQuotient(g, CasMakeProduct(Int(i), CasCopyTree(a0)));
    }
    CasSeriesSetTerm(b, exponent, CasShortenRecurrenceCoefficient(quotient));
  }
  weightsOfA.Free();
  weightsOfB.Free();
  CasFreeTree(a0);
  return b;
}

// ---- e^g on machine words ----
// The same for e raised to a series g without a constant term whose
// coefficients are exact rationals or complex numbers with rational parts
// (the e^(±i·x) of sin, cos and tan): every coefficient is such a number,
// the one the tree steps reach.

struct RecurrenceGaussian {
  RecurrenceFraction re;
  RecurrenceFraction im;
};

bool RecurrenceGaussianOf(const CasNode* node, RecurrenceGaussian* out) {
  if (node->opcode != kOpComplex) return RecurrenceFractionOf(node, &out->re) && (out->im = {}, true);
  return node->count == 2 && node->u.links.cells != nullptr && RecurrenceFractionOf(node->u.links.first, &out->re) &&
         RecurrenceFractionOf(node->u.links.cells->operand, &out->im);
}

// sum += j·x·y
bool RecurrenceGaussianTerm(std::int64_t j, const RecurrenceGaussian& x, const RecurrenceGaussian& y,
                            RecurrenceGaussian* sum) {
  RecurrenceFraction rr;
  RecurrenceFraction ii;
  RecurrenceFraction ri;
  RecurrenceFraction ir;
  if (!RecurrenceMul(x.re, y.re, &rr) || !RecurrenceMul(x.im, y.im, &ii) || !RecurrenceMul(x.re, y.im, &ri) ||
      !RecurrenceMul(x.im, y.re, &ir))
    return false;
  RecurrenceFraction re;
  RecurrenceFraction im;
  return RecurrenceAdd(rr, {-ii.n, ii.d}, &re) && RecurrenceAdd(ri, ir, &im) && RecurrenceMul({j, 1}, re, &re) &&
         RecurrenceMul({j, 1}, im, &im) && RecurrenceAdd(sum->re, re, &sum->re) && RecurrenceAdd(sum->im, im, &sum->im);
}

// As the complex arithmetic assembles it: a zero imaginary part leaves the
// real part.
CasNode* RecurrenceGaussianLeaf(const RecurrenceGaussian& z) {
  CasNode* re = RecurrenceLeaf(z.re);
  if (z.im.n == 0) return re;
  return CasNewBinaryConst(kOpComplex, re, RecurrenceLeaf(z.im));
}

// The list B = e^g up to exponent n for a list g (lowest exponent above 0,
// integer exponents); null, nothing built, as for PowerRecurrenceOnWords.
CasNode* ExpRecurrenceOnWords(const CasNode* g, int n) {
  if (CasIsApproxArith() != 0 || CasDecimalCommand() != 0 || CasGetDecimalMode() != 0 || n < 0) return nullptr;
  if (g == nullptr || g->opcode != kOpList || g->count == 0) return nullptr;
  std::vector<RecurrenceGaussian> gs(static_cast<std::size_t>(n) + 1);
  std::vector<bool> gHas(static_cast<std::size_t>(n) + 1, false);
  for (const CasOperandCell* cell = nullptr;;) {
    const CasNode* term = cell == nullptr ? g->u.links.first : cell->operand;
    int e = 0;
    if (!SmallIntValue(term->u.links.first, &e) || e <= 0) return nullptr;
    RecurrenceGaussian c;
    if (!RecurrenceGaussianOf(term->u.links.cells->operand, &c)) return nullptr;
    if (e <= n) {
      gs[static_cast<std::size_t>(e)] = c;
      gHas[static_cast<std::size_t>(e)] = true;
    }
    cell = cell == nullptr ? g->u.links.cells : cell->next;
    if (cell == nullptr) break;
  }
  std::vector<RecurrenceGaussian> bs(static_cast<std::size_t>(n) + 1);
  std::vector<bool> bHas(static_cast<std::size_t>(n) + 1, false);
  bs[0].re = {1, 1};
  bHas[0] = true;
  bool fits = true;
  for (int f = 1; f <= n && fits; ++f) {
    RecurrenceGaussian h;
    for (int j = 1; j <= f && fits; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      const auto rest = static_cast<std::size_t>(f - j);
      if (gHas[jj] && bHas[rest]) fits = RecurrenceGaussianTerm(j, gs[jj], bs[rest], &h);
    }
    if (!fits || (h.re.n == 0 && h.im.n == 0)) continue;
    RecurrenceGaussian& b = bs[static_cast<std::size_t>(f)];
    fits = RecurrenceMul(h.re, {1, f}, &b.re) && RecurrenceMul(h.im, {1, f}, &b.im) && RecurrenceLeafFits(b.re) &&
           RecurrenceLeafFits(b.im);
    bHas[static_cast<std::size_t>(f)] = true;
  }
  if (!fits) return nullptr;
  CasNode* b = PowerSingleTerm(CasNewZero(), CasNewOne());
  for (int f = 1; f <= n; ++f)
    if (bHas[static_cast<std::size_t>(f)]) CasSeriesSetTerm(b, Int(f), RecurrenceGaussianLeaf(bs[static_cast<std::size_t>(f)]));
  return b;
}

// Every exponent raised by s, every coefficient multiplied by sigma.
void RaiseAndScale(CasNode* list, const CasNode* s, const CasNode* sigma) {
  for (CasNode* term : Operands(list)) {
    term->u.links.first = CasMakeSum(term->u.links.first, CasCopyTree(s));
    if (CasIsOne(sigma) == 0) {
      CasNode** coefficient = &term->u.links.cells->operand;
      *coefficient = CasMakeProduct(CasCopyTree(sigma), *coefficient);
    }
  }
}

// From below, where x - a < 0, the base's lowest term c (x - a)^e0 is
// c (-1)^e0 |x - a|^e0, so its principal power is
// (c (-1)^e0)^alpha |x - a|^(e0 alpha) = (c (-1)^e0)^alpha / (-1)^s (x - a)^s
// with s = e0 alpha. The power of c alone, c^alpha, differs from that by
// the factor returned here (1 from above, or for a whole alpha). It depends
// on c: splitting (c (-1)^e0)^alpha into c^alpha ((-1)^e0)^alpha holds only
// while c > 0, and 1/sqrt(1 - x) at 1 from below came out negative.
CasNode* SignFactor(const CasNode* node, const CasNode* c, const CasNode* e0, const CasNode* alpha,
                    const CasNode* s) {
  const CasNode* side = SideOf(node);
  if (side == nullptr || CasIsMinusOne(side) == 0 || side->opcode != kOpInteger || alpha->opcode != kOpFraction)
    return CasNewOne();
  const bool principal = PrincipalPowersFromBelow::Open();
  auto signTo = [principal](const CasNode* exponent) {
    return principal ? PrincipalPowerOfMinusOne(exponent) : CasMakePower(CasNewMinusOne(), CasCopyTree(exponent));
  };
  CasNode* signedBase = CasMakeProduct(CasCopyTree(c), signTo(e0));
  CasNode* corrected = CasMakePower(signedBase, CasCopyTree(alpha));
  CasNode* plain = CasMakeProduct(CasMakePower(CasCopyTree(c), CasCopyTree(alpha)), signTo(s));
  return CasMakeQuotient(corrected, plain);
}

// Restores the power as the node's expression.
CasNode* PowerFinish(CasNode* node, CasNode* power) {
  if (!IsFailed(node)) SetExpression(node, power);
  else CasFreeTree(power);
  return node;
}

CasNode* Normalise(CasNode* node, int order, const CasNode* e0, const CasNode* alpha, const CasNode* s,
                   std::uint8_t* flag) {
  const int floorS = FloorOf(s);
  CasNode* orderMinusS = CasMakeDifference(Int(order), CasCopyTree(s));
  const int reduced = FloorOf(orderMinusS);
  CasFreeTree(orderMinusS);
  const bool integerShift = e0->opcode == kOpInteger;
  // From below with principal powers the quotient is read off the base's
  // own series too: the simplifier would combine its powers by Real mode's
  // real roots ((-x)^(5/3) x^(-11/3) as -x^(-2)), not as the terms mean them.
  const CasNode* side = SideOf(node);
  const bool principalShift = !integerShift && PrincipalPowersFromBelow::Open() && side != nullptr &&
                              side->opcode == kOpInteger && CasIsMinusOne(side) != 0;
  if (integerShift || principalShift) {
    // The series of base / (x - a)^e0 is the base's own series with every
    // exponent lowered by e0: expanding the base further is enough, and
    // much cheaper than expanding the quotient.
    ResetSeries(node);
    node = ExpandNonEmpty(node, reduced + (integerShift ? SmallIntOf(e0) : FloorOf(e0) + 1), flag);
    if (!IsFailed(node)) {
      CasShiftExponents(TermsOf(node), e0);
      const CasNode* bound = BoundOf(node);
      if (CasIsRealNumber(bound) != 0) SetBound(node, CasMakeDifference(CasCopyTree(bound), CasCopyTree(e0)));
    }
  } else {
    CasNode* shift = CasMakeDifference(CasCopyTree(VariableOf(node)), CasCopyTree(PointOf(node)));
    CasNode* factor = CasMakePower(shift, CasMakeProduct(CasNewMinusOne(), CasCopyTree(e0)));
    SetExpression(node, CasExpand(CasMakeProduct(TakeOperandAt(node, kExpression), factor)));
    ResetSeries(node);
    node = ExpandNonEmpty(node, reduced, flag);
  }
  if (IsFailed(node) || TermsOf(node)->count == 0) return IsFailed(node) ? node : FailSeries(node);
  CasNode* list = TermsOf(node);
  if (list->count == 1) {
    CasNode* exponent = nullptr;
    CasNode* coefficient = nullptr;
    CasSeriesFirstTerm(list, &exponent, &coefficient);
    CasNode* sigma = SignFactor(node, coefficient, e0, alpha, s);
    CasNode* power = CasMakePower(CasCopyTree(coefficient), CasCopyTree(alpha));
    CasNode* raised = CasMakeSum(CasCopyTree(exponent), CasCopyTree(s));
    SetTerms(node, PowerSingleTerm(raised, CasMakeProduct(sigma, power)));
    const CasNode* bound = BoundOf(node);
    if (CasIsRealNumber(bound) != 0) SetBound(node, CasMakeSum(CasCopyTree(bound), Int(floorS)));
    return node;
  }
  if (CasSeriesHasFractionalExponent(list) != 0 || LowestExponent(list)->opcode != kOpInteger ||
      CasIsZero(LowestExponent(list)) == 0) {
    // The recurrence runs over integer exponents from 0 only.
    return FailSeries(node);
  }
  CasNode* a0 = CasSeriesCoefficientAt(list, 0);
  CasNode* sigma = SignFactor(node, a0, e0, alpha, s);
  CasFreeTree(a0);
  CasNode* result = PowerRecurrence(list, alpha, order - floorS);
  RaiseAndScale(result, s, sigma);
  CasFreeTree(sigma);
  SetTerms(node, result);
  SetBoundInt(node, order + 1);
  return node;
}

}  // namespace

CasNode* CasSeriesPower(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  const CasNode* power = ExpressionOf(node);
  Need(power->opcode == kOpPower && power->count == 2);
  const CasNode* variable = VariableOf(node);
  const CasNode* base = power->u.links.first;
  const CasNode* alpha = CasSecondOperand(power);
  if (CasTreeContains(variable, base) == 0) return CasSeriesConstPower(node, order, flag);
  if (CasTreeContains(variable, alpha) != 0) {
    // b^a as e^(a ln b), built raw so that the simplifier does not fold it
    // back into the power it came from.
    CasNode* logarithm = CasMakeProduct(CasCopyTree(alpha), CasMakeUnary(kOpLn, CasCopyTree(base)));
    SetExpression(node, CasNewBinaryRaw(kOpPower, CasNewE(), logarithm));
    return CasSeriesConstPower(node, order, flag);
  }
  return CasSeriesVarPower(node, order, flag);
}

CasNode* CasSeriesVarPower(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  CasNode* power = TakeOperandAt(node, kExpression);
  Need(power->opcode == kOpPower && power->count == 2);
  const CasNode* alpha = CasSecondOperand(power);
  ReplaceOperandAt(node, kExpression, CasCopyTree(power->u.links.first));
  node = ExpandAt(node, order, flag);
  if (IsFailed(node)) return PowerFinish(node, power);
  if (TermsOf(node)->count == 0 && alpha->opcode == kOpInteger && CasNumberIsNegative(alpha) == 0)
    return PowerFinish(node, power);
  if (CasSeriesHasFractionalExponent(TermsOf(node)) == 0 && CasIsRealNumber(alpha) != 0) {
    for (int raise = 1; raise <= 8 && !IsFailed(node) && TermsOf(node)->count == 0; ++raise) {
      ResetSeries(node);
      node = ExpandAt(node, order + raise, flag);
    }
  }
  if (IsFailed(node)) return PowerFinish(node, power);
  CasNode* list = TermsOf(node);
  if (list->count == 0) return PowerFinish(FailSeries(node), power);
  CasNode* e0 = CasCopyTree(LowestExponent(list));
  const bool single = list->count == 1;
  if (CasIsZero(e0) != 0) {
    if (single) {
      CasNode* c0 = CasSeriesLeadingCoefficient(list);
      SetTerms(node, PowerSingleTerm(CasNewZero(), ExactPowerValue(c0, CasCopyTree(alpha))));
      SetBoundInt(node, order + 1);
    } else if (CasSeriesHasFractionalExponent(list) != 0) {
      // The recurrence runs over integer exponents only.
      node = FailSeries(node);
    } else {
      CasNode* result = PowerRecurrence(list, alpha, order);
      SetTerms(node, result);
      SetBoundInt(node, order + 1);
    }
    CasFreeTree(e0);
    return PowerFinish(node, power);
  }
  CasNode* s = CasMakeProduct(CasCopyTree(e0), CasCopyTree(alpha));
  if (IsRational(s)) {
    node = Normalise(node, order, e0, alpha, s, flag);
  } else {
    // No rational exponent to normalise to: neither a single term nor a
    // recurrence from a non-zero lowest exponent gives a true series.
    node = FailSeries(node);
  }
  CasFreeTree(s);
  CasFreeTree(e0);
  return PowerFinish(node, power);
}

CasNode* CasSeriesConstPower(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  CasNode* power = TakeOperandAt(node, kExpression);
  Need(power->opcode == kOpPower && power->count == 2);
  const CasNode* a = power->u.links.first;
  CasNode* lnA = CasMakeUnary(kOpLn, CasCopyTree(a));
  ReplaceOperandAt(node, kExpression, CasCopyTree(CasSecondOperand(power)));
  node = ExpandAt(node, order, flag);
  if (IsFailed(node)) {
    CasFreeTree(lnA);
    return PowerFinish(node, power);
  }
  CasNode* g = TermsOf(node);
  if (g->count == 0) {
    SetTerms(node, PowerSingleTerm(CasNewZero(), CasNewOne()));
    SetBoundExact(node);
    CasFreeTree(lnA);
    return PowerFinish(node, power);
  }
  const CasNode* e0 = LowestExponent(g);
  if (CasNumberIsNegative(e0) != 0 || CasSeriesHasFractionalExponent(g) != 0 || e0->opcode != kOpInteger) {
    // An essential singularity, or fractional powers that the integer
    // recurrence below would silently drop.
    CasFreeTree(lnA);
    return PowerFinish(FailSeries(node), power);
  }
  const bool atZero = CasIsZero(e0) != 0;
  CasNode* g0 = atZero ? CasSeriesCoefficientAt(g, 0) : nullptr;
  if (g->count == 1 && atZero) {
    SetTerms(node, PowerSingleTerm(CasNewZero(), ExactPowerValue(CasCopyTree(a), g0)));
    SetBoundExact(node);
    CasFreeTree(lnA);
    return PowerFinish(node, power);
  }
  if (!atZero && powerRecurrenceOnWords && a->opcode == kOpE && CasIsOne(lnA) != 0) {
    if (CasNode* onWords = ExpRecurrenceOnWords(g, order)) {
      CasFreeTree(lnA);
      SetTerms(node, onWords);
      SetBoundInt(node, order + 1);
      return PowerFinish(node, power);
    }
  }
  CasNode* b = PowerSingleTerm(CasNewZero(), atZero ? ExactPowerValue(CasCopyTree(a), g0) : CasNewOne());
  CasSeriesWeights weights;
  for (int f = 1; f <= order; ++f) {
    CasNode* h = CasSeriesConvolve(b, g, f, &weights);
    if (PowerIsIntegerZero(h)) {
      CasFreeTree(h);
      continue;
    }
    if (CasIsOne(lnA) == 0) h = CasMakeProduct(h, CasCopyTree(lnA));
    // The exponent f is also the divisor: one integer serves both.
    CasNode* exponent = Int(f);
    if (f > 1) h = CasMakeQuotientByCopyOf(h, exponent);
    CasSeriesSetTerm(b, exponent, CasShortenRecurrenceCoefficient(h));
  }
  weights.Free();
  CasFreeTree(lnA);
  SetTerms(node, b);
  SetBoundInt(node, order + 1);
  return PowerFinish(node, power);
}

void CasSetSeriesPowerOnWords(bool on) { powerRecurrenceOnWords = on; }
