#include "backup/algebra/simplify/approx/cas_power_digits.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_decimal_read.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// A unit in the last place of a long double, relative.
constexpr long double kUnit = 1.0842021724855044340e-19L;
// glibc's logl, log1pl and expl stay within a unit or two of the last
// place; the bound allows four times as much for each.
constexpr long double kLibmUnits = 8;
// Past this relative error the long double power fixes no 13 digits.
constexpr long double kMostError = 1e-14L;
// Results are left to the double power outside its range: its overflow
// and underflow rules hold there.
constexpr long double kLargest = 1e300L;
constexpr long double kSmallest = 1e-300L;

// Powers of ten an int64 holds.
constexpr int kExactTens = 18;

constexpr long double kLnTen = 2.302585092994045684017991454684364208L;

// The integers p and q of an exponent p/q (an integer or fraction node)
// small enough to be exact in a long double.
bool SmallExponent(const CasNode* exponent, std::int64_t* p, std::int64_t* q) {
  *q = 1;
  if (exponent->opcode == kOpInteger) return CasSmallIntegerValue(exponent, p, 7);
  if (exponent->opcode != kOpFraction || exponent->count != 2) return false;
  return CasSmallIntegerValue(exponent->u.links.first, p, 7) &&
         CasSmallIntegerValue(exponent->u.links.cells->operand, q, 7) && *q > 0;
}

std::int64_t PowerOfTen(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// x = top/bottom·10^shift > 0, its parts exact integers.
struct ExactPositive {
  std::int64_t top = 0;
  std::int64_t bottom = 1;
  int shift = 0;
};

// x^(p/q) as e^((p/q) ln x), with a bound on its relative error: ln x by
// log1p on the exact distance from 1 near 1, else from the logarithms of
// its parts. False where the bound is too wide to fix 13 digits, or the
// value lies outside the double range.
bool LongDoublePower(const ExactPositive& x, std::int64_t p, std::int64_t q, CasBounds* out) {
  long double logarithm = 0;
  long double logError = 0;
  const std::int64_t distance = x.top - x.bottom;
  if (x.shift == 0 && distance > -x.bottom / 2 && distance < x.bottom / 2) {
    logarithm = std::log1p(static_cast<long double>(distance) / static_cast<long double>(x.bottom));
    logError = kLibmUnits * kUnit * std::fabs(logarithm);
  } else {
    const long double top = std::log(static_cast<long double>(x.top));
    const long double bottom = std::log(static_cast<long double>(x.bottom));
    const long double tens = x.shift * kLnTen;
    logarithm = top - bottom + tens;
    logError = kLibmUnits * kUnit * (std::fabs(top) + std::fabs(bottom) + std::fabs(tens) + std::fabs(logarithm));
  }
  const long double y = static_cast<long double>(p) / static_cast<long double>(q);
  const long double exponent = logarithm * static_cast<long double>(p) / static_cast<long double>(q);
  const long double exponentError = std::fabs(y) * logError + kLibmUnits * kUnit * std::fabs(exponent);
  const long double error = exponentError + kLibmUnits * kUnit;
  if (!(error < kMostError)) return false;
  const long double value = std::exp(exponent);
  if (!(value < kLargest && value > kSmallest)) return false;
  // e^(a+d) lies within e^a·(1 ± 2|d|) for |d| that small.
  *out = {value * (1 - 2 * error), value * (1 + 2 * error)};
  return true;
}

// The power from the long double bounds, where they settle 13 digits.
CasNode* LongDoubleDigits(const ExactPositive& x, const CasNode* exponent) {
  std::int64_t p = 0;
  std::int64_t q = 1;
  CasBounds bounds{};
  BcdReal value{};
  if (x.top <= 0 || x.bottom <= 0 || !SmallExponent(exponent, &p, &q) || !LongDoublePower(x, p, q, &bounds) ||
      !CasBoundsRounded(bounds, &value))
    return nullptr;
  return CasNewRealLeaf(value);
}

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// v·cos and v·sin of the angle p pi/q (p/q not a half-integer, so neither
// is 0), v within bounds: each part's bounds from the long double cosine
// and sine, whose angle is off by a few units of its last place.
bool TurnedParts(const CasBounds& v, std::int64_t p, std::int64_t q, CasBounds* re, CasBounds* im) {
  // p taken into (-q, q]: the angle into (-pi, pi].
  std::int64_t turn = p % (2 * q);
  if (turn > q) turn -= 2 * q;
  if (turn <= -q) turn += 2 * q;
  const long double angle = kPi * static_cast<long double>(turn) / static_cast<long double>(q);
  const long double slack = kLibmUnits * kUnit * (1 + std::fabs(angle));
  const long double c = std::cos(angle);
  const long double s = std::sin(angle);
  if (std::fabs(c) < 1e-3L || std::fabs(s) < 1e-3L) return false;
  auto scaled = [&v, slack](long double f) {
    const long double a = v.low * (f - slack), b = v.low * (f + slack);
    const long double c2 = v.high * (f - slack), d = v.high * (f + slack);
    const long double low = std::fmin(std::fmin(a, b), std::fmin(c2, d));
    const long double high = std::fmax(std::fmax(a, b), std::fmax(c2, d));
    // Each product rounds by a unit more.
    return CasBounds{low - std::fabs(low) * 2 * kUnit, high + std::fabs(high) * 2 * kUnit};
  };
  *re = scaled(c);
  *im = scaled(s);
  return true;
}

// base^exponent (both borrowed) on the big-integer bounds.
CasNode* BoundedPower(const CasNode* base, const CasNode* exponent) {
  CasNode* power = CasNewBinary(kOpPower, CasCopyTree(base), CasCopyTree(exponent));
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { value = CasConstantByDigits(power, 13, false); });
  CasFreeTree(power);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && value != nullptr && value->opcode == kOpReal) {
    const long double size = std::fabs(static_cast<long double>(BcdToDouble(value->u.real)));
    if (size < kLargest && size > kSmallest) return value;
  }
  if (value != nullptr) CasFreeTree(value);
  return nullptr;
}

