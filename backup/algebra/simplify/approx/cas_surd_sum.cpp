#include "backup/algebra/simplify/approx/cas_surd_sum.h"

#include <algorithm>
#include <vector>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

namespace {

// An exact rational a/b with b > 0; the blocks are owned.
struct Rational {
  BigInt* top = nullptr;
  BigInt* bottom = nullptr;
  Rational() = default;
  Rational(const Rational&) = delete;
  Rational& operator=(const Rational&) = delete;
  ~Rational() {
    if (top != nullptr) BigFree(top);
    if (bottom != nullptr) BigFree(bottom);
  }
  void Set(BigInt* a, BigInt* b) {
    if (top != nullptr) BigFree(top);
    if (bottom != nullptr) BigFree(bottom);
    top = a;
    bottom = b;
  }
  // this += a/b (taken over).
  void Add(BigInt* a, BigInt* b) {
    if (top == nullptr) {
      Set(a, b);
      return;
    }
    BigInt* n = nullptr;
    BigInt* d = nullptr;
    CasRatAdd(top, bottom, a, b, &n, &d);
    top = n;
    bottom = d;
  }
};

// The copied parts of an integer or fraction node with a positive
// denominator; false for anything else.
bool RationalParts(const CasNode* node, BigInt** a, BigInt** b) {
  if (node->opcode == kOpInteger) {
    *a = BigCopy(node->u.integer);
    *b = BigFromByte(1);
    return true;
  }
  if (node->opcode != kOpFraction || node->count != 2) return false;
  const CasNode* top = node->u.links.first;
  const CasNode* bottom = node->u.links.cells->operand;
  if (top->opcode != kOpInteger || bottom->opcode != kOpInteger || BigIsNegative(bottom->u.integer)) return false;
  *a = BigCopy(top->u.integer);
  *b = BigCopy(bottom->u.integer);
  return true;
}

// The parts of b of a pure imaginary number 0 + b·ⅈ with b rational, as
// ⅈ and -5E7ⅈ are held; false for anything else.
bool ImaginaryParts(const CasNode* node, BigInt** a, BigInt** b) {
  if (node->opcode != kOpComplex || node->count != 2) return false;
  const CasNode* re = node->u.links.first;
  if (re->opcode != kOpInteger || BigCompareByte(re->u.integer, 0) != 0) return false;
  return RationalParts(node->u.links.cells->operand, a, b);
}

// n of √n written n^(1/2) or sqrt(n), n a positive integer; null otherwise.
const CasNode* SurdRadicand(const CasNode* node) {
  const CasNode* n = nullptr;
  if (node->opcode == kOpPower && node->count == 2 && CasIsHalf(CasSecondOperand(node)) != 0)
    n = node->u.links.first;
  else if (node->opcode == kOpSqrt && node->count == 1)
    n = node->u.links.first;
  if (n == nullptr || n->opcode != kOpInteger || BigIsNegative(n->u.integer) || BigCompareByte(n->u.integer, 1) != 1)
    return nullptr;
  return n;
}

// this *= a/b (taken over).
void MultiplyInto(Rational* r, BigInt* a, BigInt* b) {
  if (r->top == nullptr) {
    r->Set(a, b);
    return;
  }
  BigInt* n = nullptr;
  BigInt* d = nullptr;
  CasRatMul(r->top, r->bottom, a, b, &n, &d);
  r->top = n;
  r->bottom = d;
}

// A term c·√n or c (c rational), also written as a product of several
// rational factors beside at most one √n, or negated, as a relation's
// difference leaves -8193151/1032240 as (-1)·8193151/1032240. The factor
// goes to *c and *radicand gets n, or null for a rational term. Where
// units is given, a pure imaginary factor b·ⅈ is read too: b goes to *c
// and *units counts the ⅈ. False for any other form.
bool ReadTerm(const CasNode* term, Rational* c, const CasNode** radicand, int* units = nullptr) {
  *radicand = nullptr;
  BigInt* a = nullptr;
  BigInt* b = nullptr;
  if (RationalParts(term, &a, &b)) {
    MultiplyInto(c, a, b);
    return true;
  }
  if (units != nullptr && ImaginaryParts(term, &a, &b)) {
    MultiplyInto(c, a, b);
    ++*units;
    return true;
  }
  if (const CasNode* n = SurdRadicand(term)) {
    MultiplyInto(c, BigFromByte(1), BigFromByte(1));
    *radicand = n;
    return true;
  }
  if (term->opcode == kOpNegate && term->count == 1) {
    if (!ReadTerm(term->u.links.first, c, radicand, units)) return false;
    MultiplyInto(c, BigFromInt32(-1), BigFromByte(1));
    return true;
  }
  if (term->opcode != kOpProduct || term->count < 2) return false;
  MultiplyInto(c, BigFromByte(1), BigFromByte(1));
  for (const CasNode* factor : cas::OperandsOf(term)) {
    if (RationalParts(factor, &a, &b)) {
      MultiplyInto(c, a, b);
      continue;
    }
    if (units != nullptr && ImaginaryParts(factor, &a, &b)) {
      MultiplyInto(c, a, b);
      ++*units;
      continue;
    }
    const CasNode* n = SurdRadicand(factor);
    if (n == nullptr || *radicand != nullptr) return false;
    *radicand = n;
  }
  return true;
}

// Whether every term of a sum read so far has one ⅈ, or none: a term's
// count goes into *imaginary for the first term and must match it after.
// A term with ⅈ twice, or a mix of real and imaginary terms, is not read
// (its real and imaginary parts do not cancel each other).
bool OneKind(int units, int* imaginary) {
  if (units > 1) return false;
  if (*imaginary < 0) *imaginary = units;
  return *imaginary == units;
}

// The value v·ⅈ of a pure imaginary sum whose factor v came out real.
CasNode* TimesUnit(CasNode* value, bool imaginary) {
  if (!imaginary || value == nullptr || CasRealIsZero(value->u.real) != 0) return value;
  return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealZero()), value);
}

