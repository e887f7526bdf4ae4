// Big integers: powers, factorial and binomial coefficients. These follow
// the step order of the original square-and-multiply and product loops, so
// an overflow carries the sign of the step at which it arose. The steps run
// on limbs: one pool block for the result instead of one per step.

#include <bit>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

using namespace cas::big;

namespace {

// Square-and-multiply on limbs with the sign and overflow rules of a chain
// of BigMul calls: each step's sign is the XOR of its factors' (cleared for
// 0), and a step whose product needs 255 bytes or more ends as the overflow
// kind with that step's sign, which later steps pass through.
class PowerSteps {
 public:
  explicit PowerSteps(const BigInt* base) : baseNegative_(BigIsNegative(base)), negative_(baseNegative_) {
    Load(base_, base);
    word_ = base_.n != 0 ? base_.w[0] : 0;
    onWord_ = base_.n <= 1;
    if (!onWord_) {
      for (int i = 0; i < base_.n; ++i) value_[0].w[i] = base_.w[i];
      value_[0].n = base_.n;
    }
  }
  // Continues from a value of one word reached by the steps so far, with
  // its sign (a base of at most 8 bytes only).
  void resumeOnWord(std::uint64_t word, bool negative) {
    word_ = word;
    negative_ = negative;
  }
  void square() { step(false); }
  void multiply() { step(true); }
  // The result in block x (consumed or reused).
  BigInt* into(BigInt* x) {
    if (overflow_) return MarkOverflow(x, negative_);
    if (onWord_) toLimbs();
    return StoreValue(x, current(), negative_);
  }

 private:
  const Limbs& current() const { return value_[which_]; }
  // While the value fits one machine word the steps multiply words; a
  // product of one word is far from 255 bytes, so only the signs matter.
  void toLimbs() {
    value_[which_].w[0] = word_;
    value_[which_].n = word_ != 0 ? 1 : 0;
    onWord_ = false;
  }
  void step(bool byBase) {
    if (overflow_) return;
    const bool productNegative = byBase && negative_ != baseNegative_;
    if (onWord_) {
      const std::uint64_t factor = byBase ? word0() : word_;
      std::uint64_t product;
      if (!__builtin_mul_overflow(word_, factor, &product)) {
        word_ = product;
        negative_ = productNegative && product != 0;
        return;
      }
      // The step that leaves the word: its product takes exactly two limbs
      // (neither factor is 0), far from 255 bytes, written here rather than
      // by the general product.
      const unsigned __int128 wide = static_cast<unsigned __int128>(word_) * factor;
      which_ = 1 - which_;
      value_[which_].w[0] = static_cast<std::uint64_t>(wide);
      value_[which_].w[1] = static_cast<std::uint64_t>(wide >> 64);
      value_[which_].n = 2;
      onWord_ = false;
      negative_ = productNegative;
      return;
    }
    Limbs& product = value_[1 - which_];
    MulMagnitude(current(), byBase ? base_ : current(), product);
    if (ByteLength(product) >= 255) {
      overflow_ = true;
      negative_ = productNegative;
      return;
    }
    which_ = 1 - which_;
    negative_ = productNegative && current().n != 0;
  }
  std::uint64_t word0() const { return base_.n != 0 ? base_.w[0] : 0; }

  Limbs base_;
  bool baseNegative_;
  Limbs value_[2];
  int which_ = 0;
  bool negative_;
  bool overflow_ = false;
  bool onWord_;
  std::uint64_t word_;
};

// The steps of BigPowByte on limbs, from the step at which the value left
// one machine word: the value before that step, its sign, the exponent bit
// of the step, and whether that bit's square was already taken (the
// multiplication by the base is the step that left the word).
[[gnu::noinline]] BigInt* PowerFromWord(BigInt* a, std::uint8_t e, std::uint64_t value, bool negative, int bit,
                                        bool squared) {
  PowerSteps power(a);
  power.resumeOnWord(value, negative);
  if (squared) {
    power.multiply();
    --bit;
  }
  for (; bit >= 0; --bit) {
    power.square();
    if ((e >> bit) & 1) power.multiply();
  }
  return power.into(a);
}

// BigPowByte of a base longer than one word, from the exponent's bit `bit`
// down (apart from the word path, so that it does not pay for the stack
// frame of the limb arrays).
[[gnu::noinline]] BigInt* PowerOnLimbs(BigInt* a, std::uint8_t e, int bit) {
  PowerSteps power(a);
  for (; bit >= 0; --bit) {
    power.square();
    if ((e >> bit) & 1) power.multiply();
  }
  return power.into(a);
}

BigInt* OverflowBlock() {
  BigInt* x = BigFromByte(0);
  return MarkOverflow(x, false);
}

}  // namespace

