#include "backup/algebra/simplify/elementary/cas_proven_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

constexpr int kShownDigits = 13;
// What the approximation of a constant whose terms do not cancel may carry
// beyond its bounds: the rounding of each step, a few units of the 13th
// digit. Only a value further off (cancelled digits) is replaced.
constexpr long double kApproximationNoise = 1e-10L;
// Bounds about 0 narrower than this come from the exact model of the
// constant, not from its approximation, and place it below what 13 digits
// of its terms can resolve.
constexpr long double kNarrowAboutZero = 1e-15L;

// The decimal value of the approximation of x, or false when it is no real.
bool ApproximateValue(const CasNode* x, long double* out) {
  CasNode* approximated = CasApproximate(CasCopyTree(x));
  const bool real = approximated->opcode == kOpReal;
  if (real) *out = BcdToDouble(approximated->u.real);
  CasFreeTree(approximated);
  return real;
}

// The significant digits of the midpoint that the interval guarantees to
// within one unit of the last (half-width at most half a unit), at most 13;
// 0 when the interval is too wide to fix the first (4E-18 was shown for
// 2.7E-18).
int DigitsCarried(long double mid, long double halfWidth) {
  if (halfWidth <= 0) return kShownDigits;
  const long double leading = std::floor(std::log10(mid));
  const long double digits = std::floor(leading + 1 - std::log10(2 * halfWidth));
  if (!(digits >= 1)) return 0;
  return digits > kShownDigits ? kShownDigits : static_cast<int>(digits);
}

}  // namespace

bool CasDecimalAbsFromBounds(const CasNode* x, CasNode** value) {
  *value = nullptr;
  if (!CasDecimalCommand()) return false;
  CasBounds bounds{};
  if (!CasValueBounds(x, &bounds)) return false;
  const int sign = CasBoundsSign(bounds);
  long double approximation = 0;
  if (sign != kCasSignPositive && sign != kCasSignNegative) {
    // Bounds about 0: only a constant proven to be 0 is settled, as 0
    // (sqrt(2) + sqrt(3) - sqrt(5 + 2 sqrt(6)) came out -1E-12).
    if (!ApproximateValue(x, &approximation)) return false;
    const bool narrow = bounds.high - bounds.low < kNarrowAboutZero;
    if (approximation == 0 && !narrow) return false;
    CasNode* zero = CasNewZero();
    const bool isZero = CasDifferenceIsExactlyZero(x, zero);
    if (isZero) {
      *value = zero;
      return true;
    }
    CasFreeTree(zero);
    // Not 0, closer to it than the bounds can tell: an approximation
    // outside them is its rounding noise alone (pi - 3141592653589793238/
    // 10^18 came out 2.1E-13 for 4.6E-19), and so is any approximation,
    // 0 included, within bounds narrower than the 13 digits reach; no
    // digit is known.
    const long double slack = kApproximationNoise * std::fabs(approximation);
    const bool inside = approximation >= bounds.low - slack && approximation <= bounds.high + slack;
    return narrow || !inside;
  }
  if (!ApproximateValue(x, &approximation)) return false;
  const long double slack = kApproximationNoise * std::fabs(approximation);
  if (approximation >= bounds.low - slack && approximation <= bounds.high + slack) return false;
  const long double mid = std::fabs(bounds.low / 2 + bounds.high / 2);
  const int digits = DigitsCarried(mid, bounds.high / 2 - bounds.low / 2);
  // Bounds too wide to fix even the first digit: no number is shown.
  if (digits < 1) return true;
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", digits - 1, mid);
  BcdReal decimal{};
  BcdFromDouble(std::strtod(text, nullptr), decimal);
  *value = CasNewRealLeaf(decimal);
  return true;
}

CasProvenSign CasSignFromBounds(const CasNode* x) {
  CasBounds bounds{};
  if (!CasValueBounds(x, &bounds)) return CasProvenSign::kNoBounds;
  switch (CasBoundsSign(bounds)) {
    case kCasSignPositive:
      return CasProvenSign::kPositive;
    case kCasSignNegative:
      return CasProvenSign::kNegative;
    case kCasSignZero:
      return CasProvenSign::kZero;
    default:
      break;
  }
  CasNode* zero = CasNewZero();
  const bool isZero = CasDifferenceIsExactlyZero(x, zero);
  CasFreeTree(zero);
  return isZero ? CasProvenSign::kZero : CasProvenSign::kUnknown;
}
