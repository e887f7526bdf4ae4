// Integer parts and rounding.

#include "backup/algebra/kernel/decimal/bcd_round.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"

#include <cmath>
#include <limits>

using namespace bcd_detail;

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Applies f to a finite value; anything that is not finite, or reads as
// infinite, becomes undefined.
template <class F> BcdStatus OnFinite(BcdReal& x, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const double v = Read(x);
  if (Kind(x) != BcdKind::Finite || std::isinf(v)) {
    MakeUndefined(x);
    return 0;
  }
  return Result(f(v), x);
}

double IntegerPart(double v) {
  double whole = 0;
  std::modf(v, &whole);
  return whole;
}

// The checks shared by the significant-digit roundings. Returns true when
// they decide the result.
bool SettleRounding(BcdReal& x, std::uint16_t n, BcdStatus& status) {
  if (SettleUnary(x, status)) return true;
  status = 0;
  if (IsInfinite(Kind(x))) {
    status = MakeError(x, BcdErrInfiniteOperand);
    return true;
  }
  if (Read(x) == 0.0) return true;
  if (n == 0 || n > 15) {
    status = MakeError(x, BcdErrDomain);
    return true;
  }
  return false;
}

}  // namespace

BcdStatus BcdIntPart(BcdReal& x) { return OnFinite(x, IntegerPart); }

BcdStatus BcdFracPart(BcdReal& x) {
  return OnFinite(x, [](double v) {
    double whole = 0;
    return std::modf(v, &whole);
  });
}

BcdStatus BcdFloor(BcdReal& x) {
  return OnFinite(x, [](double v) {
    double whole = 0;
    const double fraction = std::modf(v, &whole);
    return (v < 0 && fraction != 0) ? whole - 1 : whole;
  });
}

BcdStatus BcdRoundToInteger(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) return MakeError(x, BcdErrInfiniteOperand);
  if (Read(x) == 0.0) return 0;
  return OnFinite(x, [](double v) { return IntegerPart(v + 0.5); });
}

BcdStatus BcdRoundSignificant(BcdReal& x, std::uint16_t n) {
  BcdStatus status = 0;
  if (SettleRounding(x, n, status)) return status;
  return OnFinite(x, [n](double v) {
    const double l = std::log10(std::fabs(v));
    if (!std::isfinite(l)) return kUndefined;
    const double t = std::trunc(l);
    const double k = l > 0 ? t - n + 2 : t - n + 1;
    const double s = std::pow(10.0, k);
    if (!std::isfinite(s)) return kUndefined;
    const double q = v > 0 ? (v + s / 2) / s : (v - s / 2) / s;
    return std::trunc(q) * s;
  });
}

BcdStatus BcdRoundUpSignificant(BcdReal& x, std::uint16_t n) {
  BcdStatus status = 0;
  if (SettleRounding(x, n, status)) return status;
  return OnFinite(x, [n](double v) {
    const double l = std::log10(v);  // NaN for a negative v: undefined
    if (!std::isfinite(l)) return kUndefined;
    const double s = std::pow(10.0, std::trunc(l) - n);
    if (!std::isfinite(s)) return kUndefined;
    return std::trunc((v + 0.9 * s) / s) * s;
  });
}