BigInt* BigPowByte(BigInt* a, std::uint8_t e) {
  NeedBlock(a);
  if (e == 0) {
    CasFree(a);
    return BigFromByte(1);
  }
  if (BigIsSpecial(a)) return a;  // every step passes it through
  // The leading zeros and the first 1 of the exponent are passed over.
  int bit = std::bit_width(static_cast<unsigned>(e)) - 2;
  if (BigLength(a) <= 8) {
    // The steps on one machine word while their products fit it: each
    // square is positive, each multiplication by the base has the base's
    // sign (a value that fits is not 0 unless the base is).
    const std::uint64_t base = LoadWord(BigMagnitude(a), BigLength(a));
    const bool baseNegative = BigIsNegative(a);
    std::uint64_t value = base;
    bool negative = baseNegative;
    for (; bit >= 0; --bit) {
      std::uint64_t product;
      if (__builtin_mul_overflow(value, value, &product)) return PowerFromWord(a, e, value, negative, bit, false);
      value = product;
      negative = false;
      if (((e >> bit) & 1) != 0) {
        if (__builtin_mul_overflow(value, base, &product)) return PowerFromWord(a, e, value, negative, bit, true);
        value = product;
        negative = baseNegative;
      }
    }
    return StoreWordValue(a, value, negative);
  }
  return PowerOnLimbs(a, e, bit);
}

BigInt* BigPow(BigInt* a, BigInt* e) {
  NeedBlock(a);
  NeedBlock(e);
  if (BigLength(e) == 1) {
    const std::uint8_t exponent = BigMagnitude(e)[0];
    CasFree(e);
    return BigPowByte(a, exponent);
  }
  // Every bit of the exponent is scanned, from the most significant.
  const int bits = 8 * BigLength(e);
  const std::uint8_t* m = BigMagnitude(e);
  auto bitAt = [&](int i) { return (m[i / 8] >> (i % 8)) & 1; };
  int i = bits - 1;
  while (i >= 0 && bitAt(i) == 0) --i;
  BigInt* result;
  if (i < 0) {
    CasFree(a);
    result = BigFromByte(1);
  } else if (BigIsSpecial(a)) {
    result = a;
  } else {
    PowerSteps power(a);
    for (--i; i >= 0; --i) {
      power.square();
      if (bitAt(i)) power.multiply();
    }
    result = power.into(a);
  }
  CasFree(e);
  return result;
}

