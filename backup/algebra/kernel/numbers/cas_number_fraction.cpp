// Fractions: making, reducing, splitting, and fraction arithmetic.

#include <cstdint>
#include <utility>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

using namespace cas::num;

namespace {

void NeedFraction(const CasNode* x) {
  NeedOpcode(x, kOpFraction);
  if (x->count != 2) CasRaiseError(kCasErrInternal);
  const CasNode* n = First(x);
  const CasNode* d = Second(x);
  if (n->opcode != kOpInteger || d->opcode != kOpInteger || n->u.integer == nullptr || d->u.integer == nullptr)
    CasRaiseError(kCasErrInternal);
}

[[noreturn]] void RaiseForSpecial(BigInt* a, BigInt* b, const BigInt* special) {
  const CasErrorCode code = BigKind(special) == 4 ? kCasErrOverflow : kCasErrInternal;
  BigFree(a);
  BigFree(b);
  CasRaiseError(code);
}

// Frees whichever of the four parts are still held.
void FreeAll(BigInt* a, BigInt* b, BigInt* c, BigInt* d) {
  BigFree(a);
  BigFree(b);
  BigFree(c);
  BigFree(d);
}

// a/b and c/d as decimal reals combined by op; 15 on any failure.
template <class Op>
CasNode* DecimalFallback(BigInt* a, BigInt* b, BigInt* c, BigInt* d, Op op) {
  CasErrorCode e1 = kCasOk, e2 = kCasOk, e3 = kCasOk;
  const BcdReal x = CasRatToReal(a, b, &e1);
  const BcdReal y = CasRatToReal(c, d, &e2);
  if (e1 != kCasOk || e2 != kCasOk) CasRaiseError(kCasErrOverflow);
  const BcdReal r = op(x, y, &e3);
  if (e3 != kCasOk) CasRaiseError(kCasErrOverflow);
  return CasNewRealLeaf(r);
}

// ---- word-sized fractions ----
// Most fractions the simplifier combines have parts of a few bytes. For
// those the sum and product are worked out on machine words, step for step
// as CasRatAdd and CasRatMul take them (the same cancellations, so the same
// parts, reduced or not), and written back into the operands' integer
// blocks: no big-integer temporaries, no gcd copies, no division blocks. An
// integer beside a fraction is taken as the n/1 it would be promoted to,
// without building that fraction. Zero denominators and parts longer than
// kWideFractionBytes take the general path.

// Parts up to kSmallFractionBytes bytes are combined on 64-bit words,
// parts up to kWideFractionBytes bytes on 128-bit ones; either way every
// product and sum of the steps fits.
constexpr int kSmallFractionBytes = 3;
constexpr int kWideFractionBytes = 7;

using Wide = __int128;
using WideMagnitude = unsigned __int128;

template <class T>
struct FractionOf {
  T n = 0;
  T d = 1;
};
using SmallFraction = FractionOf<std::int64_t>;
using WideFraction = FractionOf<Wide>;

// The integer of a leaf as a word when it has at most maxBytes magnitude
// bytes (at most 7).
bool SmallPart(const CasNode* leaf, int maxBytes, std::int64_t* value) {
  const BigInt* x = leaf->u.integer;
  if (BigIsSpecial(x) || BigLength(x) > maxBytes) return false;
  const std::uint8_t* m = BigMagnitude(x);
  std::int64_t magnitude = 0;
  for (int i = BigLength(x); i-- > 0;) magnitude = (magnitude << 8) | m[i];
  *value = BigIsNegative(x) ? -magnitude : magnitude;
  return true;
}

bool SmallFractionOf(const CasNode* x, int maxBytes, SmallFraction* out) {
  return SmallPart(First(x), maxBytes, &out->n) && SmallPart(Second(x), maxBytes, &out->d) && out->d != 0;
}

std::uint64_t MagnitudeOf(std::int64_t a) {
  return a < 0 ? -static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
}
WideMagnitude MagnitudeOf(Wide a) { return a < 0 ? -static_cast<WideMagnitude>(a) : static_cast<WideMagnitude>(a); }

std::uint64_t GcdOfMagnitudes(std::uint64_t x, std::uint64_t y) {
  while (y != 0) {
    const std::uint64_t r = x % y;
    x = y;
    y = r;
  }
  return x;
}

WideMagnitude GcdOfMagnitudes(WideMagnitude x, WideMagnitude y) {
  while (y != 0) {
    // Once both fit a 64-bit word the steps are the word's.
    if ((x >> 64) == 0 && (y >> 64) == 0)
      return GcdOfMagnitudes(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
    const WideMagnitude r = x % y;
    x = y;
    y = r;
  }
  return x;
}

template <class T>
T WordGcd(T a, T b) {
  return static_cast<T>(GcdOfMagnitudes(MagnitudeOf(a), MagnitudeOf(b)));
}

// CasRatReduce on words (d not 0): lowest terms, denominator positive.
template <class T>
FractionOf<T> WordReduce(T n, T d) {
  if (n == 0) return {0, 1};
  const T g = WordGcd(n, d);
  n /= g;
  d /= g;
  if (d < 0) return {-n, -d};
  return {n, d};
}

// CasRatAdd on words.
template <class T>
FractionOf<T> WordAdd(FractionOf<T> x, FractionOf<T> y) {
  const T a = x.n, b = x.d, c = y.n, d = y.d;
  if (b != 1 && b == d) return WordReduce(a + c, b);
  if (b == 1) return {a * d + c, d};
  if (d == 1) return {c * b + a, b};
  if (b > 0 && d > 0) {
    const T g = WordGcd(b, d);
    if (g == 1) {
      const T numerator = a * d + c * b;
      if (numerator == 0) return {0, 1};
      return {numerator, b * d};
    }
    const T b1 = b / g;
    const T t = a * (d / g) + c * b1;
    if (t == 0) return {0, 1};
    const T g2 = WordGcd(t, g);
    return {t / g2, b1 * (d / g2)};
  }
  return WordReduce(a * d + c * b, b * d);
}

// CasRatMul on words.
template <class T>
FractionOf<T> WordMul(FractionOf<T> x, FractionOf<T> y) {
  return WordReduce(x.n * y.n, x.d * y.d);
}

struct AddOnWords {
  template <class T>
  FractionOf<T> operator()(FractionOf<T> x, FractionOf<T> y) const {
    return WordAdd(x, y);
  }
};
struct MulOnWords {
  template <class T>
  FractionOf<T> operator()(FractionOf<T> x, FractionOf<T> y) const {
    return WordMul(x, y);
  }
};

bool Narrow(std::int64_t v) {
  constexpr std::int64_t kLimit = std::int64_t{1} << (8 * kSmallFractionBytes);
  return v > -kLimit && v < kLimit;
}

// op of two word-sized fractions: on 64-bit words when every part is below
// 2^24, else on 128-bit ones (parts below 2^56).
template <class Op>
WideFraction OnWords(SmallFraction x, SmallFraction y, Op op) {
  if (Narrow(x.n) && Narrow(x.d) && Narrow(y.n) && Narrow(y.d)) {
    const SmallFraction r = op(x, y);
    return {r.n, r.d};
  }
  return op(WideFraction{x.n, x.d}, WideFraction{y.n, y.d});
}

// value as a plain BigInt, in the block held when it is long enough (a new
// block when none is held).
BigInt* StoreWord(BigInt* held, Wide value) {
  const WideMagnitude magnitude = MagnitudeOf(value);
  unsigned length = 1;
  while (length < 16 && (magnitude >> (8 * length)) != 0) ++length;
  if (held != nullptr && length > BigLength(held)) {
    BigFree(held);
    held = nullptr;
  }
  if (held == nullptr) held = BigNew(length);
  std::uint8_t* bytes = BigBytes(held);
  bytes[0] = value < 0 ? kBigSignBit : 0;
  bytes[1] = static_cast<std::uint8_t>(length);
  for (unsigned i = 0; i < length; ++i) bytes[2 + i] = static_cast<std::uint8_t>(magnitude >> (8 * i));
  return held;
}

// value as the integer of leaf: an inline one is rewritten where it lies
// while its node's block has room, else the leaf gets a block of its own.
void StoreWordInLeaf(CasNode* leaf, Wide value) {
  if (!CasIntegerIsInline(leaf)) {
    leaf->u.integer = StoreWord(leaf->u.integer, value);
    return;
  }
  const WideMagnitude magnitude = MagnitudeOf(value);
  unsigned length = 1;
  while (length < 16 && (magnitude >> (8 * length)) != 0) ++length;
  if (length + 2 + sizeof(CasNode) > cas::PoolBlockBytes(leaf)) {
    leaf->u.integer = StoreWord(nullptr, value);
    return;
  }
  std::uint8_t* bytes = BigBytes(leaf->u.integer);
  bytes[0] = value < 0 ? kBigSignBit : 0;
  bytes[1] = static_cast<std::uint8_t>(length);
  for (unsigned i = 0; i < length; ++i) bytes[2 + i] = static_cast<std::uint8_t>(magnitude >> (8 * i));
}

// The header of a leaf over its (rewritten) integer as CasNewIntegerLeaf
// makes it.
void SetFreshIntegerLeaf(CasNode* leaf) {
  leaf->flags = kCasFlagFinal | kCasFlagConstant;
  leaf->count = BigLength(leaf->u.integer);
  leaf->spare = 0;
}

// value as a fresh integer leaf: in the leaf's own block when it is short
// enough, as the small constructors make it, else over a block of its own.
CasNode* FreshIntegerLeaf(Wide value) {
  constexpr Wide kInlineLimit = Wide{1} << (8 * kCasInlineIntegerBytes);
  if (value > -kInlineLimit && value < kInlineLimit) return CasNewIntegerFromInt(static_cast<std::int32_t>(value));
  return CasNewIntegerLeaf(StoreWord(nullptr, value));
}

// A canonical rational (denominator positive, lowest terms) as the fresh
// number CasMakeFraction makes of its parts, built straight from the words:
// no checks left to make, no temporaries.
CasNode* FreshRational(WideFraction r) {
  if (r.d == 1) return FreshIntegerLeaf(r.n);
  CasNode* fraction = CasNewBinary(kOpFraction, FreshIntegerLeaf(r.n), FreshIntegerLeaf(r.d));
  fraction->flags |= kCasFlagFinal;
  return fraction;
}


// A well-formed fraction, or an integer leaf as the fraction n/1 it is
// promoted to, with word-sized parts.
bool SmallOperand(const CasNode* x, SmallFraction* out) {
  if (x->opcode == kOpInteger) {
    out->d = 1;
    return x->u.integer != nullptr && SmallPart(x, kWideFractionBytes, &out->n);
  }
  if (x->opcode != kOpFraction || x->count != 2) return false;
  const CasNode* n = First(x);
  const CasNode* d = Second(x);
  if (n->opcode != kOpInteger || d->opcode != kOpInteger || n->u.integer == nullptr || d->u.integer == nullptr)
    return false;
  return SmallFractionOf(x, kWideFractionBytes, out);
}

// r (denominator positive) written into the blocks of the fraction x,
// taken over: its nodes are reused, set as CasMakeFraction would make them
// fresh.
[[gnu::always_inline]] inline CasNode* StoreIntoFraction(CasNode* x, WideFraction r) {
  CasNode* top = First(x);
  StoreWordInLeaf(top, r.n);
  SetFreshIntegerLeaf(top);
  if (r.d == 1 || r.n == 0) {
    x->u.links.first = nullptr;
    CasFreeTree(x);
    return top;
  }
  CasNode* bottom = Second(x);
  StoreWordInLeaf(bottom, r.d);
  SetFreshIntegerLeaf(bottom);
  x->flags = kCasFlagFinal | kCasFlagConstant;
  x->spare = 0;
  return x;
}

// The word-sized sum or product of x and y, at least one a fraction, or
// null (nothing consumed) when a part is too long.
template <class WordOp>
CasNode* SmallFractionArithmetic(CasNode* x, CasNode* y, WordOp wordOp) {
  SmallFraction p, q;
  if (!SmallOperand(x, &p) || !SmallOperand(y, &q)) return nullptr;
  const WideFraction r = OnWords(p, q, wordOp);
  if (x->opcode != kOpFraction) std::swap(x, y);
  CasFreeTree(y);
  if (r.d < 1) {  // an unreduced part may carry the sign below
    BigInt *n, *d;
    CasSplitFraction(x, &n, &d);
    return CasMakeFraction(StoreWord(n, r.n), StoreWord(d, r.d));
  }
  return StoreIntoFraction(x, r);
}

// The exact sum or product by combine, falling back to decimal reals in a
// decimal command when a part overflows.
template <class Combine, class RealOp, class WordOp>
CasNode* FractionArithmetic(CasNode* x, CasNode* y, Combine combine, RealOp realOp, WordOp wordOp) {
  NeedFraction(x);
  NeedFraction(y);
  // Word-sized results never overflow, so the decimal fallback cannot arise.
  if (CasNode* small = SmallFractionArithmetic(x, y, wordOp)) return small;
  BigInt *a, *b, *c, *d;
  CasSplitFraction(x, &a, &b);
  CasSplitFraction(y, &c, &d);
  BigInt *n = nullptr, *m = nullptr;
  if (!CasDecimalCommand()) {
    combine(a, b, c, d, &n, &m);
    return CasMakeFraction(n, m);
  }
  combine(BigCopy(a), BigCopy(b), BigCopy(c), BigCopy(d), &n, &m);
  if (!BigIsSpecial(n) && !BigIsSpecial(m)) {
    FreeAll(a, b, c, d);
    return CasMakeFraction(n, m);
  }
  BigFree(n);
  BigFree(m);
  return DecimalFallback(a, b, c, d, realOp);
}

// The integer of a leaf in normal form (no leading zero byte, 0 unsigned)
// with at most kWideFractionBytes magnitude bytes, as a word.
bool NormalSmallPart(const CasNode* leaf, std::int64_t* value) {
  if (leaf->opcode != kOpInteger || leaf->u.integer == nullptr || !SmallPart(leaf, kWideFractionBytes, value))
    return false;
  const BigInt* x = leaf->u.integer;
  const std::uint8_t top = BigMagnitude(x)[BigLength(x) - 1];
  return BigLength(x) == 1 ? !(top == 0 && BigIsNegative(x)) : top != 0;
}

// n/d of two word-sized integer leaves, d not 0, reduced on words as
// CasRatReduce reduces them: the values written into the leaves' own
// blocks, the count set as CasSetIntegerPayload sets it, the headers left.
// The zero numerator is left to the caller.
WideFraction ReduceLeavesOnWords(CasNode* n, CasNode* d, std::int64_t nv, std::int64_t dv) {
  const SmallFraction r = WordReduce(nv, dv);
  StoreWordInLeaf(n, r.n);
  n->count = BigLength(n->u.integer);
  if (r.d != 1) {
    StoreWordInLeaf(d, r.d);
    d->count = BigLength(d->u.integer);
  }
  return {r.n, r.d};
}

}  // namespace

CasNode* CasMakeFraction(BigInt* numerator, BigInt* denominator) {
  if (numerator == nullptr || denominator == nullptr) CasRaiseError(kCasErrInternal);
  if (BigIsSpecial(numerator)) RaiseForSpecial(numerator, denominator, numerator);
  if (BigIsSpecial(denominator)) RaiseForSpecial(numerator, denominator, denominator);
  if (BigIsNegative(denominator)) {
    denominator = BigNegate(denominator);
    numerator = BigNegate(numerator);
  }
  const bool zeroN = BigIsZero(numerator), zeroD = BigIsZero(denominator);
  if (zeroN || zeroD) {
    BigFree(numerator);
    BigFree(denominator);
    if (zeroN) return zeroD ? CasNewErrorNode(kCasErrUndefined) : CasNewZero();
    return CasNewUnsignedInfinity();
  }
  if (BigIsOne(denominator)) {
    BigFree(denominator);
    return CasNewIntegerLeafChecked(numerator);
  }
  CasNode* n = CasNewIntegerLeaf(numerator);
  CasNode* d = CasNewIntegerLeaf(denominator);
  CasNode* fraction = CasNewBinary(kOpFraction, n, d);
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

CasNode* CasEvalFraction(CasNode* fraction) {
  NeedFraction(fraction);
  CasNode* n = First(fraction);
  CasNode* d = Second(fraction);
  // Word-sized parts are reduced where they lie: no detached copies, no gcd
  // or quotient blocks.
  std::int64_t nv = 0, dv = 0;
  if (NormalSmallPart(n, &nv) && NormalSmallPart(d, &dv) && dv != 0) {
    if (nv == 0) {
      CasFreeTree(fraction);
      return CasNewZero();
    }
    if (ReduceLeavesOnWords(n, d, nv, dv).d == 1) {
      fraction->u.links.first = nullptr;
      CasFreeTree(fraction);
      return n;
    }
    fraction->flags |= kCasFlagFinal;
    return fraction;
  }
  return CasEvalFractionOfBigIntegers(fraction);
}

CasNode* CasEvalFractionOfBigIntegers(CasNode* fraction) {
  NeedFraction(fraction);
  CasNode* n = First(fraction);
  CasNode* d = Second(fraction);
  BigInt *rn = nullptr, *rd = nullptr;
  BigInt* takenN = CasDetachBigInt(n);
  BigInt* takenD = CasDetachBigInt(d);
  CasRatReduce(takenN, takenD, &rn, &rd);
  if (BigIsZero(rn) || BigIsZero(rd)) {
    CasFreeTree(fraction);
    return CasMakeFraction(rn, rd);
  }
  if (BigIsOne(rd)) {
    BigFree(rd);
    CasSetIntegerPayload(n, rn);
    fraction->u.links.first = nullptr;
    CasFreeTree(fraction);
    return n;
  }
  CasSetIntegerPayload(n, rn);
  CasSetIntegerPayload(d, rd);
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

CasNode* CasFractionOf(CasNode* numerator, CasNode* denominator) {
  // Word-sized parts: the node over them is made only when the reduced
  // value is a fraction.
  std::int64_t nv = 0, dv = 0;
  if (numerator != nullptr && denominator != nullptr && NormalSmallPart(numerator, &nv) &&
      NormalSmallPart(denominator, &dv) && dv != 0) {
    if (nv == 0) {
      CasFreeTree(numerator);
      CasFreeTree(denominator);
      return CasNewZero();
    }
    if (ReduceLeavesOnWords(numerator, denominator, nv, dv).d == 1) {
      CasFreeTree(denominator);
      return numerator;
    }
    CasNode* fraction = CasNewBinaryConst(kOpFraction, numerator, denominator);
    fraction->flags |= kCasFlagFinal;
    return fraction;
  }
  return CasEvalFraction(CasNewBinaryConst(kOpFraction, numerator, denominator));
}

void CasSplitFraction(CasNode* fraction, BigInt** numerator, BigInt** denominator) {
  NeedFraction(fraction);
  if (numerator == nullptr || denominator == nullptr) CasRaiseError(kCasErrInternal);
  // The fraction is consumed: its integers are taken over, not copied, so
  // splitting costs no allocation (a leaf without an integer frees alone).
  CasNode* top = First(fraction);
  CasNode* bottom = Second(fraction);
  *numerator = CasDetachBigInt(top);
  *denominator = CasDetachBigInt(bottom);
  CasFreeTree(fraction);
}

CasNode* CasSplitOffReciprocalByCopies(CasNode* fraction, CasNode** reciprocal) {
  BigInt* numerator = nullptr;
  BigInt* denominator = nullptr;
  CasSplitFraction(fraction, &numerator, &denominator);
  CasNode* top = CasNewIntegerLeaf(numerator);
  *reciprocal = CasFractionOf(CasNewOne(), CasNewIntegerLeaf(denominator));
  return top;
}

CasNode* CasSplitOffReciprocal(CasNode* fraction, CasNode** reciprocal) {
  NeedFraction(fraction);
  CasNode* bottom = Second(fraction);
  std::int64_t d = 0;
  // 1/d of a normal word-sized d above 1 is already in lowest terms, so
  // CasFractionOf would only rebuild what the fraction holds: its node,
  // cell and leaves are kept, set as fresh ones.
  if (fraction->u.links.cells->next != nullptr || !NormalSmallPart(bottom, &d) || d < 2)
    return CasSplitOffReciprocalByCopies(fraction, reciprocal);
  CasNode* top = First(fraction);
  SetFreshIntegerLeaf(top);
  SetFreshIntegerLeaf(bottom);
  fraction->u.links.first = CasNewOne();
  fraction->flags = kCasFlagFinal | kCasFlagConstant;
  fraction->spare = 0;
  *reciprocal = fraction;
  return top;
}

CasNode* CasSmallMixedFractionAdd(CasNode* a, CasNode* b) { return SmallFractionArithmetic(a, b, AddOnWords{}); }

CasNode* CasSmallMixedFractionMul(CasNode* a, CasNode* b) { return SmallFractionArithmetic(a, b, MulOnWords{}); }

CasNode* CasSmallFractionMulOfCopies(const CasNode* a, const CasNode* b) {
  if (a->opcode != kOpFraction && b->opcode != kOpFraction) return nullptr;
  SmallFraction p, q;
  if (!SmallOperand(a, &p) || !SmallOperand(b, &q)) return nullptr;
  // Made fresh: the nodes SmallFractionArithmetic reuses are set as fresh.
  return FreshRational(OnWords(p, q, MulOnWords{}));
}

namespace {

// The reduced product r written into the blocks of a (an integer or a
// fraction, taken over), its nodes set as fresh ones: what the word-sized
// product of a and any other exact rational makes of it.
CasNode* StoreReducedProduct(CasNode* a, WideFraction r) {
  if (a->opcode == kOpFraction) return StoreIntoFraction(a, r);
  // An integer a times a fraction: its leaf holds the new numerator.
  StoreWordInLeaf(a, r.n);
  SetFreshIntegerLeaf(a);
  if (r.d == 1 || r.n == 0) return a;
  CasNode* fraction = CasNewBinary(kOpFraction, a, FreshIntegerLeaf(r.d));
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

// The reciprocal 1/f of a word-sized integer f other than 0 and 1 as the
// fraction its promotion gives: the sign above the line.
bool SmallReciprocal(const CasNode* f, SmallFraction* out) {
  std::int64_t v = 0;
  if (f->opcode != kOpInteger || f->u.integer == nullptr || !SmallPart(f, kWideFractionBytes, &v)) return false;
  if (v == 0 || v == 1 || v == -1) return false;
  *out = v < 0 ? SmallFraction{-1, -v} : SmallFraction{1, v};
  return true;
}

}  // namespace

CasNode* CasSmallFractionMulBorrowing(CasNode* a, const CasNode* b) {
  if (a->opcode != kOpFraction && b->opcode != kOpFraction) return nullptr;
  SmallFraction p, q;
  if (!SmallOperand(a, &p) || !SmallOperand(b, &q)) return nullptr;
  return StoreReducedProduct(a, OnWords(p, q, MulOnWords{}));  // reduced: the denominator is positive
}

bool CasSmallIntegerProductInPlace(CasNode* a, const CasNode* b) {
  std::int64_t x = 0, y = 0;
  if (a->u.integer == nullptr || b->u.integer == nullptr || !SmallPart(a, kWideFractionBytes, &x) ||
      !SmallPart(b, kWideFractionBytes, &y))
    return false;
  StoreWordInLeaf(a, Wide{x} * y);
  a->count = BigLength(a->u.integer);
  return true;
}

bool CasSmallRationalOverIntegerApplies(const CasNode* x, const CasNode* f) {
  SmallFraction p, q;
  return SmallOperand(x, &p) && SmallReciprocal(f, &q);
}

CasNode* CasSmallRationalOverInteger(CasNode* x, const CasNode* f) {
  SmallFraction p, q;
  if (!SmallOperand(x, &p) || !SmallReciprocal(f, &q)) CasRaiseError(kCasErrInternal);
  return StoreReducedProduct(x, OnWords(p, q, MulOnWords{}));
}

namespace {

// An integer leaf with the header of a fresh one and a value below 2^24.
bool FreshNarrowLeaf(const CasNode* leaf, std::int64_t* value) {
  constexpr std::uint8_t kFresh = kCasFlagFinal | kCasFlagConstant;
  if (leaf == nullptr || leaf->flags != kFresh || leaf->spare != 0 || leaf->opcode != kOpInteger ||
      leaf->u.integer == nullptr || leaf->count != BigLength(leaf->u.integer))
    return false;
  return SmallPart(leaf, kWideFractionBytes, value) && Narrow(*value);
}

// An exact rational whose node and parts have the headers of fresh ones
// and whose parts are below 2^24, as a word-sized fraction.
bool FreshNarrowPart(const CasNode* x, std::int64_t* n, std::int64_t* d) {
  if (x == nullptr) return false;
  if (x->opcode == kOpInteger) {
    *d = 1;
    return FreshNarrowLeaf(x, n);
  }
  constexpr std::uint8_t kFresh = kCasFlagFinal | kCasFlagConstant;
  if (x->opcode != kOpFraction || x->flags != kFresh || x->spare != 0 || x->count != 2 ||
      x->u.links.first == nullptr || x->u.links.cells == nullptr || x->u.links.cells->next != nullptr)
    return false;
  return FreshNarrowLeaf(x->u.links.first, n) && FreshNarrowLeaf(x->u.links.cells->operand, d) && *d != 0;
}

// The parts of an exact number whose parts are fresh and narrow: a complex
// number's two, an exact rational and 0; into slots first and first + 1.
bool FreshNarrowParts(const CasNode* x, CasSmallComplexFactors* out, int first) {
  std::int64_t* n = out->n + first;
  std::int64_t* d = out->d + first;
  if (x->opcode != kOpComplex) {
    n[1] = 0;
    d[1] = 1;
    return FreshNarrowPart(x, &n[0], &d[0]);
  }
  if (x->count != 2 || x->u.links.first == nullptr || x->u.links.cells == nullptr ||
      x->u.links.cells->next != nullptr)
    return false;
  return FreshNarrowPart(x->u.links.first, &n[0], &d[0]) &&
         FreshNarrowPart(x->u.links.cells->operand, &n[1], &d[1]) && n[1] != 0;
}

}  // namespace

bool CasSmallExactComplexProductApplies(const CasNode* a, const CasNode* b, CasSmallComplexFactors* factors) {
  if (a == nullptr || b == nullptr || CasDecimalCommand() || (a->opcode != kOpComplex && b->opcode != kOpComplex))
    return false;
  CasSmallComplexFactors local;
  if (factors == nullptr) factors = &local;
  return FreshNarrowParts(a, factors, 0) && FreshNarrowParts(b, factors, 2);
}

CasNode* CasSmallExactComplexProductOfFactors(const CasSmallComplexFactors& factors) {
  // Parts below 2^24: the products' parts stay below 2^48 and the sums of
  // two products below 2^97. Every product is reduced, so every sum of them
  // is too: the parts come out canonical, whatever way the complex product
  // takes through them.
  const auto part = [&](int i) { return WideFraction{factors.n[i], factors.d[i]}; };
  const WideFraction p = part(0), q = part(1), r = part(2), t = part(3);
  const WideFraction pr = WordMul(p, r);
  const WideFraction qt = WordMul(q, t);
  const WideFraction pt = WordMul(p, t);
  const WideFraction qr = WordMul(q, r);
  const WideFraction re = WordAdd(pr, WideFraction{-qt.n, qt.d});
  const WideFraction im = WordAdd(pt, qr);
  if (im.n == 0) return FreshRational(re);
  CasNode* real = FreshRational(re);
  return CasNewBinaryConst(kOpComplex, real, FreshRational(im));
}

CasNode* CasSmallExactComplexProductOfCopies(const CasNode* a, const CasNode* b) {
  CasSmallComplexFactors factors;
  if (!CasSmallExactComplexProductApplies(a, b, &factors)) CasRaiseError(kCasErrInternal);
  return CasSmallExactComplexProductOfFactors(factors);
}

CasNode* CasFractionAdd(CasNode* a, CasNode* b) {
  return FractionArithmetic(a, b, CasRatAdd, CasRealAdd, AddOnWords{});
}

CasNode* CasFractionMul(CasNode* a, CasNode* b) {
  return FractionArithmetic(a, b, CasRatMul, CasRealMul, MulOnWords{});
}

CasNode* CasFractionReciprocal(CasNode* x) {
  BigInt *n, *d;
  CasSplitFraction(x, &n, &d);
  return CasMakeFraction(d, n);
}

CasNode* CasFractionNegate(CasNode* x) {
  NeedFraction(x);
  CasNode* n = First(x);
  n->u.integer = BigNegate(n->u.integer);
  return x;
}

CasNode* CasFractionAbsSign(CasNode* x, int* sign) {
  NeedFraction(x);
  CasNode* n = First(x);
  const bool negative = BigIsNegative(n->u.integer);
  if (sign != nullptr) *sign = negative ? -1 : 1;
  if (negative) n->u.integer = BigAbs(n->u.integer);
  return x;
}

int CasFractionCompare(const CasNode* a, const CasNode* b) {
  NeedFraction(a);
  NeedFraction(b);
  return CasRatCompare(First(a)->u.integer, Second(a)->u.integer, First(b)->u.integer, Second(b)->u.integer);
}

CasNode* CasFractionTruncate(CasNode* x) {
  BigInt *n, *d, *remainder = nullptr;
  CasSplitFraction(x, &n, &d);
  BigInt* quotient = BigDivMod(n, d, &remainder);
  BigFree(remainder);
  return CasNewIntegerLeafChecked(quotient);
}

CasNode* CasFractionToReal(CasNode* x) {
  BigInt *n, *d;
  CasSplitFraction(x, &n, &d);
  CasErrorCode error = kCasOk;
  const BcdReal value = CasRatToReal(n, d, &error);
  return error != kCasOk ? CasNewErrorNode(error) : CasNewRealLeaf(value);
}
