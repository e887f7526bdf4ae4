#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_decimal_read.h"
#include "backup/algebra/kernel/decimal_math/bcd_quadrant_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_wide_half_pi.h"

namespace bcd_pi_sum_detail {

using bcd_wide_pi::Quad;
using bcd_wide_pi::QuadPair;

constexpr std::int64_t kLargestPart = std::int64_t{1} << 52;
constexpr double kLargestTerm = 1e15;
constexpr double kSmallestTerm = 1e-30;

Quad PowerOfTen(int n) {
  Quad p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// n / d as a pair: the quotient and the rounding it left, d exact.
QuadPair Divided(QuadPair n, Quad d) {
  const Quad q = n.hi / d;
  const QuadPair back = bcd_wide_pi::TwoProduct(q, d);
  return {q, ((n.hi - back.hi) - back.lo + n.lo) / d};
}

// A finite decimal as a pair, on its exact digits.
bool TermPair(const BcdReal& x, QuadPair* pair) {
  if (BcdKindOf(x) != BcdKind::Finite) return false;
  const double size = std::fabs(BcdToDouble(x));
  if (size == 0) {
    *pair = {0, 0};
    return true;
  }
  if (!(size < kLargestTerm) || !(size > kSmallestTerm)) return false;
  std::int64_t mantissa = 0;
  int exponent = 0;
  if (!bcd_degree_detail::ReadDecimal(x, &mantissa, &exponent)) return false;
  // The mantissa has at most 18 digits and the size bounds the exponent:
  // numerator and scale stay exact in 113 bits.
  if (exponent >= 0) {
    *pair = {static_cast<Quad>(mantissa) * PowerOfTen(exponent), 0};
  } else {
    *pair = Divided({static_cast<Quad>(mantissa), 0}, PowerOfTen(-exponent));
  }
  return true;
}

// The sum as a pair, or false outside the limits.
bool InReach(std::int64_t numerator, std::int64_t denominator) {
  return denominator > 0 && denominator < kLargestPart && numerator > -kLargestPart && numerator < kLargestPart;
}

// The count terms added onto *sum, each on its exact digits.
bool AddTerms(const BcdReal* terms, int count, QuadPair* sum) {
  for (int i = 0; i < count; ++i) {
    QuadPair term{};
    if (!TermPair(terms[i], &term)) return false;
    const QuadPair head = bcd_wide_pi::TwoSum(sum->hi, term.hi);
    *sum = {head.hi, head.lo + sum->lo + term.lo};
  }
  return true;
}

bool WideSum(const BcdPiSumExact& exact, const BcdReal* terms, int count, QuadPair* sum) {
  if (!InReach(exact.numerator, exact.denominator) || !InReach(exact.whole, exact.wholeDenominator) ||
      !InReach(exact.integer, 1) || count < 0 ||
      (count > 0 && terms == nullptr) || exact.termScale == 0 || !InReach(exact.termScale, exact.termDivisor))
    return false;
  const QuadPair halfPi = bcd_wide_pi::HalfPi();
  const auto twice = static_cast<Quad>(2 * exact.numerator);
  const QuadPair product = bcd_wide_pi::TwoProduct(twice, halfPi.hi);
  *sum = Divided({product.hi, product.lo + twice * halfPi.lo}, static_cast<Quad>(exact.denominator));
  if (exact.whole != 0) {
    const QuadPair rational =
        Divided({static_cast<Quad>(exact.whole), 0}, static_cast<Quad>(exact.wholeDenominator));
    const QuadPair head = bcd_wide_pi::TwoSum(sum->hi, rational.hi);
    *sum = {head.hi, head.lo + sum->lo + rational.lo};
  }
  if (exact.integer != 0) {
    const QuadPair head = bcd_wide_pi::TwoSum(sum->hi, static_cast<Quad>(exact.integer));
    *sum = {head.hi, head.lo + sum->lo};
  }
  if (!AddTerms(&exact.tail, 1, sum)) return false;
  if (exact.termScale == 1 && exact.termDivisor == 1) return AddTerms(terms, count, sum);
  // m times the terms: their sum first, then one exact product of its head
  // (a 113-bit head by a whole m below 2^52), the tail's product far below
  // the last digit.
  QuadPair scaled{0, 0};
  if (!AddTerms(terms, count, &scaled)) return false;
  const auto m = static_cast<Quad>(exact.termScale);
  const QuadPair times = bcd_wide_pi::TwoProduct(m, scaled.hi);
  if (exact.termDivisor != 1) {
    // Divided by n on the pair, its rounding far below the last digit.
    const QuadPair part = Divided({times.hi, times.lo + m * scaled.lo}, static_cast<Quad>(exact.termDivisor));
    const QuadPair head = bcd_wide_pi::TwoSum(sum->hi, part.hi);
    *sum = {head.hi, head.lo + sum->lo + part.lo};
    return true;
  }
  const QuadPair head = bcd_wide_pi::TwoSum(sum->hi, times.hi);
  *sum = {head.hi, head.lo + sum->lo + times.lo + m * scaled.lo};
  return true;
}

// The radian and degree functions' limits in magnitude.
constexpr double kRadianLimit = 1.57079632679489e8;
constexpr double kDegreeLimit = 9e9;
// The wide values' limit: the exact parts' own. A sum of terms that the
// decimal functions refuse past their limits still has a value (the sum of
// sin(123456789.123j) degrees from 1 to 1000 is 0.3577182238...).
constexpr double kWideLimit = 0x1p52;

// The wide sum as an angle in degrees, quarter turns of 90 taken off: the
// rest in [-45, 45] and the quadrant. False past the degree functions'
// limit.
bool OffQuarterTurns(const QuadPair& sum, double limit, int* quadrant, Quad* degrees) {
  if (!(std::fabs(static_cast<double>(sum.hi)) < limit)) return false;
  // sum - 90 q, q whole: 90 q is exact, and so is the head's difference.
  const Quad nearest = sum.hi / 90;
  const auto turns = static_cast<std::int64_t>(nearest < 0 ? nearest - static_cast<Quad>(0.5)
                                                           : nearest + static_cast<Quad>(0.5));
  const QuadPair head = bcd_wide_pi::TwoSum(sum.hi, -static_cast<Quad>(turns) * 90);
  *degrees = head.hi + (head.lo + sum.lo);
  *quadrant = static_cast<int>(((turns % 4) + 4) % 4);
  return true;
}

// The degree functions' angle: the typed sum off its quarter turns.
// kBcdDegreeDone, kBcdDegreeNotHandled, or kBcdDegreePole for a tangent
// whose rest is exactly 0 on an odd quarter turn.
int DegreeAngle(BcdDegreeFunction function, const BcdPiSumExact& exact, const BcdReal* terms, int count,
                double limit, int* quadrant, Quad* degrees, double* size = nullptr) {
  QuadPair sum{};
  if (!WideSum(exact, terms, count, &sum) || !OffQuarterTurns(sum, limit, quadrant, degrees))
    return kBcdDegreeNotHandled;
  if (size != nullptr) *size = std::fabs(static_cast<double>(sum.hi));
  if (function == BcdDegreeFunction::kTan && *degrees == 0 && *quadrant % 2 == 1) return kBcdDegreePole;
  return kBcdDegreeDone;
}

// sin and cos of theta, |theta| at most pi/4, by their series in 113 bits:
// each within a few units of 2^-113 of itself.
void SinCos(Quad theta, Quad* sine, Quad* cosine) {
  const Quad square = theta * theta;
  const Quad small = static_cast<Quad>(0x1p-120);
  Quad odd = theta;
  Quad even = 1;
  Quad s = theta;
  Quad c = 1;
  for (int k = 1; k < 40; ++k) {
    even = -even * square / static_cast<Quad>((2 * k - 1) * (2 * k));
    odd = -odd * square / static_cast<Quad>((2 * k) * (2 * k + 1));
    c += even;
    s += odd;
    const Quad size = even < 0 ? -even : even;
    if (size < small) break;
  }
  *sine = s;
  *cosine = c;
}

// The wide values' error: the rest within 2^-113 of itself and the series
// within a few units more, so 2^-100 of the value is ample; the absolute
// floor covers a rest that cancelled to nearly nothing, and the wide sum's
// own error, some 2^-226 of the angle's size.
constexpr long double kWideRelativeError = 0x1p-100L;
constexpr long double kWideAbsoluteError = 0x1p-200L;

long double WideError(long double value, double angleSize) {
  return std::fabs(value) * kWideRelativeError + kWideAbsoluteError * (1 + static_cast<long double>(angleSize));
}

// The wide sum as a radian angle, quarter turns of pi/2 taken off: the
// rest in [-pi/4, pi/4] and the quadrant. False past the radian functions'
// limit, and for a tangent on its pole (the decimals add up to 0).
bool RadianAngle(BcdPiSumFunction function, const BcdPiSumExact& exact, const BcdReal* terms, int count,
                 double limit, int* quadrant, Quad* radians, double* size = nullptr) {
  QuadPair sum{};
  if (!WideSum(exact, terms, count, &sum)) return false;
  if (!(std::fabs(static_cast<double>(sum.hi)) < limit)) return false;
  if (size != nullptr) *size = std::fabs(static_cast<double>(sum.hi));
  // sum - q pi/2, q whole: q times the head exactly, the tail's product far
  // below the last digit the remainder needs.
  const QuadPair halfPi = bcd_wide_pi::HalfPi();
  const Quad nearest = sum.hi / halfPi.hi;
  const auto turns = static_cast<std::int64_t>(nearest < 0 ? nearest - static_cast<Quad>(0.5)
                                                           : nearest + static_cast<Quad>(0.5));
  const auto q = static_cast<Quad>(turns);
  const QuadPair multiple = bcd_wide_pi::TwoProduct(q, halfPi.hi);
  const QuadPair head = bcd_wide_pi::TwoSum(sum.hi, -multiple.hi);
  *radians = head.hi + (head.lo + sum.lo - multiple.lo - q * halfPi.lo);
  *quadrant = static_cast<int>(((turns % 4) + 4) % 4);
  return !(function == BcdPiSumFunction::kTan && *radians == 0 && *quadrant % 2 == 1);
}

}  // namespace bcd_pi_sum_detail

bool BcdPiMultipleSum(const BcdPiSumExact& exact, const BcdReal* terms, int count, BcdReal& out) {
  using namespace bcd_pi_sum_detail;
  QuadPair sum{};
  if (!WideSum(exact, terms, count, &sum)) return false;
  BcdFromDouble(static_cast<double>(sum.hi + sum.lo), out);
  return true;
}

bool BcdTrigOfPiMultipleSum(BcdPiSumFunction function, const BcdPiSumExact& exact, const BcdReal* terms, int count,
                            BcdReal& out) {
  using namespace bcd_pi_sum_detail;
  int quadrant = 0;
  Quad radians = 0;
  if (!RadianAngle(function, exact, terms, count, kRadianLimit, &quadrant, &radians)) return false;
  const auto remainder = static_cast<double>(radians);
  double value = 0;
  switch (function) {
    case BcdPiSumFunction::kSin: value = bcd_quadrant_trig::SinQuadrant(remainder, quadrant); break;
    case BcdPiSumFunction::kCos: value = bcd_quadrant_trig::CosQuadrant(remainder, quadrant); break;
    case BcdPiSumFunction::kTan: value = bcd_quadrant_trig::TanQuadrant(remainder, quadrant); break;
  }
  BcdFromDouble(value, out);
  return true;
}

int BcdDegreeTrigOfPiMultipleSum(BcdDegreeFunction function, const BcdPiSumExact& exact, const BcdReal* terms,
                                 int count, BcdReal& out) {
  using namespace bcd_pi_sum_detail;
  int quadrant = 0;
  Quad degrees = 0;
  const int status = DegreeAngle(function, exact, terms, count, kDegreeLimit, &quadrant, &degrees);
  if (status != kBcdDegreeDone) return status;
  const double radians = static_cast<double>(degrees * (bcd_wide_pi::HalfPi().hi / 90));
  double value = 0;
  switch (function) {
    case BcdDegreeFunction::kSin: value = bcd_quadrant_trig::SinQuadrant(radians, quadrant); break;
    case BcdDegreeFunction::kCos: value = bcd_quadrant_trig::CosQuadrant(radians, quadrant); break;
    case BcdDegreeFunction::kTan: value = bcd_quadrant_trig::TanQuadrant(radians, quadrant); break;
  }
  // A zero carries no sign.
  BcdFromDouble(value == 0 ? 0.0 : value, out);
  return kBcdDegreeDone;
}

bool BcdTrigOfPiMultipleSumWide(BcdPiSumFunction function, const BcdPiSumExact& exact, const BcdReal* terms,
                                int count, BcdWideValue* out) {
  using namespace bcd_pi_sum_detail;
  int quadrant = 0;
  Quad radians = 0;
  double size = 0;
  if (!RadianAngle(function, exact, terms, count, kWideLimit, &quadrant, &radians, &size)) return false;
  Quad sine = 0;
  Quad cosine = 1;
  SinCos(radians, &sine, &cosine);
  const Quad bySine[4] = {sine, cosine, -sine, -cosine};
  const Quad byCosine[4] = {cosine, -sine, -cosine, sine};
  Quad value = 0;
  switch (function) {
    case BcdPiSumFunction::kSin: value = bySine[quadrant]; break;
    case BcdPiSumFunction::kCos: value = byCosine[quadrant]; break;
    case BcdPiSumFunction::kTan: value = quadrant % 2 == 0 ? sine / cosine : -cosine / sine; break;
  }
  const auto high = static_cast<long double>(value);
  out->high = high;
  out->low = static_cast<long double>(value - static_cast<Quad>(high));
  out->error = WideError(high, size);
  return true;
}

int BcdDegreeTrigOfPiMultipleSumWide(BcdDegreeFunction function, const BcdPiSumExact& exact, const BcdReal* terms,
                                     int count, BcdWideValue* out) {
  using namespace bcd_pi_sum_detail;
  int quadrant = 0;
  Quad degrees = 0;
  double size = 0;
  const int status = DegreeAngle(function, exact, terms, count, kWideLimit, &quadrant, &degrees, &size);
  if (status != kBcdDegreeDone) return status;
  Quad sine = 0;
  Quad cosine = 1;
  SinCos(degrees * (bcd_wide_pi::HalfPi().hi / 90), &sine, &cosine);
  Quad value = 0;
  const Quad bySine[4] = {sine, cosine, -sine, -cosine};
  const Quad byCosine[4] = {cosine, -sine, -cosine, sine};
  switch (function) {
    case BcdDegreeFunction::kSin: value = bySine[quadrant]; break;
    case BcdDegreeFunction::kCos: value = byCosine[quadrant]; break;
    case BcdDegreeFunction::kTan: value = quadrant % 2 == 0 ? sine / cosine : -cosine / sine; break;
  }
  const auto high = static_cast<long double>(value);
  out->high = high;
  out->low = static_cast<long double>(value - static_cast<Quad>(high));
  out->error = WideError(high, size);
  return kBcdDegreeDone;
}
