// Real constants of the engine, made afresh on each call.

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

namespace {
// Builds the engine's decimal constants by value, from small integers, library generators or a
// short calculation. Small and PowerOfTen supply the starting values, and the in-place library
// calls work on a fresh local, so callers share no state.
BcdReal Small(std::uint16_t n) {
  BcdReal x{};
  BcdFromSmallInt(n, x);
  return x;
}
BcdReal PowerOfTen(std::int16_t exponent) {
  BcdReal x{};
  BcdFromInt16(exponent, x);
  BcdPow10(x);
  return x;
}
}  // namespace

BcdReal CasRealZero() { return Small(0); }
BcdReal CasRealOne() { return Small(1); }
BcdReal CasRealTwo() { return Small(2); }
BcdReal CasRealTen() { return Small(10); }

BcdReal CasRealMinusOne() {
  BcdReal x = Small(1);
  BcdNegate(x);
  return x;
}

BcdReal CasRealHalf() {
  BcdReal x{};
  BcdMakeHalf(x);
  return x;
}

BcdReal CasRealPi() {
  BcdReal x{};
  BcdMakePi(x);
  return x;
}

// e is computed as exp(1); the error code is dropped because this fixed argument stays well within
// range.
BcdReal CasRealE() {
  CasErrorCode error = kCasOk;
  return CasRealExp(Small(1), &error);
}

// 10^6 is raised first and then inverted, giving 0.000001.
BcdReal CasRealTiny6() {
  CasErrorCode error = kCasOk;
  const BcdReal million = CasRealPow(Small(10), Small(6), &error);
  return CasRealDiv(Small(1), million, &error);
}

BcdReal CasRealTiny10() { return PowerOfTen(-10); }
BcdReal CasRealTiny14() { return PowerOfTen(-(10 + 4)); }
BcdReal CasRealTiny18() { return PowerOfTen(-(10 + 8)); }

// 2^15 is 32768, one more than CasRealFromShort can take.
BcdReal CasRealTwoPow15() {
  CasErrorCode error = kCasOk;
  BcdReal fifteen{};
  BcdFromInt16(10 + 5, fifteen);
  return CasRealPow(Small(2), fifteen, &error);
}