BigInt* BigFactorial(BigInt* n) {
  NeedBlock(n);
  const int length = BigLength(n);
  if (length > 2) {
    BigBytes(n)[0] = static_cast<std::uint8_t>((BigFlags(n) & 0xF1) | kBigKindOverflow);
    return n;
  }
  const int count = length == 2 ? BigToShort(n) : BigMagnitude(n)[0];
  CasFree(n);
  // Once the product needs 255 bytes it is the overflow kind, which the
  // remaining steps of the loop pass through.
  // The partial products only grow, so the factors can be gathered into
  // one 64-bit word per pass over the limbs, four at a time (for factors
  // below 2^15 four of them stay below 2^60), or two at the end of a word. The overflow test is the multiplication's own: a division per
  // factor costs more than the whole pass over the limbs.
  Limbs r;
  r.w[0] = 1;
  r.n = 1;
  std::uint64_t gathered = 1;
  const auto gather = [&](std::uint64_t factor) {
    std::uint64_t next;
    if (!__builtin_mul_overflow(gathered, factor, &next)) {
      gathered = next;
      return true;
    }
    MulSmallAdd(r, gathered, 0);
    gathered = factor;
    return ByteLength(r) < 255;
  };
  int i = 2;
  // Factors below 256 go eight at a time: their product fits a word
  // (256^8 = 2^64), so one test per eight factors. When the gathered word
  // cannot take a group, the word goes into the product and the group
  // starts the next one.
  for (; i + 7 <= count && i + 7 < 256; i += 8) {
    const auto f = static_cast<std::uint64_t>(i);
    const std::uint64_t group = (f * (f + 1)) * ((f + 2) * (f + 3)) * ((f + 4) * (f + 5)) * ((f + 6) * (f + 7));
    std::uint64_t next;
    if (!__builtin_mul_overflow(gathered, group, &next)) {
      gathered = next;
      continue;
    }
    MulSmallAdd(r, gathered, 0);
    if (ByteLength(r) >= 255) return OverflowBlock();
    gathered = group;
  }
  for (; i + 3 <= count; i += 4) {
    const auto f = static_cast<std::uint64_t>(i);
    const std::uint64_t low = f * (f + 1), high = (f + 2) * (f + 3);
    std::uint64_t next;
    if (!__builtin_mul_overflow(gathered, low * high, &next)) {
      gathered = next;
      continue;
    }
    // At the end of a word the pairs go one by one, so that the word
    // stays as full as pairs leave it.
    if (!gather(low) || !gather(high)) return OverflowBlock();
  }
  for (; i <= count; ++i)
    if (!gather(static_cast<std::uint64_t>(i))) return OverflowBlock();
  MulSmallAdd(r, gathered, 0);
  if (ByteLength(r) >= 255) return OverflowBlock();
  return NewValue(r, false);
}

BigInt* BigBinomialBytes(std::uint8_t n, std::uint8_t k) {
  if (k > n) return BigFromByte(0);
  BigInt* r = BigFromByte(1);
  for (unsigned i = 0; i < k; ++i) {
    r = BigMulByte(r, static_cast<std::uint8_t>(n - i));
    r = BigDivModByte(r, static_cast<std::uint8_t>(i + 1), nullptr);
  }
  return r;
}

BigInt* BigBinomial(BigInt* n, BigInt* k) {
  NeedBlock(n);
  NeedBlock(k);
  if (BigCompare(k, n) == 1) {
    FreeOther(n, k);
    CasFree(n);
    return BigFromByte(0);
  }
  if (BigLength(n) > 2) {
    BigBytes(n)[0] = static_cast<std::uint8_t>((BigFlags(n) & 0xF1) | kBigKindOverflow);
    FreeOther(n, k);
    return n;
  }
  if (BigLength(n) == 1) {
    const std::uint8_t nn = BigMagnitude(n)[0], kk = BigMagnitude(k)[0];
    FreeOther(n, k);
    CasFree(n);
    return BigBinomialBytes(nn, kk);
  }
  const int nn = BigToShort(n);
  int kk = BigToShort(k);
  FreeOther(n, k);
  CasFree(n);
  if (nn / 2 < kk) kk = nn - kk;
  // r·(nn − i) is kept whole on limbs (at most 254 bytes times 32767), so
  // after each exact division r is C(nn, i + 1), which grows with i: the
  // result is the overflow kind exactly when C(n, k) needs 255 bytes.
  Limbs r;
  r.w[0] = 1;
  r.n = 1;
  for (int i = 0; i < kk; ++i) {
    MulSmallAdd(r, static_cast<std::uint64_t>(nn - i), 0);
    if (DivSmall(r, static_cast<std::uint64_t>(i + 1)) != 0) CasRaiseError(kCasErrInternal);
    if (ByteLength(r) >= 255) return OverflowBlock();
  }
  return NewValue(r, false);
}
