/*
 * Draws pseudo-random decimals from a seed and a state kept in the store: each successful draw
 * reads both items, advances the state and writes it back. Fraction does this for NumRandom, which
 * scales the result when an integer is wanted, and Step does the arithmetic. A state of -1 tells
 * the next draw to start afresh, which is why seeding and resetting write both items. While the
 * stored seed is 0, the clock is mixed in at each draw.
 */
#include "backup/algebra/kernel/numeric/num_random.h"

#include <cstdint>
#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "platform/clock.h"

namespace {

constexpr int32_t kModulus = 2147483647;
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773;  // modulus div multiplier
constexpr int32_t kRemainder = 2836;   // modulus mod multiplier
constexpr uint32_t kMask = 123459876;

BcdReal Int(int32_t n) {
  BcdReal x{};
  BcdFromInt32(n, x);
  return x;
}

BcdReal MinusOne() { return Int(-1); }

bool Equal(const BcdReal& a, const BcdReal& b) {
  BcdReal x = a;
  return BcdCompareEqual(x, b) == BcdEqual;
}

bool Negative(const BcdReal& a) {
  BcdReal x = a;
  return BcdSign(x) == BcdLess;
}

bool Finite(const BcdReal& a) { return (a.bytes[0] & 0xF0) == 0; }

int Recall(const char* item, BcdReal& value) {
  char folder[9] = "system";
  char name[9] = {};
  std::memcpy(name, item, 2);
  return McsRecallReal(folder, name, value.bytes) == 0 ? 0 : kRandomStoreFailed;
}

int Store(const char* item, const BcdReal& value) {
  char folder[9] = "system";
  char name[9] = {};
  std::memcpy(name, item, 2);
  return McsStoreReal(folder, name, value.bytes);
}

// The exclusive or of an integer with the mask on 32-bit two's complement.
int Xor(const BcdReal& value, BcdReal& out) {
  // A multiplicative step from 0 would stay at 0; the mask turns 0 into 123459876. Its top bit is
  // clear, so a negative integer stays negative and Step then rejects it.
  int32_t n = 0;
  if (BcdToInt32(value, n) != 0) return kRandomXorRange;
  const uint32_t bits = static_cast<uint32_t>(n) ^ kMask;
  out = Int(static_cast<int32_t>(bits));
  return 0;
}

// One step of the generator: the value v from seed s and state t; t becomes
// v. 0 or an error code.
int Step(const BcdReal& seed, BcdReal& state, BcdReal& value) {
  BcdReal zero{};
  if (Equal(seed, zero)) {
    value = zero;
    state = zero;
    return 0;
  }
  BcdReal w{};
  if (Equal(state, MinusOne())) {
    const int status = Xor(seed, w);
    if (status != 0) return status;
  } else if (!BcdIsNonInteger(state)) {
    const int status = Xor(state, w);
    if (status != 0) return status;
  } else {
    // A fractional state is a result already divided by the modulus; multiplying brings it back to
    // the generator's range.
    w = state;
    BcdMul(w, Int(kModulus));
  }
  if (!Finite(w) || Negative(w)) return kRandomBadArgument;
  // Schrage: k = trunc(w / q); w = a (w - k q) - r k, plus M when negative.
  BcdReal k = w;
  // The split rests on 16807 * 127773 + 2836 = 2147483647 and avoids the full product. From seed
  // 1, w = 123459877 gives k = 966 and remainder 31159, then 523689313 - 2739576 = 520949737, a
  // value of about 0.2426.
  BcdDiv(k, Int(kQuotient));
  BcdIntPart(k);
  BcdReal kq = k;
  BcdMul(kq, Int(kQuotient));
  BcdSub(w, kq);
  BcdMul(w, Int(kMultiplier));
  BcdReal rk = k;
  BcdMul(rk, Int(kRemainder));
  BcdSub(w, rk);
  if (Negative(w)) BcdAdd(w, Int(kModulus));
  BcdDiv(w, Int(kModulus));
  value = w;
  state = w;
  return 0;
}

// A fraction in [0, 1) that moves with the time of day and the date.
BcdReal ClockFraction(const platform::UtcTime& now) {
  // At most 31 days 23:59:59, or 2764799 seconds, against a divisor of 2764800, so the fraction
  // stays below 1.
  const int32_t seconds = ((now.day % 32) * 24 + now.hour) * 3600 + now.minute * 60 + now.second;
  BcdReal f = Int(seconds);
  BcdDiv(f, Int(32 * 86400));
  return f;
}

int Fail(int code, BcdReal& out) {
  std::memset(out.bytes, 0, sizeof out.bytes);
  BcdMakeError(static_cast<std::uint16_t>(code), out);
  return code;
}

int Fraction(BcdReal& out) {
  BcdReal seed{};
  BcdReal state{};
  if (Recall(kRandomSeedName, seed) != 0 || Recall(kRandomStateName, state) != 0) {
    return Fail(kRandomStoreFailed, out);
  }
  BcdReal value{};
  if (!Equal(seed, BcdReal{})) {
    if (Equal(state, MinusOne())) {
      // The first step after seeding turns the seed into a fractional state and its value is
      // dropped; the step below makes the draw. Later draws go on from the state alone.
      const int status = Step(seed, state, value);
      if (status != 0) return Fail(status, out);
    }
  } else {
    const platform::UtcTime now = platform::UtcNow();
    // Replaces only the local copy: the stored seed stays 0, so the next draw reads the clock
    // again.
    BcdFromInt16(static_cast<int16_t>(now.second | now.minute), seed);
    const BcdReal fraction = ClockFraction(now);
    if (Equal(state, MinusOne())) {
      state = fraction;
    } else {
      // The sum may pass 1, which does no harm because Step reduces it modulo the modulus.
      BcdAdd(state, fraction);
      const uint32_t ticks = SysBusyClockTicks();
      BcdReal share = Int(1);
      BcdDiv(share, Int(ticks == 0 ? 7 : static_cast<int32_t>(ticks % 0x7FFFFFFF)));
      BcdAdd(state, share);
    }
  }
  const int status = Step(seed, state, value);
  if (status != 0) return Fail(status, out);
  // The value shows 10 digits; the state keeps them all.
  value.bytes[5] &= 0xF0;
  // Digits are cut, not rounded, so 0.99999999999 cannot become 1.
  value.bytes[6] = 0;
  value.bytes[7] = 0;
  if (Store(kRandomStateName, state) != 0) return Fail(kRandomStoreFailed, out);
  out = value;
  return 0;
}

bool BelowTenBillion(const BcdReal& x) {
  BcdReal magnitude = x;
  BcdAbs(magnitude);
  // 10^10 does not fit in an int32_t, so it is built as 10^9 * 10.
  BcdReal limit = Int(1000000000);
  BcdMul(limit, Int(10));
  return BcdCompare(magnitude, limit) == BcdLess;
}

}  // namespace

