// Big integers: conversion to and from decimal reals.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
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

BcdReal BigToBcd(BigInt* x, CasErrorCode* error) {
  NeedBlock(x);
  if (error == nullptr) CasRaiseError(kCasErrInternal);
  *error = kCasOk;
  const bool negative = BigIsNegative(x);
  Limbs v;
  Load(v, x);
  CasFree(x);
  // Base-100 digits, least significant first; 0 is the one digit 0.
  std::basic_string<std::uint8_t> digits;
  do {
    digits.push_back(static_cast<std::uint8_t>(DivSmall(v, 100)));
  } while (v.n > 0);

  BcdReal hundred{}, power{}, sum{};
  BcdFromInt16(100, hundred);
  BcdFromSmallInt(1, power);
  BcdFromSmallInt(0, sum);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    BcdReal term = power, digit{};
    BcdFromInt16(digits[i], digit);
    BcdMul(term, digit);
    if ((*error = CasRealStatusToError(term)) != kCasOk) return sum;
    BcdAdd(sum, term);
    if ((*error = CasRealStatusToError(sum)) != kCasOk) return sum;
    if (i + 1 < digits.size()) {
      BcdMul(power, hundred);
      if ((*error = CasRealStatusToError(power)) != kCasOk) return sum;
    }
  }
  if (negative) BcdNegate(sum);
  return sum;
}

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
