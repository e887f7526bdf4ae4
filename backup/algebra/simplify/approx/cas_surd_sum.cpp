#include "backup/algebra/simplify/approx/cas_surd_sum.h"

#include <algorithm>
#include <vector>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_surd_exact.h"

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

// Whether node is the integer -1.
bool IsMinusOne(const CasNode* node) {
  if (node->opcode != kOpInteger || !BigIsNegative(node->u.integer)) return false;
  BigInt* minusOne = BigFromInt32(-1);
  const bool equal = BigCompare(node->u.integer, minusOne) == 0;
  BigFree(minusOne);
  return equal;
}

// The copied parts of an integer or fraction node with a positive
// denominator, or of n^(-1) with n a nonzero integer, as a line read back
// holds ⅈ/3; false for anything else.
bool RationalParts(const CasNode* node, BigInt** a, BigInt** b) {
  if (node->opcode == kOpInteger) {
    *a = BigCopy(node->u.integer);
    *b = BigFromByte(1);
    return true;
  }
  if (node->opcode == kOpPower && node->count == 2 && IsMinusOne(CasSecondOperand(node))) {
    const CasNode* base = node->u.links.first;
    if (base->opcode != kOpInteger || BigCompareByte(base->u.integer, 0) == 0) return false;
    const bool negative = BigIsNegative(base->u.integer);
    *a = BigFromInt32(negative ? -1 : 1);
    *b = BigCopy(base->u.integer);
    if (negative) *b = BigNegate(*b);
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
  // Taken in integers where they hold it: the decimal steps below round
  // four times, which reaches the 13th digit.
  const CasSurdTerm terms[2] = {{p.top, p.bottom, nullptr}, {q.top, q.bottom, radicand->u.integer}};
  BcdReal exact{};
  if (CasExactSurdSum(terms, &exact)) return CasNewRealLeaf(CasRealFlushUnderflow(exact));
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
// q0·√n0 + q1·√n1 with q0 and q1 non-zero and of opposite signs, as
// (q0²n0 - q1²n1) / (q0√n0 - q1√n1): the top is exact and the bottom adds
// two numbers of one sign.
bool TwoSurdReal(const Rational& q0, const CasNode* n0, const Rational& q1, const CasNode* n1, BcdReal* out) {
  Rational squares[2];
  SquareTimes(q0, n0, &squares[0]);
  SquareTimes(q1, n1, &squares[1]);
  for (const Rational& r : squares)
    if (BigIsSpecial(r.top) || BigIsSpecial(r.bottom)) return false;
  BigInt* topN = nullptr;
  BigInt* topD = nullptr;
  CasRatAdd(BigCopy(squares[0].top), BigCopy(squares[0].bottom), BigNegate(BigCopy(squares[1].top)),
            BigCopy(squares[1].bottom), &topN, &topD);
  Owned topTop(topN);
  Owned topBottom(topD);
  if (topTop.Special() || topBottom.Special()) return false;
  CasErrorCode error = kCasOk;
  const BcdReal top = CasRatToReal(BigCopy(topTop.get()), BigCopy(topBottom.get()), &error);
  CasErrorCode e1 = kCasOk;
  const BcdReal first = CasRatToReal(BigCopy(squares[0].top), BigCopy(squares[0].bottom), &e1);
  CasErrorCode e2 = kCasOk;
  const BcdReal second = CasRatToReal(BigCopy(squares[1].top), BigCopy(squares[1].bottom), &e2);
  if (error != kCasOk || e1 != kCasOk || e2 != kCasOk) return false;
  const BcdReal root1 = CasRealSqrt(first, &error);
  const BcdReal root2 = error == kCasOk ? CasRealSqrt(second, &error) : BcdReal{};
  // c1√n1 - c2√n2 = ±(|c1|√n1 + |c2|√n2), the sign of c1.
  const BcdReal sum = error == kCasOk ? CasRealAdd(root1, root2, &error) : BcdReal{};
  const BcdReal bottom = BigIsNegative(q0.top) ? CasRealNegate(sum) : sum;
  *out = error == kCasOk ? CasRealDiv(top, bottom, &error) : BcdReal{};
  return error == kCasOk;
}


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
  BcdReal value{};
  if (!TwoSurdReal(q[0], radicands[0], q[1], radicands[1], &value)) return nullptr;
  return TimesUnit(CasNewRealLeaf(CasRealFlushUnderflow(value)), imaginary == 1);
}

// The terms of one kind, real or the factors of ⅈ, as p + q0·√n0 + q1·√n1;
// the signs of the terms read are kept, for a part can cancel only where
// they differ.
struct Part {
  Rational p;
  Rational q[2];
  const CasNode* n[2] = {nullptr, nullptr};
  bool positive = false;
  bool negative = false;
  bool any = false;
};

// Adds c (taken over) times √n, or c alone when n is null; false past two
// radicands or on an overflowed factor.
bool AddToPart(Part* part, Rational* c, const CasNode* n) {
  if (BigIsSpecial(c->top) || BigIsSpecial(c->bottom)) return false;
  if (!IsZero(c->top)) (BigIsNegative(c->top) ? part->negative : part->positive) = true;
  part->any = true;
  int slot = 0;
  if (n != nullptr) {
    while (slot < 2 && part->n[slot] != nullptr && BigCompare(part->n[slot]->u.integer, n->u.integer) != 0) ++slot;
    if (slot == 2) return false;
    part->n[slot] = n;
  }
  BigInt* a = c->top;
  BigInt* b = c->bottom;
  c->top = nullptr;
  c->bottom = nullptr;
  (n == nullptr ? part->p : part->q[slot]).Add(a, b);
  return true;
}

// An unset rational reads as 0; false when it overflowed.
bool Settle(Rational* r) {
  if (r->top == nullptr) r->Set(BigFromByte(0), BigFromByte(1));
  return !BigIsSpecial(r->top) && !BigIsSpecial(r->bottom);
}

bool ReadParts(std::span<const CasNode* const> terms, const Rational* factor, int units, Part parts[2]);

// A term (s)·c·ⅈ, as the imaginary part of a number is held when it is a
// sum itself: the terms of s scaled by c go to the parts. False for any
// other form.
bool ReadScaledSum(const CasNode* term, const Rational* factor, int units, Part parts[2]) {
  if (term->opcode != kOpProduct || term->count < 2) return false;
  Rational scale;
  if (factor != nullptr)
    scale.Set(BigCopy(factor->top), BigCopy(factor->bottom));
  else
    scale.Set(BigFromByte(1), BigFromByte(1));
  const CasNode* sum = nullptr;
  for (const CasNode* f : cas::OperandsOf(term)) {
    BigInt* a = nullptr;
    BigInt* b = nullptr;
    if (RationalParts(f, &a, &b)) {
      MultiplyInto(&scale, a, b);
    } else if (ImaginaryParts(f, &a, &b)) {
      MultiplyInto(&scale, a, b);
      ++units;
    } else if (f->opcode == kOpSum && sum == nullptr) {
      sum = f;
    } else {
      return false;
    }
  }
  if (sum == nullptr || units > 1 || !Settle(&scale)) return false;
  std::vector<const CasNode*> inner;
  for (const CasNode* t : cas::OperandsOf(sum)) inner.push_back(t);
  return ReadParts(inner, &scale, units, parts);
}

// A constant a + b·ⅈ with a and b rational, as the rational terms of a
// mixed sum fold into one (1 - 100ⅈ of 1 + √10001·ⅈ - 100ⅈ): a goes to the
// part of kind units and b·ⅈ to the next, ⅈ·ⅈ turning back to -1. False
// for any other form.
bool ReadComplexRational(const CasNode* term, const Rational* factor, int units, Part parts[2]) {
  if (term->opcode != kOpComplex || term->count != 2 || units > 1) return false;
  const CasNode* halves[2] = {term->u.links.first, term->u.links.cells->operand};
  Rational values[2];
  for (int i = 0; i < 2; ++i) {
    BigInt* a = nullptr;
    BigInt* b = nullptr;
    if (!RationalParts(halves[i], &a, &b)) return false;
    values[i].Set(a, b);
  }
  for (int i = 0; i < 2; ++i) {
    if (IsZero(values[i].top)) continue;
    if (factor != nullptr) MultiplyInto(&values[i], BigCopy(factor->top), BigCopy(factor->bottom));
    const int kind = (units + i) % 2;
    if (units + i == 2) MultiplyInto(&values[i], BigFromInt32(-1), BigFromByte(1));
    if (!AddToPart(&parts[kind], &values[i], nullptr)) return false;
  }
  return true;
}

// Reads terms (each scaled by factor when given, and holding ⅈ units times
// already) into a real part and an imaginary one; false for a term of any
// other form.
bool ReadParts(std::span<const CasNode* const> terms, const Rational* factor, int units, Part parts[2]) {
  for (const CasNode* term : terms) {
    Rational c;
    const CasNode* n = nullptr;
    int count = units;
    if (ReadComplexRational(term, factor, units, parts)) continue;
    if (!ReadTerm(term, &c, &n, &count)) {
      if (!ReadScaledSum(term, factor, units, parts)) return false;
      continue;
    }
    if (count > 1) return false;
    if (factor != nullptr) MultiplyInto(&c, BigCopy(factor->top), BigCopy(factor->bottom));
    if (!AddToPart(&parts[count], &c, n)) return false;
  }
  return true;
}

bool RationalReal(const Rational& r, BcdReal* out) {
  CasErrorCode error = kCasOk;
  *out = CasRatToReal(BigCopy(r.top), BigCopy(r.bottom), &error);
  return error == kCasOk;
}

// q·√n as a real, from √(q²n) so that one rounding is taken; where q²n is
// past the integers' size or the decimal range, as (q·10^k)·√(n/10^(2k)).
bool SurdReal(const Rational& q, const CasNode* n, BcdReal* out) {
  Rational square;
  SquareTimes(q, n, &square);
  BcdReal s{};
  CasErrorCode error = kCasOk;
  if (!BigIsSpecial(square.top) && !BigIsSpecial(square.bottom) && RationalReal(square, &s)) {
    const BcdReal root = CasRealSqrt(s, &error);
    *out = BigIsNegative(q.top) ? CasRealNegate(root) : root;
    return error == kCasOk;
  }
  const int k = std::max(0, (BigDecimalLength(n->u.integer) - kKeptDigits) / 2);
  Owned scale(BigFromScaledDecimal(1, k));
  if (scale.Special()) return false;
  Owned scaleSquared(BigMul(BigCopy(scale.get()), BigCopy(scale.get())));
  if (scaleSquared.Special()) return false;
  const BcdReal scaled = CasRatToReal(BigCopy(n->u.integer), BigCopy(scaleSquared.get()), &error);
  if (error != kCasOk) return false;
  const BcdReal root = CasRealSqrt(scaled, &error);
  Rational factor;
  factor.Set(BigMul(BigCopy(q.top), BigCopy(scale.get())), BigCopy(q.bottom));
  BcdReal f{};
  if (error != kCasOk || BigIsSpecial(factor.top) || !RationalReal(factor, &f)) return false;
  *out = CasRealMul(f, root, &error);
  return error == kCasOk;
}

bool AddReals(const BcdReal& a, const BcdReal& b, BcdReal* out) {
  CasErrorCode error = kCasOk;
  *out = CasRealAdd(a, b, &error);
  return error == kCasOk;
}

bool OfOneSign(const BigInt* a, const BigInt* b) { return IsZero(a) || IsZero(b) || BigIsNegative(a) == BigIsNegative(b); }

// p + q·√n (both set): over the conjugate where the parts have opposite
// signs, else added as they are.
bool OneSurdReal(const Rational& p, const Rational& q, const CasNode* n, BcdReal* out) {
  if (IsZero(q.top)) return RationalReal(p, out);
  if (!OfOneSign(p.top, q.top)) {
    CasNode* leaf = SurdSumValue(p, q, n);
    if (leaf == nullptr) return false;
    *out = leaf->u.real;
    CasFreeTree(leaf);
    return true;
  }
  BcdReal a{};
  BcdReal b{};
  return RationalReal(p, &a) && SurdReal(q, n, &b) && AddReals(a, b, out);
}

// q0√n0 + q1√n1 (both set).
bool TwoSurdOrSumReal(const Rational& q0, const CasNode* n0, const Rational& q1, const CasNode* n1, BcdReal* out) {
  if (!OfOneSign(q0.top, q1.top)) return TwoSurdReal(q0, n0, q1, n1, out);
  BcdReal a{};
  BcdReal b{};
  return SurdReal(q0, n0, &a) && SurdReal(q1, n1, &b) && AddReals(a, b, out);
}

// p + q0√n0 + q1√n1: with u = p + q0√n0 taken over its conjugate, the sum
// is u + q1√n1, which is (u² - q1²n1) / (u - q1√n1) where u and q1√n1 have
// opposite signs. u² - q1²n1 = (p² + q0²n0 - q1²n1) + 2p·q0·√n0 is again
// of the one-surd form, so every step keeps its digits:
// √28 - √31 + 2762617407/10^10 is -8.407E-13, not 0.
bool ThreeTermReal(const Part& part, BcdReal* out) {
  const Rational& p = part.p;
  const Rational& q0 = part.q[0];
  const Rational& q1 = part.q[1];
  BcdReal u{};
  BcdReal last{};
  if (!OneSurdReal(p, q0, part.n[0], &u) || !SurdReal(q1, part.n[1], &last)) return false;
  const int signU = CasRealSign(u);
  if (signU == 0 || (signU < 0) == BigIsNegative(q1.top)) return AddReals(u, last, out);
  Rational top;
  top.Set(BigCopy(p.top), BigCopy(p.bottom));
  MultiplyInto(&top, BigCopy(p.top), BigCopy(p.bottom));
  Rational square;
  SquareTimes(q0, part.n[0], &square);
  top.Add(square.top, square.bottom);
  square.top = nullptr;
  square.bottom = nullptr;
  Rational lastSquare;
  SquareTimes(q1, part.n[1], &lastSquare);
  top.Add(BigNegate(lastSquare.top), lastSquare.bottom);
  lastSquare.top = nullptr;
  lastSquare.bottom = nullptr;
  Rational cross;
  cross.Set(BigCopy(p.top), BigCopy(p.bottom));
  MultiplyInto(&cross, BigMulByte(BigCopy(q0.top), 2), BigCopy(q0.bottom));
  if (!Settle(&top) || !Settle(&cross)) return false;
  BcdReal numerator{};
  BcdReal bottom{};
  if (!OneSurdReal(top, cross, part.n[0], &numerator) || !AddReals(u, CasRealNegate(last), &bottom)) return false;
  CasErrorCode error = kCasOk;
  *out = CasRealDiv(numerator, bottom, &error);
  return error == kCasOk;
}

// The value of a part read, in integers where they hold it, else in
// decimal steps; false where a step fails.
bool PartReal(Part* part, BcdReal* out) {
  if (!Settle(&part->p) || !Settle(&part->q[0]) || !Settle(&part->q[1])) return false;
  std::vector<CasSurdTerm> exact;
  if (!IsZero(part->p.top)) exact.push_back({part->p.top, part->p.bottom, nullptr});
  for (int slot = 0; slot < 2; ++slot)
    if (part->n[slot] != nullptr && !IsZero(part->q[slot].top))
      exact.push_back({part->q[slot].top, part->q[slot].bottom, part->n[slot]->u.integer});
  if (CasExactSurdSum(exact, out)) return true;
  if (part->n[0] == nullptr) return RationalReal(part->p, out);
  if (part->n[1] == nullptr) return OneSurdReal(part->p, part->q[0], part->n[0], out);
  if (IsZero(part->q[0].top) || IsZero(part->q[1].top)) {
    const int slot = IsZero(part->q[0].top) ? 1 : 0;
    return OneSurdReal(part->p, part->q[slot], part->n[slot], out);
  }
  BcdReal surds{};
  if (!TwoSurdOrSumReal(part->q[0], part->n[0], part->q[1], part->n[1], &surds)) return false;
  BcdReal rational{};
  BcdReal sum{};
  if (!RationalReal(part->p, &rational) || !AddReals(rational, surds, &sum)) return false;
  // The rational and the surds' value lose no digit when added unless the
  // sum falls below half of the larger: 39/45 + √371240034979 -
  // √371240035289 keeps all, and the conjugate steps cost rounding there.
  const BcdReal larger = CasRealGreater(CasRealAbs(rational), CasRealAbs(surds)) != 0 ? rational : surds;
  CasErrorCode error = kCasOk;
  const BcdReal twice = CasRealAdd(sum, sum, &error);
  if (error != kCasOk) return false;
  if (CasRealLess(CasRealAbs(twice), CasRealAbs(larger)) == 0) {
    *out = sum;
    return true;
  }
  return ThreeTermReal(*part, out);
}

bool PastRange(const Rational& r) {
  return r.top != nullptr && (BigDecimalLength(r.top) > kRangeDigits || BigDecimalLength(r.bottom) > kRangeDigits);
}

bool PastRange(const Part& part) { return PastRange(part.p) || PastRange(part.q[0]) || PastRange(part.q[1]); }

// A sum that mixes real terms with terms holding ⅈ, each kind of the
// one- or two-surd form, or real terms p + q0√n0 + q1√n1: each part is
// taken on its own as above and the two are joined. Taken only where a
// part has terms of both signs, so that ordinary sums go the usual way.
CasNode* PartsValue(std::span<const CasNode* const> terms, const Rational* factor) {
  Part parts[2];
  if (!ReadParts(terms, factor, 0, parts)) return nullptr;
  const bool mixed = parts[0].any && parts[1].any;
  bool cancels = false;
  for (const Part& part : parts) {
    if (!part.positive || !part.negative) continue;
    // One kind alone takes this way only with a rational beside two surds.
    if (mixed || (part.n[1] != nullptr && part.p.top != nullptr)) cancels = true;
  }
  // A mixed sum whose rationals pass the decimal range, as the imaginary
  // roots (-1 + √(4·10^600 - 1)·ⅈ)/(2·10^320) are held: its parts come out
  // in range only when each is taken whole.
  if (!cancels && !(mixed && (PastRange(parts[0]) || PastRange(parts[1])))) return nullptr;
  BcdReal values[2] = {CasRealZero(), CasRealZero()};
  for (int kind = 0; kind < 2; ++kind)
    if (parts[kind].any && !PartReal(&parts[kind], &values[kind])) return nullptr;
  const BcdReal re = CasRealFlushUnderflow(values[0]);
  const BcdReal im = CasRealFlushUnderflow(values[1]);
  if (CasRealIsZero(im) != 0) return CasNewRealLeaf(re);
  if (CasRealIsZero(re) != 0) return TimesUnit(CasNewRealLeaf(im), true);
  return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(re), CasNewRealLeaf(im));
}

}  // namespace

CasNode* CasApproximateCancellingTerms(std::span<const CasNode* const> terms) {
  if (terms.size() < 2) return nullptr;
  Rational p;
  Rational q;
  const CasNode* radicand = nullptr;
  int imaginary = 0;
  if (!ReadSurdSum(terms, nullptr, &p, &q, &radicand, &imaginary)) {
    if (CasNode* value = TwoSurdValue(terms, nullptr)) return value;
    return PartsValue(terms, nullptr);
  }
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
  if (!ReadSurdSum(terms, &factor, &p, &q, &radicand, &imaginary)) {
    if (CasNode* value = TwoSurdValue(terms, &factor)) return value;
    return PartsValue(terms, &factor);
  }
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
