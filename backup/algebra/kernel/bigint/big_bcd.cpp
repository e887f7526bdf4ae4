// Big integers: conversion to and from decimal reals.

#include <array>
#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

using namespace cas::big;

namespace {

struct DecodedReal {
  bool negative = false;
  int exponent = 0;
  char digits[15] = {};  // '0'..'9' (other values for damaged bytes)
  bool zero = true;
};

// Reads a finite value; anything else raises (an error value its own code,
// every other kind 15).
DecodedReal Decode(const BcdReal& r) {
  const unsigned tag = r.bytes[0] >> 4;
  if (tag == 0xF) CasRaiseError(r.bytes[10]);
  if (tag != 0) CasRaiseError(kCasErrOverflow);
  DecodedReal d;
  const unsigned word = BcdExponentWord(r);
  if (word == 0) return d;
  d.zero = false;
  const int decoded = static_cast<int>(((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 +
                                       ((word >> 4) & 0xF) * 10 + (word & 0xF));
  d.negative = decoded > 5000;
  d.exponent = d.negative ? decoded - 6000 : decoded - 1000;
  d.digits[0] = static_cast<char>('0' + (r.bytes[0] & 0xF));
  for (int i = 1; i < 15; ++i) {
    const std::uint8_t byte = r.bytes[1 + (i - 1) / 2];
    d.digits[i] = static_cast<char>('0' + ((i % 2) ? byte >> 4 : byte & 0xF));
  }
  return d;
}

}  // namespace

// The conversion's meaning is the decimal arithmetic's own: the base-100
// digits d_i are added from the lowest up, term d_i x 100^i at a time, and
// every sum is rounded as a decimal add rounds it (the double nearest each
// operand, their double sum, then 13 digits half up). Integers of 150
// base-100 digits or fewer (below 10^300, where no power, term or sum
// leaves the double range) take each step in exact integer arithmetic
// instead, which gives the same 13 digits whenever the exact sum lies
// farther from a rounding tie than the three double roundings can move it;
// only a step at or near a tie goes through the decimal add itself.
namespace {

using u128 = unsigned __int128;

constexpr std::size_t kExactStepDigits = 150;
constexpr std::uint64_t kThirteenDigits = 10'000'000'000'000ULL;
constexpr int kPow10Table = 39;  // 10^38 < 2^128

constexpr std::array<u128, kPow10Table> MakePow10() {
  std::array<u128, kPow10Table> table{};
  table[0] = 1;
  for (int i = 1; i < kPow10Table; ++i) table[i] = table[i - 1] * 10;
  return table;
}
constexpr std::array<u128, kPow10Table> kPow10 = MakePow10();

// A sum as mantissa x 10^exponent: the mantissa below 10^13 with no
// trailing zero (0 for the value 0).
struct DecimalSum {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

DecimalSum Normalised(u128 mantissa, int exponent) {
  if (mantissa == 0) return {};
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  return {static_cast<std::uint64_t>(mantissa), exponent};
}

int DecimalLength(u128 x) {
  int n = 1;
  while (n < kPow10Table && x >= kPow10[n]) ++n;
  return n;
}

// The packed real of a sum, byte for byte as a decimal result stores it.
BcdReal RealOfSum(const DecimalSum& s) {
  BcdReal r{};
  if (s.mantissa == 0) {
    BcdFromDouble(0.0, r);
    return r;
  }
  char digits[kBcdTextBytes];
  const int length = DecimalLength(s.mantissa);
  u128 m = s.mantissa;
  for (int i = length - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  }
  digits[length] = '\0';
  BcdWideReal w{};
  BcdWideFromDigits(digits, static_cast<std::int16_t>(length + s.exponent), false, w);
  BcdPack(w, r);
  return r;
}

DecimalSum SumOfReal(const BcdReal& r) {
  const DecodedReal d = Decode(r);
  if (d.zero) return {};
  u128 mantissa = 0;
  for (int i = 0; i < 15; ++i) mantissa = mantissa * 10 + static_cast<unsigned>(d.digits[i] - '0');
  return Normalised(mantissa, d.exponent - 14);
}

// s + digit x 10^position, rounded to 13 digits half up, when the exact sum
// is far enough from a tie: false (s unchanged) otherwise. s is below
// 10^position times 1 or exactly that, so its exponent is at most position.
bool AddTermExactly(DecimalSum& s, unsigned digit, int position) {
  if (digit == 0) return true;
  if (s.mantissa == 0) {
    s = Normalised(digit, position);
    return true;
  }
  const int shift = position - s.exponent;
  if (shift < 0) return false;
  if (shift > 26) {
    // The sum's 13 digits lie wholly below the last kept digit of the term
    // and below half of it: the term alone is the rounded sum.
    s = Normalised(digit, position);
    return true;
  }
  const u128 x = u128{digit} * kPow10[shift] + s.mantissa;
  const int length = DecimalLength(x);
  if (length <= 13) {
    s = Normalised(x, s.exponent);
    return true;
  }
  const int dropped = length - 13;
  u128 kept = x / kPow10[dropped];
  const u128 rest = x % kPow10[dropped];
  const u128 half = kPow10[dropped] / 2;
  const u128 distance = rest > half ? rest - half : half - rest;
  // Each of the three double roundings moves a value by at most 2^-53 of
  // it, all together by under 2^-52 of x: twice that is kept clear.
  if (distance <= (x >> 51)) return false;
  int exponent = s.exponent + dropped;
  if (rest > half && ++kept == kThirteenDigits) {
    kept /= 10;
    ++exponent;
  }
  s = Normalised(kept, exponent);
  return true;
}

// The decimal arithmetic's steps themselves, from the lowest digit.
BcdReal StepwiseSum(const std::uint8_t* digits, std::size_t count, CasErrorCode* error) {
  BcdReal hundred{}, power{}, sum{};
  BcdFromInt16(100, hundred);
  BcdFromSmallInt(1, power);
  BcdFromSmallInt(0, sum);
  for (std::size_t i = 0; i < count; ++i) {
    BcdReal term = power, digit{};
    BcdFromInt16(digits[i], digit);
    BcdMul(term, digit);
    if ((*error = CasRealStatusToError(term)) != kCasOk) return sum;
    BcdAdd(sum, term);
    if ((*error = CasRealStatusToError(sum)) != kCasOk) return sum;
    if (i + 1 < count) {
      BcdMul(power, hundred);
      if ((*error = CasRealStatusToError(power)) != kCasOk) return sum;
    }
  }
  return sum;
}

// The same sum for at most kExactStepDigits digits.
BcdReal ExactStepSum(const std::uint8_t* digits, std::size_t count) {
  DecimalSum s;
  for (std::size_t i = 0; i < count; ++i) {
    const int position = static_cast<int>(2 * i);
    if (AddTermExactly(s, digits[i], position)) continue;
    // At a tie the double roundings decide: take the decimal add.
    BcdReal sum = RealOfSum(s);
    BcdAdd(sum, RealOfSum(Normalised(digits[i], position)));
    s = SumOfReal(sum);
  }
  return RealOfSum(s);
}

// A byte holds log_100(256) < 1.25 base-100 digits.
constexpr std::size_t kMostBase100Digits = kMaxLimbs * 8 * 5 / 4 + 1;

// The base-100 digits of |x|, least significant first (0 is the one digit
// 0), into digits; their count. x is consumed.
std::size_t Base100Digits(BigInt* x, std::uint8_t* digits) {
  Limbs v;
  Load(v, x);
  CasFree(x);
  std::size_t count = 0;
  // Nine at a time: one pass over the limbs per 10^18.
  for (;;) {
    std::uint64_t chunk = DivSmall(v, 1'000'000'000'000'000'000ULL);
    if (v.n == 0) {
      do {
        digits[count++] = static_cast<std::uint8_t>(chunk % 100);
        chunk /= 100;
      } while (chunk > 0);
      break;
    }
    for (int k = 0; k < 9; ++k, chunk /= 100) digits[count++] = static_cast<std::uint8_t>(chunk % 100);
  }
  return count;
}

// The integer of these digits rounded once to 13 digits, half up.
BcdReal RoundedOnceSum(const std::uint8_t* digits, std::size_t count) {
  std::string text;
  for (std::size_t i = count; i-- > 0;) {
    text.push_back(static_cast<char>('0' + digits[i] / 10));
    text.push_back(static_cast<char>('0' + digits[i] % 10));
  }
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return RealOfSum({});
  text.erase(0, first);
  if (text.size() <= 13) return RealOfSum(Normalised(std::stoull(text), 0));
  std::uint64_t kept = std::stoull(text.substr(0, 13));
  int exponent = static_cast<int>(text.size()) - 13;
  if (text[13] >= '5' && ++kept == kThirteenDigits) {
    kept /= 10;
    ++exponent;
  }
  return RealOfSum(Normalised(kept, exponent));
}

// |x| in 13 digits: short integers summed by small (exactly, or rounded
// once), longer ones in 13-digit steps; then the sign.
BcdReal ToBcd(BigInt* x, CasErrorCode* error, BcdReal (*small)(const std::uint8_t*, std::size_t)) {
  NeedBlock(x);
  if (error == nullptr) CasRaiseError(kCasErrInternal);
  *error = kCasOk;
  const bool negative = BigIsNegative(x);
  std::uint8_t digits[kMostBase100Digits];
  const std::size_t count = Base100Digits(x, digits);
  BcdReal sum = count <= kExactStepDigits ? small(digits, count) : StepwiseSum(digits, count, error);
  if (*error != kCasOk) return sum;
  if (negative) BcdNegate(sum);
  return sum;
}

}  // namespace

BcdReal BigToBcd(BigInt* x, CasErrorCode* error) { return ToBcd(x, error, ExactStepSum); }

BcdReal BigToBcdRoundedOnce(BigInt* x, CasErrorCode* error) { return ToBcd(x, error, RoundedOnceSum); }

namespace cas {

BigInt* BigTruncateReal(const BcdReal& r, bool* hasFraction, bool* isNegative) {
  const DecodedReal d = Decode(r);
  bool fraction = false;
  std::string integer;
  if (!d.zero) {
    for (int i = 0; i < 15; ++i) {
      if (i <= d.exponent)
        integer.push_back(d.digits[i]);
      else if (d.digits[i] != '0')
        fraction = true;
    }
    if (d.exponent > 14) integer.append(static_cast<std::size_t>(d.exponent - 14), '0');
  }
  if (hasFraction != nullptr) *hasFraction = fraction;
  if (isNegative != nullptr) *isNegative = d.negative && !d.zero;
  BigInt* value = BigFromDecimalText(integer.c_str());
  if (d.negative && !BigIsSpecial(value)) BigNegate(value);
  if (d.negative && BigIsSpecial(value)) BigBytes(value)[0] |= kBigSignBit;
  return value;
}

}  // namespace cas

BigInt* BigFromBcd(const BcdReal& r) { return cas::BigTruncateReal(r, nullptr, nullptr); }
