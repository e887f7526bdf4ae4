#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"

#include <cmath>
#include <cstdlib>

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/decimal_math/bcd_decimal_read.h"

// A named namespace: unity builds put this file beside others with helpers
// of the same names.
namespace bcd_degree_detail {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
// The forward functions' own limit in degrees.
constexpr double kDegreeLimit = 9e9;

// The value as mantissa * 10^exponent, the mantissa holding every digit.
bool ReadDecimal(const BcdReal& x, std::int64_t* mantissa, int* exponent) {
  char text[kBcdTextBytes];
  BcdToText(x, text);
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::int64_t m = 0;
  int digits = 0;
  for (; *p != '\0' && *p != 'E'; ++p) {
    if (*p == '.') continue;
    if (*p < '0' || *p > '9' || digits == 18) return false;
    m = m * 10 + (*p - '0');
    ++digits;
  }
  const int e = *p == 'E' ? std::atoi(p + 1) : 0;
  *mantissa = negative ? -m : m;
  *exponent = e - (digits - 1);
  return true;
}

std::int64_t PowerOfTen(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// The angle as quarterTurns * 90 + remainder, the remainder in [-45, 45)
// degrees and exactly zero when the angle is a multiple of 90.
void Reduce(std::int64_t mantissa, int exponent, double magnitude, std::int64_t* quarterTurns,
            long double* remainder, bool* exact) {
  if (magnitude < 45.0) {
    *quarterTurns = 0;
    *exact = mantissa == 0;
    long double r = static_cast<long double>(mantissa);
    // Powers of ten up to 10^27 are exact in the long double, so one
    // division rounds once.
    if (exponent < 0) {
      r = -exponent <= 27 ? r / std::pow(10.0L, static_cast<long double>(-exponent))
                          : r * std::pow(10.0L, static_cast<long double>(exponent));
    } else {
      r *= std::pow(10.0L, static_cast<long double>(exponent));
    }
    *remainder = r;
    return;
  }
  // 45 <= |angle| < 9E9: as a whole number of units of 10^-scale degrees,
  // within 64 bits (the mantissa has at most 15 digits, so scale <= 14).
  std::int64_t units = mantissa;
  std::int64_t scale = 1;
  if (exponent >= 0) {
    units *= PowerOfTen(exponent);
  } else {
    scale = PowerOfTen(-exponent);
  }
  const std::int64_t quarter = 90 * scale;
  const std::int64_t turns = FloorDiv(units + 45 * scale, quarter);
  const std::int64_t rest = units - turns * quarter;
  *quarterTurns = turns;
  *exact = rest == 0;
  *remainder = static_cast<long double>(rest) / static_cast<long double>(scale);
}

}  // namespace bcd_degree_detail

int BcdDegreeTrig(BcdDegreeFunction function, BcdReal& x) {
  using namespace bcd_degree_detail;
  if (BcdKindOf(x) != BcdKind::Finite) return kBcdDegreeNotHandled;
  const double magnitude = std::fabs(BcdToDouble(x));
  if (!(magnitude < kDegreeLimit)) return kBcdDegreeNotHandled;
  std::int64_t mantissa = 0;
  int exponent = 0;
  if (!ReadDecimal(x, &mantissa, &exponent)) return kBcdDegreeNotHandled;
  std::int64_t turns = 0;
  long double rest = 0;
  bool onQuarter = false;
  Reduce(mantissa, exponent, magnitude, &turns, &rest, &onQuarter);
  const int quadrant = static_cast<int>(((turns % 4) + 4) % 4);
  const long double radians = rest * kPi / 180.0L;
  const long double s = onQuarter ? 0.0L : std::sin(radians);
  const long double c = onQuarter ? 1.0L : std::cos(radians);
  long double value = 0;
  switch (function) {
    case BcdDegreeFunction::kSin:
      value = quadrant == 0 ? s : quadrant == 1 ? c : quadrant == 2 ? -s : -c;
      break;
    case BcdDegreeFunction::kCos:
      value = quadrant == 0 ? c : quadrant == 1 ? -s : quadrant == 2 ? -c : s;
      break;
    case BcdDegreeFunction::kTan:
      if (quadrant % 2 == 0) {
        value = s / c;
      } else {
        if (onQuarter) return kBcdDegreePole;
        value = -c / s;
      }
      break;
  }
  // A zero carries no sign.
  const double result = value == 0 ? 0.0 : static_cast<double>(value);
  bcd_detail::Result(result, x);
  return kBcdDegreeDone;
}

bool BcdDegreeCotangentZero(const BcdReal& x, const BcdReal& exponent) {
  if (BcdKindOf(exponent) != BcdKind::Finite || !(BcdToDouble(exponent) < 0)) return false;
  BcdReal fraction = exponent;
  if (BcdFracPart(fraction) != 0 || BcdToDouble(fraction) != 0) return false;
  BcdReal angle = x;
  return BcdDegreeTrig(BcdDegreeFunction::kTan, angle) == kBcdDegreePole;
}

void BcdDegreesWithinTurn(BcdReal& x) {
  using namespace bcd_degree_detail;
  if (BcdKindOf(x) != BcdKind::Finite) return;
  const double magnitude = std::fabs(BcdToDouble(x));
  if (!(magnitude > 360.0 && magnitude < kDegreeLimit)) return;
  std::int64_t mantissa = 0;
  int exponent = 0;
  if (!ReadDecimal(x, &mantissa, &exponent)) return;
  std::int64_t turns = 0;
  long double rest = 0;
  bool onQuarter = false;
  Reduce(mantissa, exponent, magnitude, &turns, &rest, &onQuarter);
  // Quarter turns within the turn plus the rest: [-45, 315) degrees, then
  // moved to the angle's own side of zero.
  long double angle = static_cast<long double>(((turns % 4) + 4) % 4) * 90.0L + rest;
  if (mantissa > 0 && angle < 0) angle += 360.0L;
  if (mantissa < 0 && angle > 0) angle -= 360.0L;
  bcd_detail::Result(static_cast<double>(angle), x);
}
