// The engine's derivative confirmed by differences over longer steps.

#include "backup/apps/graph/view/graph_slope_confirm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/apps/graph/view/graph_bcd.h"

using namespace graphbcd;

namespace {

constexpr int kConfirmLevels = 5;
constexpr int kConfirmTables = 8;
constexpr int kConfirmComponents = 3;
// How far the engine's value may lie from the derivative, relative to it:
// an approximated answer is written with ten significant digits.
constexpr double kConfirmEngineDigits = 1e-9;
// The relative agreement that confirms the engine's value.
constexpr double kConfirmAgreement = 1e-5;

struct ConfirmEstimate {
  double value = std::numeric_limits<double>::quiet_NaN();
  double error = std::numeric_limits<double>::infinity();
};

// Central differences over 10^k / 2^i (i < kConfirmLevels), extrapolated in the
// square of the step; for each wanted component the entry whose neighbours
// agree best, with three times that spread (and the values' own rounding)
// as its bound, where it beats est[c].
int ConfirmTable(const BcdReal& t, int n, int k, const GraphComponentEval& eval, const bool* wanted, double* floor,
                 ConfirmEstimate* est) {
  BcdReal step = GraphPowerOfTen(k);
  double a[kConfirmComponents][kConfirmLevels][kConfirmLevels];
  double noise[kConfirmComponents][kConfirmLevels];
  double widths[kConfirmLevels];
  // f may round to 13 digits a value it works on inside (cos x beside 0
  // in 1 - cos x): its values then step by far more than their own
  // rounding, and a table that agrees with itself by chance would claim a
  // bound it does not have. Measured over the table's shortest step, where
  // the smooth part of f leaves little in the third differences.
  // Over steps so short that f's values stay on one rounding step the
  // third differences see no noise at all: the noise of longer tables
  // (in `floor`, from the longest down) holds for the shorter ones.
  // Only a measurement that stays when the spacing halves is noise; one
  // that falls is f's own curvature and holds for this table alone.
  // Components of a quotient keep their tables' bounds: the quotient's
  // digits are checked on their own (graph_slope_quotient).
  double measuredNoise[kConfirmComponents] = {};
  double halfNoise[kConfirmComponents] = {};
  bool measured = false;
  const BcdReal unit = Div(step, Int(1 << (kConfirmLevels - 1)));
  if (const int code = n > 1 ? 0 : GraphValueNoise(t, unit, n, eval, measuredNoise, &measured);
      code != 0 || (n == 1 && !measured))
    return code;
  if (const int code = n > 1 ? 0 : GraphValueNoise(t, Div(unit, Int(2)), n, eval, halfNoise, &measured);
      code != 0 || (n == 1 && !measured))
    return code;
  for (int c = 0; c < n; ++c) {
    if (measuredNoise[c] > 0 && halfNoise[c] > 0.25 * measuredNoise[c]) floor[c] = std::max(floor[c], measuredNoise[c]);
    measuredNoise[c] = std::max(floor[c], measuredNoise[c]);
  }
  for (int i = 0; i < kConfirmLevels && Finite(step); ++i, step = Div(step, Int(2))) {
    BcdReal down{}, up{};
    double width = 0;
    if (!GraphSymmetricProbes(t, step, &down, &up, &width) || !(width > 0)) return 0;
    double fu[kConfirmComponents] = {};
    double fd[kConfirmComponents] = {};
    for (const auto& [at, values] : {std::pair{&up, fu}, std::pair{&down, fd}}) {
      const int code = eval(*at, values);
      if (code == kCasErrBreak || code == kCasErrMemory) return code;
      // A probe without a value (past a domain edge) ends this table.
      if (code != 0) return 0;
    }
    widths[i] = width;
    for (int c = 0; c < n; ++c) {
      if (!wanted[c]) continue;
      if (!std::isfinite(fu[c]) || !std::isfinite(fd[c])) return 0;
      a[c][0][i] = (fu[c] - fd[c]) / width;
      noise[c][i] = (GraphValueRounding(fu[c]) + GraphValueRounding(fd[c]) + 2 * measuredNoise[c]) / width;
      for (int j = 1; j <= i; ++j) {
        const double ratio = widths[i - j] / widths[i];
        const double factor = ratio * ratio;
        a[c][j][i] = (a[c][j - 1][i] * factor - a[c][j - 1][i - 1]) / (factor - 1);
        const double spread =
            std::max(std::fabs(a[c][j][i] - a[c][j - 1][i]), std::fabs(a[c][j][i] - a[c][j - 1][i - 1]));
        const double bound = 3 * spread + 2 * noise[c][i];
        if (std::isfinite(a[c][j][i]) && bound < est[c].error) est[c] = ConfirmEstimate{a[c][j][i], bound};
      }
    }
  }
  return 0;
}

// The bound on a confirmed value widened until its last shown digit is no
// 5 that the whole bound lies below: a narrower cell rounds the shown
// digits again and would round that 5 up once more (0.0399785 for
// 0.03997846 shows as 0.039979). The engine's value is right to its
// written digits (`written`), however few the two estimates share.
double BoundRoundedOnce(double value, double error, double written) {
  for (int widen = 0; widen < 3; ++widen) {
    int digits = 0;
    const double shown = BcdToDouble(GraphRoundToError(value, error, nullptr, &digits));
    if (shown == 0 || digits < 2 || !(std::fabs(shown) - std::fabs(value) > written)) break;
    const int last = static_cast<int>(std::floor(std::log10(std::fabs(shown)))) - digits + 1;
    if (last >= 0) break;
    double n = std::fabs(std::round(shown / std::pow(10.0, last)));
    while (n >= 10 && std::fmod(n, 10) == 0) n /= 10;
    if (n < 10 || std::fmod(n, 10) != 5) break;
    error *= 10;
  }
  return error;
}

}  // namespace

