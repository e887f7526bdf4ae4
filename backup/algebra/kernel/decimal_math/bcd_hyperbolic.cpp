// Hyperbolic functions and their inverses. The inverses use the C library's
// asinh, acosh and atanh: the logarithm formulas lose most of their digits
// near zero (asinh(1E-10) would come out as 1.00000008274E-10) and squaring
// overflows for arguments the functions themselves handle (asinh(1E200) is
// about 461, not infinity).

#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"

#include "backup/algebra/kernel/decimal/bcd_sign.h"

#include <cmath>
#include <limits>

using namespace bcd_detail;

namespace {

constexpr double kHyperbolicInf = std::numeric_limits<double>::infinity();

template <class F> BcdStatus ApplyHyperbolic(BcdReal& x, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  return Result(f(Read(x)), x);
}

// |x| >= 5E999, decided on the digits since the double reads it as infinite.
bool BeyondLimit(const BcdReal& x) {
  const std::uint16_t word = Word(x);
  if (word == 0) return false;
  const int e = DecodeExponent(word);
  return e > 999 || (e == 999 && DigitAt(x.bytes, 0) >= 5);
}

}  // namespace

BcdStatus BcdSinh(BcdReal& x) { return ApplyHyperbolic(x, [](double v) { return std::sinh(v); }); }
BcdStatus BcdCosh(BcdReal& x) { return ApplyHyperbolic(x, [](double v) { return std::cosh(v); }); }
BcdStatus BcdTanh(BcdReal& x) { return ApplyHyperbolic(x, [](double v) { return std::tanh(v); }); }

BcdStatus BcdAsinh(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (Kind(x) == BcdKind::Finite && BeyondLimit(x)) return MakeError(x, BcdErrDomain);
  return Result(std::asinh(Read(x)), x);
}

BcdStatus BcdAcosh(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const BcdKind k = Kind(x);
  if (k == BcdKind::MinusInfinity) return MakeError(x, BcdErrNotReal);
  if (k == BcdKind::Finite && Word(x) < kBcdNegativeWord && BeyondLimit(x)) return MakeError(x, BcdErrDomain);
  const double v = Read(x);
  if (v < 1.0) return MakeError(x, BcdErrNotReal);
  long double t = 0;
  if (v < 2.0 && BcdMinusOne(x, &t)) return Result(static_cast<double>(std::log1p(t + std::sqrt(t * (2 + t)))), x);
  return Result(std::acosh(v), x);
}

BcdStatus BcdAtanh(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) return MakeError(x, BcdErrNotReal);
  const double v = Read(x);
  if (std::fabs(v) > 1.0) return MakeError(x, BcdErrNotReal);
  if (v == 1.0) return Result(kHyperbolicInf, x);
  if (v == -1.0) return Result(-kHyperbolicInf, x);
  // atanh x = sgn x * log1p(2|x| / (1 - |x|)) / 2, 1 - |x| exact.
  BcdReal magnitude = x;
  BcdAbs(magnitude);
  long double t = 0;
  if (std::fabs(v) >= 0.5 && BcdMinusOne(magnitude, &t)) {
    const long double a = std::fabs(static_cast<long double>(v));
    const long double value = std::log1p(2 * a / -t) / 2;
    return Result(static_cast<double>(v < 0 ? -value : value), x);
  }
  return Result(std::atanh(v), x);
}

BcdStatus BcdAtanhRealPartBeyondOne(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const double v = Read(x);
  if (!(std::fabs(v) > 1.0)) return MakeError(x, BcdErrDomain);
  if (std::isinf(v)) return Result(0.0, x);
  BcdReal magnitude = x;
  BcdAbs(magnitude);
  long double t = 0;
  if (!BcdMinusOne(magnitude, &t)) return MakeError(x, BcdErrDomain);
  const long double value = std::log1p(2 / t) / 2;
  return Result(static_cast<double>(v < 0 ? -value : value), x);
}