int NumRandom(int mode, const BcdReal& low, const BcdReal& high, BcdReal& out) {
  if (mode != 1) return Fraction(out);
  // Bounds are checked before Fraction runs, so a rejected call leaves the stored state as it was.
  if (!Finite(low) || !Finite(high) || BcdIsNonInteger(low) || BcdIsNonInteger(high) || !BelowTenBillion(low) ||
      !BelowTenBillion(high)) {
    return Fail(kRandomBadArgument, out);
  }
  BcdReal l = low;
  if (BcdCompare(l, high) != BcdLess) return Fail(kRandomBadArgument, out);
  BcdReal v{};
  const int status = Fraction(v);
  if (status != 0) return Fail(status, out);
  BcdReal span = high;
  BcdSub(span, low);
  BcdAdd(span, Int(1));
  BcdMul(v, span);
  BcdAdd(v, low);
  // Floor, not truncation, keeps negative ranges even: for -3 to 3 a draw of 0.1 gives 0.1 * 7 - 3
  // = -2.3 and so -3, where truncation would give -2.
  BcdFloor(v);
  out = v;
  return 0;
}

int NumRandSeed(BcdReal& n) {
  BcdReal copy = n;
  if (!Finite(n) || BcdIsNonInteger(n) || Negative(n) || BcdCompare(copy, Int(9)) == BcdGreater) {
    BcdMakeError(kRandomBadArgument, n);
    return kRandomBadArgument;
  }
  // The seed alone would not restart the sequence, since Step takes it up only when the state is
  // -1.
  if (Store(kRandomSeedName, n) != 0 || Store(kRandomStateName, MinusOne()) != 0) return kRandomStoreFailed;
  return 0;
}

int NumResetRandom() {
  const int status = Store(kRandomSeedName, BcdReal{});
  if (status != 0) return status;
  return Store(kRandomStateName, MinusOne());
}
