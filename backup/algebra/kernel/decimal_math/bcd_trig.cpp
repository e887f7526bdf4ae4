// Trigonometric functions and angle conversions. The forward functions take
// the angle to radians in double, a radian angle by quarter turns off its
// exact digits first (read as a double, an angle near a multiple of pi/2
// kept only a few digits of its distance from it); the inverse ones
// deliver grads to the long double's 19 digits, which the unit conversion
// then multiplies in the wide form (x 0.9 for degrees, x pi/200 to 23
// digits for radians), so that the angle is rounded once: grads rounded to
// 13 digits first put sin^-1(0.3) at 17.45760312373 degrees for
// 17.457603123722.

#include "backup/algebra/kernel/decimal_math/bcd_trig.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"
#include "backup/algebra/kernel/decimal_math/bcd_quadrant_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_radian_quadrant.h"
#include "backup/algebra/kernel/decimal_math/bcd_radian_turn.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace bcd_detail;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kRadiansPerGrad = kPi / 200.0;
// Largest magnitudes the forward functions accept, by unit.
constexpr double kDegreeLimit = 9e9;
constexpr double kRadianLimit = 1.57079632679489e8;

template <class F> BcdStatus Forward(BcdReal& x, std::uint16_t unit, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) return MakeError(x, BcdErrDomain);
  if (unit > BcdGrads) {
    MakeUndefined(x);
    return 0;
  }
  const double v = Read(x);
  if ((unit == BcdDegrees && std::fabs(v) >= kDegreeLimit) || (unit == BcdRadians && std::fabs(v) >= kRadianLimit) ||
      std::isinf(v)) {
    return MakeError(x, BcdErrDomain);
  }
  double rest = 0.0;
  int quadrant = 0;
  if (unit == BcdRadians && BcdRadiansQuadrant(x, &rest, &quadrant)) return Result(f(rest, quadrant), x);
  const double radians = unit == BcdDegrees ? v * kRadiansPerDegree : (unit == BcdRadians ? v : v * kRadiansPerGrad);
  return Result(f(radians, 0), x);
}

using bcd_quadrant_trig::CosQuadrant;
using bcd_quadrant_trig::SinQuadrant;
using bcd_quadrant_trig::TanQuadrant;

template <class F> BcdStatus WideRadians(BcdReal& x, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) return MakeError(x, BcdErrDomain);
  const double v = std::fabs(Read(x));
  if (v >= kRadianLimit && (v >= kBcdWideRadianLimit || !BcdRadiansWithinTurn(x))) return MakeError(x, BcdErrDomain);
  return Forward(x, BcdRadians, f);
}

// Takes an angle in grads (wide) to the unit; grads and unknown units stay.
BcdStatus GradsToUnit(BcdWideReal& w, std::uint16_t unit) {
  BcdWideReal factor;
  if (unit == BcdDegrees) {
    WideNineTenths(factor);
  } else if (unit == BcdRadians) {
    WidePiOver200(factor);
  } else {
    return 0;
  }
  return BcdWideMul(w, factor);
}

template <class T> void Finish(BcdWideReal& w, T& x);
template <> void Finish(BcdWideReal& w, BcdReal& x) { BcdPack(w, x); }
template <> void Finish(BcdWideReal& w, BcdWideReal& x) { x = w; }

constexpr long double kGradsPerRadianLong = 200.0L / std::numbers::pi_v<long double>;

// An angle in radians as grads in the wide form, to 19 digits: the unit
// conversion rounds it once.
void WideGrads(long double radians, BcdWideReal& w) {
  const long double grads = radians * kGradsPerRadianLong;
  if (!std::isfinite(grads) || grads == 0) {
    BcdWideFromDouble(static_cast<double>(grads), w);
    return;
  }
  char text[48];
  const auto written = std::to_chars(text, text + sizeof text - 1, std::fabs(grads), std::chars_format::scientific, 18);
  *written.ptr = '\0';
  // text: "D.DDDDDDDDDDDDDDDDDDe+XX"
  char digits[20];
  int count = 0;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  digits[count] = '\0';
  BcdWideFromDigits(digits, static_cast<std::int16_t>(std::atoi(p + 1) + 1), grads < 0, w);
}

// An inverse function: `radians` maps the argument to the angle. Grads,
// and a unit no conversion knows, keep the kernel's 13-digit result.
template <class T, class F> BcdStatus Inverse(T& x, std::uint16_t unit, F radians) {
  BcdWideReal w;
  if (unit == BcdDegrees || unit == BcdRadians) {
    WideGrads(radians(x), w);
  } else {
    BcdWideFromDouble(static_cast<double>(radians(x) * kGradsPerRadianLong), w);
  }
  const BcdStatus status = GradsToUnit(w, unit);
  Finish(w, x);
  return status;
}

