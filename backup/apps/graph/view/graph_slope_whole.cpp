// Whole-number slopes stored to the places their bound fixes.

#include "backup/apps/graph/view/graph_slope_whole.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"

BcdReal GraphWholeSlope(const BcdReal& shown, double value, double error, int* digits) {
  if (!GraphShowsFalseZeros(shown, *digits) || !std::isfinite(value) || !std::isfinite(error) || value == 0)
    return shown;
  // The place of shown's last fixed digit: finer places only.
  const int last = static_cast<int>(std::floor(std::log10(std::fabs(BcdToDouble(shown))))) - *digits + 1;
  for (int place = -1; place < last; ++place) {
    const double unit = std::pow(10.0, place);
    const double low = std::round((value - error) / unit);
    if (low != std::round((value + error) / unit) || low == 0) continue;
    // A 5 that value lies below was rounded up to.
    if (std::fmod(std::fabs(low), 10.0) == 5 && std::fabs(low * unit) > std::fabs(value)) return shown;
    BcdReal kept{};
    BcdFromDouble(low * unit, kept);
    if (!graphbcd::Finite(kept)) return shown;
    *digits = static_cast<int>(std::floor(std::log10(std::fabs(low * unit)))) - place + 1;
    return kept;
  }
  return shown;
}
