#include "backup/algebra/simplify/approx/cas_surd_exact.h"

#include "backup/algebra/functions/cas_rational.h"

namespace {

// An owned block, freed on every way out.
class Block {
 public:
  explicit Block(BigInt* x = nullptr) : x_(x) {}
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { Reset(nullptr); }
  void Reset(BigInt* x) {
    if (x_ != nullptr) BigFree(x_);
    x_ = x;
  }
  BigInt* get() const { return x_; }
  BigInt* Copy() const { return BigCopy(x_); }
  BigInt* Release() {
    BigInt* x = x_;
    x_ = nullptr;
    return x;
  }
  bool Bad() const { return x_ == nullptr || BigIsSpecial(x_); }

 private:
  BigInt* x_;
};

// Bytes past which a dividend is not divided: the long division refuses
// a 254-byte one that its scaling would widen, with Overflow.
constexpr int kLongestDividend = 240;

bool TooLongToDivide(const BigInt* x) { return BigLength(x) >= kLongestDividend; }

// a / b truncated (taken over); a must not be too long to divide.
BigInt* Quotient(BigInt* a, BigInt* b) {
  BigInt* remainder = nullptr;
  BigInt* q = BigDivMod(a, b, &remainder);
  if (remainder != nullptr) BigFree(remainder);
  return q;
}

// ⌊√x⌋ for x ≥ 0 (kept), by Newton's rule from above; null on overflow.
BigInt* IntegerSqrt(const BigInt* x) {
  if (BigCompareByte(x, 0) == 0) return BigFromByte(0);
  if (TooLongToDivide(x)) return nullptr;
  // 10^⌈d/2⌉ is past √x for x of d digits.
  Block guess(BigFromScaledDecimal(1, (BigDecimalLength(x) + 1) / 2));
  for (int step = 0; step < 4000; ++step) {
    if (guess.Bad()) return nullptr;
    Block next(BigAdd(Quotient(BigCopy(x), guess.Copy()), guess.Copy()));
    if (next.Bad()) return nullptr;
    next.Reset(BigShiftRight1(next.Release()));
    // 0 equal, 1 first greater: the iterates fall until ⌊√x⌋.
    if (BigCompare(next.get(), guess.get()) != 2) return guess.Release();
    guess.Reset(next.Release());
  }
  return nullptr;
}

// The term times 10^k, off by less than one: a·10^k/b, or
// ±⌊√(a²n·10^(2k)/b²)⌋. Null on overflow.
BigInt* ScaledTerm(const CasSurdTerm& term, int k) {
  Block scale(BigFromScaledDecimal(1, k));
  if (scale.Bad()) return nullptr;
  if (term.radicand == nullptr) {
    Block top(BigMul(BigCopy(term.top), scale.Copy()));
    if (top.Bad() || TooLongToDivide(top.get())) return nullptr;
    return Quotient(top.Release(), BigCopy(term.bottom));
  }
  Block square(BigMul(BigMul(BigCopy(term.top), BigCopy(term.top)), BigCopy(term.radicand)));
  if (square.Bad()) return nullptr;
  Block scaled(BigMul(BigAbs(square.Release()), BigMul(scale.Copy(), scale.Copy())));
  if (scaled.Bad() || TooLongToDivide(scaled.get())) return nullptr;
  Block inner(Quotient(scaled.Release(), BigMul(BigCopy(term.bottom), BigCopy(term.bottom))));
  if (inner.Bad()) return nullptr;
  BigInt* root = IntegerSqrt(inner.get());
  return root != nullptr && BigIsNegative(term.top) ? BigNegate(root) : root;
}

// Digits wanted in the scaled sum: with an error under one unit per term,
// twenty of them leave every shown digit sure.
constexpr int kWantedDigits = 20;

}  // namespace

bool CasExactSurdSum(std::span<const CasSurdTerm> terms, BcdReal* out) {
  if (terms.empty()) return false;
  int k = kWantedDigits;
  for (int attempt = 0; attempt < 8; ++attempt) {
    Block sum(BigFromByte(0));
    for (const CasSurdTerm& term : terms) {
      BigInt* value = ScaledTerm(term, k);
      if (value == nullptr || BigIsSpecial(value)) {
        if (value != nullptr) BigFree(value);
        return false;
      }
      sum.Reset(BigAdd(sum.Release(), value));
      if (sum.Bad()) return false;
    }
    const int digits = BigDecimalLength(sum.get()) - (BigIsNegative(sum.get()) ? 1 : 0);
    const bool zero = BigCompareByte(sum.get(), 0) == 0;
    if (!zero && digits >= kWantedDigits) {
      CasErrorCode error = kCasOk;
      *out = CasRatToReal(sum.Release(), BigFromScaledDecimal(1, k), &error);
      return error == kCasOk;
    }
    k += zero ? 2 * kWantedDigits : kWantedDigits - digits + 2;
  }
  return false;
}