// arcsin x (cosine false) or arccos x in radians on the exact digits of x;
// near +-1 from the nearer end, where 1 - |x| is exact:
// arccos|x| = 2 arcsin(sqrt((1 - |x|) / 2)).
long double ArcSineOrCosine(const BcdReal& x, bool cosine) {
  long double v = 0;
  if (!BcdToLongDouble(x, &v)) v = Read(x);
  BcdReal magnitude = x;
  BcdAbs(magnitude);
  long double t = 0;
  if (std::fabs(v) < 0.5L || !BcdMinusOne(magnitude, &t)) return cosine ? std::acos(v) : std::asin(v);
  const long double fromEnd = 2 * std::asin(std::sqrt(-t / 2));
  constexpr long double kPiLong = std::numbers::pi_v<long double>;
  if (cosine) return v < 0 ? kPiLong - fromEnd : fromEnd;
  const long double a = kPiLong / 2 - fromEnd;
  return v < 0 ? -a : a;
}

BcdStatus Bounded(BcdReal& x, std::uint16_t unit, bool cosine) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x)) || std::fabs(Read(x)) > 1.0) return MakeError(x, BcdErrNotReal);
  return Inverse(x, unit, [cosine](const BcdReal& v) { return ArcSineOrCosine(v, cosine); });
}

long double LongValue(const BcdReal& x) {
  long double v = 0;
  return BcdToLongDouble(x, &v) ? v : static_cast<long double>(Read(x));
}
long double LongValue(const BcdWideReal& x) { return Read(x); }

template <class T> BcdStatus AtanT(T& x, std::uint16_t unit) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const BcdKind k = Kind(x);
  if (IsInfinite(k)) {
    BcdReal right;
    if (unit == BcdRadians) {
      BcdMakeHalfPi(right);
    } else {
      BcdFromDigits(unit == BcdDegrees ? "9" : "1", unit == BcdDegrees ? 2 : 3, false, right);
    }
    if (k == BcdKind::MinusInfinity) SetWord(right, static_cast<std::uint16_t>(Word(right) + kBcdNegativeWord));
    BcdWideReal w;
    BcdUnpack(right, w);
    Finish(w, x);
    return 0;
  }
  return Inverse(x, unit, [](const T& v) { return std::atan(LongValue(v)); });
}

// x times a factor, for the angle conversions; infinities stay.
BcdStatus Convert(BcdReal& x, std::uint16_t unit, std::uint16_t same, double toDegreesSide, double toGrads) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x)) || unit == same) return 0;
  if (unit > BcdGrads) {
    MakeUndefined(x);
    return 0;
  }
  return Result(Read(x) * (unit == BcdGrads ? toGrads : toDegreesSide), x);
}

}  // namespace

BcdStatus BcdSin(BcdReal& x, std::uint16_t unit) { return Forward(x, unit, SinQuadrant); }
BcdStatus BcdCos(BcdReal& x, std::uint16_t unit) { return Forward(x, unit, CosQuadrant); }
BcdStatus BcdTan(BcdReal& x, std::uint16_t unit) { return Forward(x, unit, TanQuadrant); }
BcdStatus BcdWideRadianSin(BcdReal& x) { return WideRadians(x, SinQuadrant); }
BcdStatus BcdWideRadianCos(BcdReal& x) { return WideRadians(x, CosQuadrant); }
BcdStatus BcdWideRadianTan(BcdReal& x) { return WideRadians(x, TanQuadrant); }

BcdStatus BcdAngleFromRadians(long double radians, std::uint16_t unit, BcdReal& x) {
  return Inverse(x, unit, [radians](const BcdReal&) { return radians; });
}

BcdStatus BcdAsin(BcdReal& x, std::uint16_t unit) { return Bounded(x, unit, false); }
BcdStatus BcdAcos(BcdReal& x, std::uint16_t unit) { return Bounded(x, unit, true); }
BcdStatus BcdAtan(BcdReal& x, std::uint16_t unit) { return AtanT(x, unit); }
BcdStatus BcdWideAtan(BcdWideReal& x, std::uint16_t unit) { return AtanT(x, unit); }

BcdStatus BcdDegreesToUnit(BcdReal& x, std::uint16_t unit) {
  return Convert(x, unit, BcdDegrees, kRadiansPerDegree, 10.0 / 9.0);
}
BcdStatus BcdRadiansToUnit(BcdReal& x, std::uint16_t unit) {
  return Convert(x, unit, BcdRadians, 180.0 / kPi, 200.0 / kPi);
}

BcdStatus BcdAcosRadians(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x)) || std::fabs(Read(x)) > 1.0) return MakeError(x, BcdErrNotReal);
  const double v = Read(x);
  BcdReal magnitude = x;
  BcdAbs(magnitude);
  long double t = 0;
  if (std::fabs(v) < 0.5 || !BcdMinusOne(magnitude, &t)) return Result(std::acos(v), x);
  // The half angle from the nearer end: acos|x| = 2 asin(sqrt((1 - |x|) / 2)).
  const long double a = 2 * std::asin(std::sqrt(-t / 2));
  return Result(static_cast<double>(v < 0 ? std::numbers::pi_v<long double> - a : a), x);
}
