#include "backup/algebra/kernel/decimal_math/bcd_radian_turn.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_decimal_read.h"

namespace bcd_radian_turn_detail {

using Quad = __float128;

// 2 pi as the sum of three doubles, about 34 digits once added in 113 bits.
Quad TwoPi() {
  return static_cast<Quad>(6.283185307179586) + static_cast<Quad>(2.4492935982947064e-16) +
         static_cast<Quad>(-5.989539619436679e-33);
}

Quad PowerOfTen(int n) {
  Quad p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace bcd_radian_turn_detail

bool BcdRadiansWithinTurn(BcdReal& x) {
  using namespace bcd_radian_turn_detail;
  if (BcdKindOf(x) != BcdKind::Finite) return false;
  const double value = BcdToDouble(x);
  if (!(std::fabs(value) < kBcdRadianTurnLimit)) return false;
  std::int64_t mantissa = 0;
  int exponent = 0;
  if (!bcd_degree_detail::ReadDecimal(x, &mantissa, &exponent)) return false;
  const Quad twoPi = TwoPi();
  Quad rest = 0;
  if (exponent < -30) {
    // Below 1E-12 in magnitude: the double holds the value closely enough.
    rest = static_cast<Quad>(value);
    if (rest < 0) rest += twoPi;
  } else {
    // x = numerator / scale, both exact in 113 bits (below 2^67 and 10^30).
    Quad numerator = static_cast<Quad>(mantissa);
    Quad scale = 1;
    if (exponent >= 0) {
      numerator *= PowerOfTen(exponent);
    } else {
      scale = PowerOfTen(-exponent);
    }
    const Quad period = twoPi * scale;
    const auto turns = static_cast<__int128>(numerator / period);
    rest = numerator - static_cast<Quad>(turns) * period;
    if (rest < 0) rest += period;
    if (rest >= period) rest -= period;
    rest /= scale;
  }
  BcdFromDouble(static_cast<double>(rest), x);
  return true;
}