bool IsZero(const BigInt* x) { return BigCompareByte(x, 0) == 0; }

// An owned block, freed on every way out.
class Owned {
 public:
  explicit Owned(BigInt* x) : x_(x) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (x_ != nullptr) BigFree(x_);
  }
  BigInt* get() const { return x_; }
  bool Special() const { return BigIsSpecial(x_); }

 private:
  BigInt* x_;
};

// Digits kept of a scaled square: its root has twenty, well past what a
// decimal holds.
constexpr int kKeptDigits = 40;

}  // namespace

CasNode* CasApproximateCancellingSurd(const CasNode* sum) {
  if (sum->opcode != kOpSum || sum->count < 2 || (sum->flags & kCasFlagConstant) == 0) return nullptr;
  std::vector<const CasNode*> terms;
  for (const CasNode* term : cas::OperandsOf(sum)) terms.push_back(term);
  return CasApproximateCancellingTerms(terms);
}

namespace {

// Reads terms (each scaled by factor when given) as p + q·√n, or as
// (p + q·√n)·ⅈ when every term holds ⅈ (*imaginary is then 1); false for
// any other form.
bool ReadSurdSum(std::span<const CasNode* const> terms, const Rational* factor, Rational* p, Rational* q,
                 const CasNode** radicand, int* imaginary) {
  *imaginary = -1;
  for (const CasNode* term : terms) {
    Rational c;
    const CasNode* n = nullptr;
    int units = 0;
    if (!ReadTerm(term, &c, &n, &units) || !OneKind(units, imaginary)) return false;
    if (factor != nullptr) MultiplyInto(&c, BigCopy(factor->top), BigCopy(factor->bottom));
    if (BigIsSpecial(c.top) || BigIsSpecial(c.bottom)) return false;
    BigInt* a = c.top;
    BigInt* b = c.bottom;
    c.top = nullptr;
    c.bottom = nullptr;
    if (n == nullptr) {
      p->Add(a, b);
      continue;
    }
    q->Add(a, b);
    if (*radicand != nullptr && BigCompare((*radicand)->u.integer, n->u.integer) != 0) return false;
    *radicand = n;
  }
  return p->top != nullptr && q->top != nullptr && !BigIsSpecial(p->top) && !BigIsSpecial(q->top) &&
         !BigIsSpecial(p->bottom) && !BigIsSpecial(q->bottom);
}

// a/b over g = gcd(b, d): a·(d/g), and b·(d/g) as the common bottom.
BigInt* OverCommonBottom(const BigInt* a, const BigInt* d, const BigInt* g) {
  BigInt* remainder = nullptr;
  BigInt* share = BigDivMod(BigCopy(d), BigCopy(g), &remainder);
  if (remainder != nullptr) BigFree(remainder);
  return BigMul(BigCopy(a), share);
}

// Decimal digits past which a part leaves the decimal range.
constexpr int kRangeDigits = 300;

// (A + C√n)/B with A and C of one sign, where a part is past the decimal
// range: both parts are scaled by 10^-k, added, and the sum is multiplied
// by 10^k/B, so no step leaves the range while the value is in it.
CasNode* ScaledSameSignValue(const BigInt* bigA, const BigInt* bigC, const BigInt* bigB, const BigInt* n) {
  Owned squareC(BigMul(BigMul(BigCopy(bigC), BigCopy(bigC)), BigCopy(n)));
  if (squareC.Special()) return nullptr;
  const int digitsA = BigDecimalLength(bigA);
  const int digitsC = (BigDecimalLength(squareC.get()) + 1) / 2;
  const int digits = std::max(digitsA, digitsC);
  if (std::max(digits, BigDecimalLength(bigB)) <= kRangeDigits) return nullptr;
  const int k = std::max(0, digits - kKeptDigits / 2);
  Owned scale(BigFromScaledDecimal(1, k));
  if (scale.Special()) return nullptr;
  Owned scaleSquared(BigMul(BigCopy(scale.get()), BigCopy(scale.get())));
  if (scaleSquared.Special()) return nullptr;
  CasErrorCode error = kCasOk;
  const BcdReal realA = CasRatToReal(BigCopy(bigA), BigCopy(scale.get()), &error);
  CasErrorCode e2 = kCasOk;
  const BcdReal realSquareC = CasRatToReal(BigCopy(squareC.get()), BigCopy(scaleSquared.get()), &e2);
  CasErrorCode e3 = kCasOk;
  const BcdReal ratio = CasRatToReal(BigCopy(scale.get()), BigCopy(bigB), &e3);
  if (error != kCasOk || e2 != kCasOk || e3 != kCasOk) return nullptr;
  const BcdReal root = CasRealSqrt(realSquareC, &error);
  const BcdReal part = error == kCasOk && BigIsNegative(bigC) ? CasRealNegate(root) : root;
  const BcdReal sum = error == kCasOk ? CasRealAdd(realA, part, &error) : BcdReal{};
  const BcdReal value = error == kCasOk ? CasRealMul(sum, ratio, &error) : BcdReal{};
  if (error != kCasOk) return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}

CasNode* SurdSumValue(const Rational& p, const Rational& q, const CasNode* radicand) {
  // p = a/b, q = c/d over their least common bottom B: A = a·(d/g),
  // C = c·(b/g), B = b·(d/g) with g = gcd(b, d).
  Owned g(cas::BigGcdMagnitudes(p.bottom, q.bottom));
  if (g.Special() || IsZero(g.get())) return nullptr;
  Owned bigA(OverCommonBottom(p.top, q.bottom, g.get()));
  Owned bigC(OverCommonBottom(q.top, p.bottom, g.get()));
  Owned bigB(OverCommonBottom(p.bottom, q.bottom, g.get()));
  if (bigA.Special() || bigC.Special() || bigB.Special()) return nullptr;
  if (IsZero(q.top)) return nullptr;
  if (IsZero(p.top) || BigIsNegative(p.top) == BigIsNegative(q.top))
    return ScaledSameSignValue(bigA.get(), bigC.get(), bigB.get(), radicand->u.integer);
  // A and -C√n have one sign: p + q√n = (A² - C²n) / (B (A - C√n)).
  Owned squareA(BigMul(BigCopy(bigA.get()), BigCopy(bigA.get())));
  // C²n = (|C|√n)², so that only one square root is taken.
  Owned squareC(BigMul(BigMul(BigCopy(bigC.get()), BigCopy(bigC.get())), BigCopy(radicand->u.integer)));
  if (squareA.Special() || squareC.Special()) return nullptr;
  Owned top(BigSub(BigCopy(squareA.get()), BigCopy(squareC.get())));
  if (top.Special()) return nullptr;
  // A radicand past the decimal range is scaled by 10^(2k) before its root
  // is taken; the bottom is then A/10^k - C√n/10^k and the top is divided
  // by 10^k to match, so no part leaves the range while the value is in it.
  const int digits = std::max(BigDecimalLength(squareA.get()), BigDecimalLength(squareC.get()));
  const int k = std::max(0, (digits - kKeptDigits) / 2);
  Owned scale(BigFromScaledDecimal(1, k));
  if (scale.Special()) return nullptr;
  Owned scaleSquared(BigMul(BigCopy(scale.get()), BigCopy(scale.get())));
  Owned bottomScaled(BigMul(BigCopy(bigB.get()), BigCopy(scale.get())));
  if (scaleSquared.Special()) return nullptr;
  CasErrorCode error = kCasOk;
  const BcdReal realA = CasRatToReal(BigCopy(bigA.get()), BigCopy(scale.get()), &error);
  CasErrorCode e2 = kCasOk;
  const BcdReal realSquareC = CasRatToReal(BigCopy(squareC.get()), BigCopy(scaleSquared.get()), &e2);
  CasErrorCode e3 = kCasOk;
  BcdReal fraction{};
  if (!bottomScaled.Special()) {
    fraction = CasRatToReal(BigCopy(top.get()), BigCopy(bottomScaled.get()), &e3);
  } else {
    // B·10^k is past the integers' size: top/B, then 10^-k.
    const BcdReal overB = CasRatToReal(BigCopy(top.get()), BigCopy(bigB.get()), &e3);
    CasErrorCode e4 = kCasOk;
    const BcdReal unscale = CasRatToReal(BigFromByte(1), BigCopy(scale.get()), &e4);
    if (e3 == kCasOk) e3 = e4;
    if (e3 == kCasOk) fraction = CasRealMul(overB, unscale, &e3);
  }
  if (error != kCasOk || e2 != kCasOk || e3 != kCasOk) return nullptr;
  const BcdReal root = CasRealSqrt(realSquareC, &error);
  const BcdReal part = error == kCasOk && BigIsNegative(bigC.get()) ? CasRealNegate(root) : root;
  const BcdReal bottom = error == kCasOk ? CasRealSub(realA, part, &error) : BcdReal{};
  const BcdReal value = error == kCasOk ? CasRealDiv(fraction, bottom, &error) : BcdReal{};
  if (error != kCasOk) return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}


// out = q²n; q is kept.
void SquareTimes(const Rational& q, const CasNode* n, Rational* out) {
  out->Set(BigCopy(q.top), BigCopy(q.bottom));
  MultiplyInto(out, BigCopy(q.top), BigCopy(q.bottom));
  MultiplyInto(out, BigCopy(n->u.integer), BigFromByte(1));
}

// c1·√n1 + c2·√n2 (each term scaled by factor when given) with c1 and c2
// of opposite signs and n1 ≠ n2, as (c1²n1 - c2²n2) / (c1√n1 - c2√n2):
// the top is exact and the bottom adds two numbers of one sign, so
// √3 - √(2999999/1000000) keeps its digits. The same times ⅈ when every
// term holds ⅈ, as a biquadratic's small imaginary roots
// (√10002·ⅈ - √9998·ⅈ)/2 are held. Null for any other form.
CasNode* TwoSurdValue(std::span<const CasNode* const> terms, const Rational* factor) {
  Rational q[2];
  const CasNode* radicands[2] = {nullptr, nullptr};
  int imaginary = -1;
  for (const CasNode* term : terms) {
    Rational c;
    const CasNode* n = nullptr;
    int units = 0;
    if (!ReadTerm(term, &c, &n, &units) || n == nullptr || !OneKind(units, &imaginary)) return nullptr;
    if (factor != nullptr) MultiplyInto(&c, BigCopy(factor->top), BigCopy(factor->bottom));
    if (BigIsSpecial(c.top) || BigIsSpecial(c.bottom)) return nullptr;
    int slot = 0;
    while (slot < 2 && radicands[slot] != nullptr && BigCompare(radicands[slot]->u.integer, n->u.integer) != 0) ++slot;
    if (slot == 2) return nullptr;
    radicands[slot] = n;
    BigInt* a = c.top;
    BigInt* b = c.bottom;
    c.top = nullptr;
    c.bottom = nullptr;
    q[slot].Add(a, b);
  }
  if (radicands[1] == nullptr) return nullptr;
  for (const Rational& r : q)
    if (r.top == nullptr || BigIsSpecial(r.top) || BigIsSpecial(r.bottom) || IsZero(r.top)) return nullptr;
  if (BigIsNegative(q[0].top) == BigIsNegative(q[1].top)) return nullptr;
  Rational squares[2];
  SquareTimes(q[0], radicands[0], &squares[0]);
  SquareTimes(q[1], radicands[1], &squares[1]);
  for (const Rational& r : squares)
    if (BigIsSpecial(r.top) || BigIsSpecial(r.bottom)) return nullptr;
  BigInt* topN = nullptr;
  BigInt* topD = nullptr;
  CasRatAdd(BigCopy(squares[0].top), BigCopy(squares[0].bottom), BigNegate(BigCopy(squares[1].top)),
            BigCopy(squares[1].bottom), &topN, &topD);
  Owned topTop(topN);
  Owned topBottom(topD);
  if (topTop.Special() || topBottom.Special()) return nullptr;
  CasErrorCode error = kCasOk;
  const BcdReal top = CasRatToReal(BigCopy(topTop.get()), BigCopy(topBottom.get()), &error);
  CasErrorCode e1 = kCasOk;
  const BcdReal first = CasRatToReal(BigCopy(squares[0].top), BigCopy(squares[0].bottom), &e1);
  CasErrorCode e2 = kCasOk;
  const BcdReal second = CasRatToReal(BigCopy(squares[1].top), BigCopy(squares[1].bottom), &e2);
  if (error != kCasOk || e1 != kCasOk || e2 != kCasOk) return nullptr;
  const BcdReal root1 = CasRealSqrt(first, &error);
  const BcdReal root2 = error == kCasOk ? CasRealSqrt(second, &error) : BcdReal{};
  // c1√n1 - c2√n2 = ±(|c1|√n1 + |c2|√n2), the sign of c1.
  const BcdReal sum = error == kCasOk ? CasRealAdd(root1, root2, &error) : BcdReal{};
  const BcdReal bottom = BigIsNegative(q[0].top) ? CasRealNegate(sum) : sum;
  const BcdReal value = error == kCasOk ? CasRealDiv(top, bottom, &error) : BcdReal{};
  if (error != kCasOk) return nullptr;
  return TimesUnit(CasNewRealLeaf(CasRealFlushUnderflow(value)), imaginary == 1);
}

}  // namespace