int GraphConfirmDerivatives(const BcdReal& t, int components, const GraphComponentEval& eval,
                            const double* engineValues, GraphDerivative* d) {
  const int n = std::clamp(components, 1, kConfirmComponents);
  bool wanted[kConfirmComponents] = {};
  bool any = false;
  for (int c = 0; c < n; ++c) {
    const double e = engineValues[c];
    if (!std::isfinite(e)) continue;
    // A value of the tables that the engine's, right to its written
    // digits, lies outside the bound of (1 - sin x in degrees beside 90,
    // a last digit off) is reopened; the longer steps decide which stands
    // (beside a pole in degrees the engine's value is the one off).
    wanted[c] = !d[c].ok || d[c].zeroUnsure ||
                std::fabs(d[c].value - e) > d[c].error + kConfirmEngineDigits * std::fabs(e);
    any = any || wanted[c];
  }
  if (!any || !Finite(t)) return 0;
  // Steps from a tenth of t's scale (at least 1E-1) down over several
  // decades: a cancelling function wants the longer ones, a function
  // with a short scale of its own (sin 1000x) the shorter.
  const int top = std::max(IsZero(t) ? 0 : BcdExponent(t), 0) - 1;
  ConfirmEstimate est[kConfirmComponents];
  double noiseFloor[kConfirmComponents] = {};
  for (int table = 0; table < kConfirmTables; ++table) {
    if (const int code = ConfirmTable(t, n, top - table, eval, wanted, noiseFloor, est); code != 0) return code;
    bool settled = true;
    for (int c = 0; c < n; ++c)
      settled = settled && (!wanted[c] || est[c].error <= 0.1 * kConfirmEngineDigits * std::fabs(engineValues[c]));
    if (settled) break;
  }
  for (int c = 0; c < n; ++c) {
    if (!wanted[c] || !std::isfinite(est[c].value)) continue;
    const double e = engineValues[c];
    const double gap = std::fabs(est[c].value - e);
    // The engine's approximation is written with ten digits.
    const double written = kConfirmEngineDigits * std::fabs(e);
    // Two ways to the derivative that do not agree to five digits confirm
    // neither (the engine's value may have lost its digits inside, tan x -
    // tan(x - c) far from 0; the differences' spread is an estimate).
    if (gap > 3 * est[c].error + kConfirmAgreement * std::fabs(e)) continue;
    // The engine's value, with the digits it shares with the differences
    // and no more than it was written with (beside a pole in degrees it
    // may have lost some inside).
    const double error = BoundRoundedOnce(e, std::max(gap, written), written);
    // A value of the tables that the differences bear out stays. Of one
    // component (the cell is the value itself) only where they are sharp
    // enough to tell it from the engine's, whose rounding to the cell is
    // sure; a component of a quotient keeps the tables' tighter bound.
    if (d[c].ok && !d[c].zeroUnsure && std::fabs(est[c].value - d[c].value) <= d[c].error + est[c].error &&
        (n > 1 || est[c].error < 0.5 * std::fabs(d[c].value - e)))
      continue;
    // An agreement too loose to fix a digit confirms nothing.
    if (!(error < 0.5 * std::fabs(e))) continue;
    d[c].value = e;
    d[c].error = error;
    d[c].ok = true;
    d[c].zeroUnsure = false;
  }
  return 0;
}
