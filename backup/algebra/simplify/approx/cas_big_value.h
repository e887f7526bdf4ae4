#pragma once
// Exact integers with value semantics for fixed-point bounds: a value v is
// carried as the integers low and high with low·10^-K ≤ v ≤ high·10^-K.
// Every operation copies its operands, so a Big is used like an int. A null
// or overflowed block is bad, and every operation on a bad one gives a bad
// one: the callers give up on it.

#include <cstdint>
#include <utility>

#include "backup/algebra/kernel/bigint/big_int.h"

namespace cas::big {

class Big {
 public:
  Big() = default;
  explicit Big(BigInt* x) : x_(x) {}
  Big(const Big& other) : x_(other.x_ == nullptr ? nullptr : BigCopy(other.x_)) {}
  Big(Big&& other) noexcept : x_(std::exchange(other.x_, nullptr)) {}
  Big& operator=(Big other) noexcept {
    std::swap(x_, other.x_);
    return *this;
  }
  ~Big() {
    if (x_ != nullptr) BigFree(x_);
  }
  bool Bad() const { return x_ == nullptr || BigIsSpecial(x_); }
  const BigInt* get() const { return x_; }
  BigInt* Copy() const { return BigCopy(x_); }

 private:
  BigInt* x_ = nullptr;
};

inline Big Int(std::int32_t n) { return Big(BigFromInt32(n)); }
inline Big Pow10(int k) { return Big(BigFromScaledDecimal(1, k)); }
inline Big Add(const Big& a, const Big& b) { return a.Bad() || b.Bad() ? Big() : Big(BigAdd(a.Copy(), b.Copy())); }
inline Big Sub(const Big& a, const Big& b) { return a.Bad() || b.Bad() ? Big() : Big(BigSub(a.Copy(), b.Copy())); }
inline Big Mul(const Big& a, const Big& b) { return a.Bad() || b.Bad() ? Big() : Big(BigMul(a.Copy(), b.Copy())); }
inline Big Negated(const Big& a) { return a.Bad() ? Big() : Big(BigNegate(a.Copy())); }
inline bool Negative(const Big& a) { return BigIsNegative(a.get()) && BigCompareByte(a.get(), 0) != 0; }
inline bool IsZero(const Big& a) { return BigCompareByte(a.get(), 0) == 0; }
// 0 equal, 1 a greater, 2 a smaller.
inline int Compare(const Big& a, const Big& b) { return BigCompare(a.get(), b.get()); }

// Bytes past which a dividend is not divided: the long division refuses
// a 254-byte one that its scaling would widen.
inline constexpr int kLongestDividend = 240;

// a / b rounded down (up when ceiling), for b > 0.
inline Big Divide(const Big& a, const Big& b, bool ceiling) {
  if (a.Bad() || b.Bad() || BigLength(a.get()) >= kLongestDividend) return Big();
  const bool negative = Negative(a);
  BigInt* remainder = nullptr;
  Big q(BigDivMod(BigAbs(a.Copy()), b.Copy(), &remainder));
  const bool exact = remainder == nullptr || BigCompareByte(remainder, 0) == 0;
  if (remainder != nullptr) BigFree(remainder);
  if (q.Bad()) return Big();
  // |a| = q·b + r: toward the wanted side only when r is not 0.
  if (!exact && ceiling != negative) q = Add(q, Int(1));
  return negative ? Negated(q) : q;
}

// low·10^-K ≤ value ≤ high·10^-K.
struct Bounds {
  Big low;
  Big high;
};

inline bool Bad(const Bounds& b) { return b.low.Bad() || b.high.Bad(); }

}  // namespace cas::big
