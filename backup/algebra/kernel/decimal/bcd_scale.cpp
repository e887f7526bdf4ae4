// Scaling by a power of ten.

#include "backup/algebra/kernel/decimal/bcd_scale.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

#include <cmath>

using namespace bcd_detail;

namespace {

// Both widths go through a double: Read converts x, the product is formed in double and Result
// writes it back. Digits beyond a double's precision are therefore lost, which BcdShiftPow10
// avoids.
template <class T> BcdStatus ScaleT(T& x, std::int16_t n) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) return MakeError(x, BcdErrInfiniteOperand);
  const double value = Read(x);
  // Zero leaves before the limits on n are tested, so 0 * 10^1999 stays 0 and does not become an
  // infinity.
  if (value == 0.0) return 0;
  if (n >= 1999) {
    MakeZero(x);
    MakeInfinity(x, value < 0);
    return 0;
  }
  if (n <= -1999) {
    MakeZero(x);
    return 0;
  }
  // Unlike the other kernels, leaving the double range here is an error,
  // not an infinity.
  const double factor = std::pow(10.0, n);
  // The factor is tested by itself: with x = 1E-200 and n = 309 it is already infinite, so the
  // call fails although the product would be 1E109.
  if (std::isinf(factor) || std::isinf(value)) return MakeError(x, BcdErrScaleRange);
  const double scaled = factor * value;
  if (std::isinf(scaled)) return MakeError(x, BcdErrScaleRange);
  return Result(scaled, x);
}

}  // namespace

BcdStatus BcdScalePow10(BcdReal& x, std::int16_t n) { return ScaleT(x, n); }
BcdStatus BcdWideScalePow10(BcdWideReal& x, std::int16_t n) { return ScaleT(x, n); }

BcdStatus BcdShiftPow10(BcdReal& x, int n) {
  if (Kind(x) != BcdKind::Finite) return BcdErrInfiniteOperand;
  const std::uint16_t word = Word(x);
  if (word == 0) return 0;
  const long e = static_cast<long>(DecodeExponent(word)) + n;
  if (e < -999 || e > 999) return BcdErrScaleRange;
  // The new exponent is tried on a copy, so x keeps its value when the range check refuses it.
  // Example: 2.5E3 with n = -5 gives e = -2, hence 2.5E-2.
  BcdReal y = x;
  SetWord(y, EncodeExponent(static_cast<int>(e), word > kBcdNegativeWord));
  if (!BcdInRealRange(y)) return BcdErrScaleRange;
  x = y;
  return 0;
}