CasNode* CasApproximateCancellingTerms(std::span<const CasNode* const> terms) {
  if (terms.size() < 2) return nullptr;
  Rational p;
  Rational q;
  const CasNode* radicand = nullptr;
  int imaginary = 0;
  if (!ReadSurdSum(terms, nullptr, &p, &q, &radicand, &imaginary)) return TwoSurdValue(terms, nullptr);
  return TimesUnit(SurdSumValue(p, q, radicand), imaginary == 1);
}

CasNode* CasApproximateSurdMultiple(const CasNode* product) {
  if (product->opcode != kOpProduct || product->count < 2 || (product->flags & kCasFlagConstant) == 0) return nullptr;
  Rational factor;
  const CasNode* sum = nullptr;
  for (const CasNode* f : cas::OperandsOf(product)) {
    BigInt* a = nullptr;
    BigInt* b = nullptr;
    if (RationalParts(f, &a, &b)) {
      MultiplyInto(&factor, a, b);
      continue;
    }
    if (f->opcode != kOpSum || sum != nullptr) return nullptr;
    sum = f;
  }
  if (sum == nullptr || factor.top == nullptr || BigIsSpecial(factor.top) || BigIsSpecial(factor.bottom))
    return nullptr;
  std::vector<const CasNode*> terms;
  for (const CasNode* term : cas::OperandsOf(sum)) terms.push_back(term);
  Rational p;
  Rational q;
  const CasNode* radicand = nullptr;
  int imaginary = 0;
  if (!ReadSurdSum(terms, &factor, &p, &q, &radicand, &imaginary)) return TwoSurdValue(terms, &factor);
  return TimesUnit(SurdSumValue(p, q, radicand), imaginary == 1);
}