bool IsExactExponent(const CasNode* exponent) {
  return exponent != nullptr && (exponent->opcode == kOpInteger || exponent->opcode == kOpFraction);
}

}  // namespace

CasNode* CasDecimalPowerDigits(const BcdReal& x, const CasNode* exponent) {
  if (!IsExactExponent(exponent) || BcdKindOf(x) != BcdKind::Finite || BcdToDouble(x) <= 0) return nullptr;
  ExactPositive exact;
  if (bcd_degree_detail::ReadDecimal(x, &exact.top, &exact.shift)) {
    // A fraction of a power of ten the integers hold: its distance from 1
    // is exact.
    if (exact.shift < 0 && exact.shift >= -kExactTens) {
      exact.bottom = PowerOfTen(-exact.shift);
      exact.shift = 0;
    }
    if (CasNode* power = LongDoubleDigits(exact, exponent)) return power;
  }
  CasNode* base = CasBcdToRational(x);
  CasNode* power = base->opcode == kOpReal ? nullptr : BoundedPower(base, exponent);
  CasFreeTree(base);
  return power;
}

CasNode* CasRationalPowerDigits(const CasNode* base, const CasNode* exponent) {
  if (!IsExactExponent(exponent) || base == nullptr || (base->opcode != kOpInteger && base->opcode != kOpFraction) ||
      CasNumberSign(base) <= 0)
    return nullptr;
  ExactPositive exact;
  const bool small = base->opcode == kOpInteger
                         ? CasSmallIntegerValue(base, &exact.top, 7)
                         : base->count == 2 && CasSmallIntegerValue(base->u.links.first, &exact.top, 7) &&
                               CasSmallIntegerValue(base->u.links.cells->operand, &exact.bottom, 7);
  if (small)
    if (CasNode* power = LongDoubleDigits(exact, exponent)) return power;
  return BoundedPower(base, exponent);
}

CasNode* CasNegativeDecimalPowerDigits(const BcdReal& x, const CasNode* exponent) {
  if (exponent == nullptr || exponent->opcode != kOpFraction || BcdKindOf(x) != BcdKind::Finite || BcdToDouble(x) >= 0)
    return nullptr;
  ExactPositive exact;
  std::int64_t p = 0;
  std::int64_t q = 1;
  if (!bcd_degree_detail::ReadDecimal(x, &exact.top, &exact.shift) || !SmallExponent(exponent, &p, &q)) return nullptr;
  exact.top = -exact.top;
  if (exact.shift < 0 && exact.shift >= -kExactTens) {
    exact.bottom = PowerOfTen(-exact.shift);
    exact.shift = 0;
  }
  CasBounds magnitude{};
  CasBounds re{};
  CasBounds im{};
  BcdReal a{};
  BcdReal b{};
  if (exact.top <= 0 || !LongDoublePower(exact, p, q, &magnitude) || !TurnedParts(magnitude, p, q, &re, &im) ||
      !CasBoundsRounded(re, &a) || !CasBoundsRounded(im, &b))
    return nullptr;
  return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(a), CasNewRealLeaf(b));
}
