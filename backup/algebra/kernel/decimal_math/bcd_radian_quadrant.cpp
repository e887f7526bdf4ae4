#include "backup/algebra/kernel/decimal_math/bcd_radian_quadrant.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_decimal_read.h"
#include "backup/algebra/kernel/decimal_math/bcd_wide_half_pi.h"

namespace bcd_radian_quadrant_detail {

using Quad = bcd_wide_pi::Quad;
using Pair = bcd_wide_pi::QuadPair;
using bcd_wide_pi::HalfPi;
using bcd_wide_pi::TwoProduct;
using bcd_wide_pi::TwoSum;

constexpr double kLimit = 1e9;
// Below this magnitude the angle needs no reduction.
constexpr double kQuarterTurn = 0.78;

// Exact in 113 bits up to 10^48. Kept in a table: each product is a
// software operation on 128-bit floats, and a numeric search reduces an
// angle for each of its points.
constexpr int kTabledPowers = 49;

Quad PowerOfTen(int n) {
  static const std::array<Quad, kTabledPowers> powers = [] {
    std::array<Quad, kTabledPowers> table{};
    table[0] = 1;
    for (int i = 1; i < kTabledPowers; ++i) table[i] = table[i - 1] * 10;
    return table;
  }();
  if (n >= 0 && n < kTabledPowers) return powers[n];
  Quad p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace bcd_radian_quadrant_detail

bool BcdRadiansQuadrant(const BcdReal& x, double* remainder, int* quadrant) {
  using namespace bcd_radian_quadrant_detail;
  if (BcdKindOf(x) != BcdKind::Finite) return false;
  const double value = BcdToDouble(x);
  if (!(std::fabs(value) < kLimit)) return false;
  if (std::fabs(value) < kQuarterTurn) {
    *remainder = value;
    *quadrant = 0;
    return true;
  }
  std::int64_t mantissa = 0;
  int exponent = 0;
  if (!bcd_degree_detail::ReadDecimal(x, &mantissa, &exponent)) return false;
  // x = numerator / scale, both exact in 113 bits: the magnitude is below
  // 1E9 and at least 0.78, so the mantissa's 18 digits at most leave a
  // scale of at most 1E18.
  Quad numerator = static_cast<Quad>(mantissa);
  Quad scale = 1;
  if (exponent >= 0) {
    numerator *= PowerOfTen(exponent);
  } else {
    scale = PowerOfTen(-exponent);
  }
  // x as a pair: the quotient and the exact rest of the division.
  const Quad xHi = numerator / scale;
  const Pair back = TwoProduct(xHi, scale);
  const Quad xLo = ((numerator - back.hi) - back.lo) / scale;

  const Pair halfPi = HalfPi();
  const Quad nearest = xHi / halfPi.hi;
  const auto turns = static_cast<std::int64_t>(nearest < 0 ? nearest - static_cast<Quad>(0.5) : nearest + static_cast<Quad>(0.5));
  const auto q = static_cast<Quad>(turns);
  // r = x - q (pi/2): q times the head exactly, the tail's product far
  // below the last digit the remainder needs.
  const Pair multiple = TwoProduct(q, halfPi.hi);
  const Pair head = TwoSum(xHi, -multiple.hi);
  const Quad tail = head.lo + xLo - multiple.lo - q * halfPi.lo;
  *remainder = static_cast<double>(head.hi + tail);
  *quadrant = static_cast<int>(((turns % 4) + 4) % 4);
  return true;
}