int CasCancellingSurdSign(const CasNode* sum) {
  if (sum->opcode != kOpSum || sum->count < 2 || (sum->flags & kCasFlagConstant) == 0) return 2;
  Rational p;
  Rational q;
  const CasNode* radicand = nullptr;
  for (const CasNode* term : cas::OperandsOf(sum)) {
    Rational c;
    const CasNode* n = nullptr;
    if (!ReadTerm(term, &c, &n)) return 2;
    if (BigIsSpecial(c.top) || BigIsSpecial(c.bottom)) return 2;
    BigInt* a = c.top;
    BigInt* b = c.bottom;
    c.top = nullptr;
    c.bottom = nullptr;
    if (n == nullptr) {
      p.Add(a, b);
      continue;
    }
    q.Add(a, b);
    if (radicand != nullptr && BigCompare(radicand->u.integer, n->u.integer) != 0) return 2;
    radicand = n;
  }
  if (p.top == nullptr || q.top == nullptr || BigIsSpecial(p.top) || BigIsSpecial(q.top)) return 2;
  const int signP = IsZero(p.top) ? 0 : BigIsNegative(p.top) ? -1 : 1;
  const int signQ = IsZero(q.top) ? 0 : BigIsNegative(q.top) ? -1 : 1;
  if (signQ == 0) return signP;
  if (signP == 0 || signP == signQ) return signQ;
  // Opposite signs: |p| against |q|√n, squared, over the common bottom.
  Owned bigA(BigMul(BigCopy(p.top), BigCopy(q.bottom)));
  Owned bigC(BigMul(BigCopy(q.top), BigCopy(p.bottom)));
  if (bigA.Special() || bigC.Special()) return 2;
  Owned squareA(BigMul(BigCopy(bigA.get()), BigCopy(bigA.get())));
  Owned squareC(BigMul(BigMul(BigCopy(bigC.get()), BigCopy(bigC.get())), BigCopy(radicand->u.integer)));
  if (squareA.Special() || squareC.Special()) return 2;
  // 0 equal, 1 when p² is the greater, 2 when q²n is.
  const int order = BigCompare(squareA.get(), squareC.get());
  if (order == 0) return 0;
  return order == 1 ? signP : signQ;
}
