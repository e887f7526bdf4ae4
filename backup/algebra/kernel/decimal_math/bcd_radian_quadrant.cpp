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


// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// pi/2 as the sum of three doubles, and 2/pi.
constexpr double kHalfPiHead = 0x1.921fb54442d18p+0;
constexpr double kHalfPiMiddle = 0x1.1a62633145c07p-54;
constexpr double kHalfPiTail = -0x1.f1976b7ed8fbcp-110;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// The same split in pairs of doubles, for the angles whose remainder it
// can promise: the quarter turn is not in doubt and the remainder's error
// bound keeps it clear of the midpoints between doubles, so the nearest
// double is the one the 113-bit road gives. False for the rest (an angle
// beside a multiple of pi/2 or beside an odd multiple of pi/4, digits past
// 22 places), which that road then takes. The 113-bit road costs software
// operations by the score, and a numeric search reduces an angle at each
// of its points.
bool QuickQuadrant(std::int64_t mantissa, int exponent, double* remainder, int* quadrant) {
  if (exponent < -22) return false;
  if (exponent > 0) {  // a whole angle below 1E9: exact as a double
    for (int i = 0; i < exponent; ++i) mantissa *= 10;
    exponent = 0;
  }
  const double scale = kExactPowersOfTen[-exponent];
  // x = xHead + xTail to about 2^-104 of x: the remainder of a rounded
  // quotient is exact through the fused multiply-add.
  const double mHead = static_cast<double>(mantissa);
  const double mTail = static_cast<double>(mantissa - static_cast<std::int64_t>(mHead));
  const double xHead = mHead / scale;
  const double xTail = (std::fma(-xHead, scale, mHead) + mTail) / scale;
  const double turns = xHead * kTwoOverPi;
  const double q = std::nearbyint(turns);
  if (std::fabs(turns - q) > 0.5 - 0x1p-30) return false;
  // r = x - q pi/2: q times the head exactly (a product and its error), the
  // difference with x's head exactly (two-sum), the small parts added.
  const double product = q * kHalfPiHead;
  const double productError = std::fma(q, kHalfPiHead, -product);
  const double head = xHead - product;
  const double back = head - xHead;
  const double headError = (xHead - (head - back)) + (-product - back);
  const double tail = headError - productError + xTail - q * kHalfPiMiddle - q * kHalfPiTail;
  const double r = head + tail;
  const double part = r - head;
  const double rest = (head - (r - part)) + (tail - part);  // what rounding r dropped, exactly
  const double bound = std::fabs(xHead) * 0x1p-98;
  const double gap = std::nextafter(std::fabs(r), INFINITY) - std::fabs(r);
  if (!(std::fabs(rest) + bound < 0.25 * gap)) return false;
  *remainder = r;
  *quadrant = static_cast<int>(((static_cast<std::int64_t>(q) % 4) + 4) % 4);
  return true;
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
  if (QuickQuadrant(mantissa, exponent, remainder, quadrant)) return true;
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
