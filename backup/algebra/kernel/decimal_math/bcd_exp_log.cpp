// Square root, exponentials and logarithms. The C library's exp, log, log10
// and log1p are used directly: going through log2 and powers of two in
// double precision would lose digits for large arguments (and log(1 + x)
// for small ones).

#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"

#include <cmath>
#include <limits>

using namespace bcd_detail;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long double kLnTen = 2.302585092994045684017991454684364208L;

template <class T> BcdStatus SqrtT(T& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const double v = Read(x);
  if (v < 0) return MakeError(x, BcdErrNotReal);
  return Result(std::sqrt(v), x);
}

template <class F> BcdStatus Apply(BcdReal& x, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  return Result(f(Read(x)), x);
}

// A logarithm: negative arguments are not real, zero gives -infinity.
template <class F> BcdStatus Logarithm(BcdReal& x, double lowest, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const double v = Read(x);
  if (v < lowest) return MakeError(x, BcdErrNotReal);
  if (v == lowest) return Result(-kInf, x);
  return Result(f(v), x);
}

// Near 1 the logarithm depends on x - 1 alone, taken on the exact digits:
// ln(1.000000001) read as a double was off from the 8th digit, and
// log(1.0000000001) from the 7th.
template <class F> BcdStatus LogarithmNearOne(BcdReal& x, F f, long double scale) {
  long double t = 0;
  const double v = BcdKindOf(x) == BcdKind::Finite ? BcdToDouble(x) : 0.0;
  const bool nearOne = v > 0.5 && v < 2.0 && BcdMinusOne(x, &t);
  return Logarithm(x, 0.0, [nearOne, t, f, scale](double w) {
    return nearOne ? static_cast<double>(std::log1p(t) / scale) : f(w);
  });
}

}  // namespace

BcdStatus BcdSqrt(BcdReal& x) { return SqrtT(x); }
BcdStatus BcdWideSqrt(BcdWideReal& x) { return SqrtT(x); }
BcdStatus BcdExp(BcdReal& x) { return Apply(x, [](double v) { return std::exp(v); }); }
BcdStatus BcdPow10(BcdReal& x) { return Apply(x, [](double v) { return std::pow(10.0, v); }); }
BcdStatus BcdLn(BcdReal& x) {
  return LogarithmNearOne(x, [](double w) { return std::log(w); }, 1.0L);
}
BcdStatus BcdLog10(BcdReal& x) {
  return LogarithmNearOne(x, [](double w) { return std::log10(w); }, kLnTen);
}
BcdStatus BcdLogOfOnePlus(long double t, bool common, BcdReal& x) {
  if (!(t > -1.0L) || !std::isfinite(t)) return MakeError(x, BcdErrNotReal);
  return Result(static_cast<double>(std::log1p(t) / (common ? kLnTen : 1.0L)), x);
}
BcdStatus BcdLn1p(BcdReal& x) { return Logarithm(x, -1.0, [](double v) { return std::log1p(v); }); }
