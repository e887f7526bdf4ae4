// Central-difference derivatives at a point.

#include "backup/apps/graph/view/graph_slopes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_exact_decimal.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/apps/graph/view/graph_member_text.h"
#include "backup/apps/graph/view/graph_slope_confirm.h"
#include "backup/apps/graph/view/graph_slope_quotient.h"
#include "backup/apps/graph/view/graph_slope_whole.h"
#include "backup/apps/graph/view/graph_trace_eval.h"

using namespace graphbcd;


namespace {

double Real(const BcdReal& v) { return Finite(v) ? BcdToDouble(v) : std::numeric_limits<double>::quiet_NaN(); }

// Half a unit of the 13th significant digit of a value: how far its
// rounding may have moved it.
double RoundingOf(double v) {
  const double a = std::fabs(v);
  if (a == 0 || !std::isfinite(a)) return 0;
  return 0.5 * std::pow(10.0, std::floor(std::log10(a)) - 12);
}

// A probe point beside the one asked for may lie past the number range or
// outside the function's domain: that step has no value, and only a break
// or a full memory end the whole derivative.
bool ProbeHasNoValue(int code) { return code != 0 && code != kCasErrBreak && code != kCasErrMemory; }

// The probe points t - step and t + step, symmetric about t: the step is
// first rounded to a unit of t's last stored digit, so that both sums are
// exact. The engine's own sums round each to 13 digits apart, and the
// central difference of two points at unequal distances carries a term in
// f'' that no extrapolation removes; near a pole it swamps the digits.
// *width is up - down from the decimal step itself. A function that reads
// the decimal digits (a degree angle is reduced on them) sees that width;
// one that works on the points as doubles sees their difference, which
// keeps only the digits past t's own (a step of 1E-4 beside 4947928 loses
// six of them): that is *binaryWidth. false when the rounded step is 0.
bool Probes(const BcdReal& t, const BcdReal& step, BcdReal* down, BcdReal* up, double* width,
            double* binaryWidth) {
  const BcdReal s = IsZero(t) ? step : GraphExactRoundToUnit(step, BcdExponent(t) - 14);
  if (!Finite(s) || IsZero(s)) return false;
  *up = GraphExactAffine(t, s, 1);
  *down = GraphExactAffine(t, s, -1);
  *width = 2 * Real(s);
  *binaryWidth = Real(*up) - Real(*down);
  return Finite(*up) && Finite(*down);
}

constexpr int kLevels = 14;
constexpr int kMaxComponents = 3;
constexpr int kMaxRuns = 8;

}  // namespace

BcdReal GraphPowerOfTen(int k) { return PowerOfTen(k); }

double GraphValueRounding(double v) { return RoundingOf(v); }

bool GraphSymmetricProbes(const BcdReal& t, const BcdReal& step, BcdReal* down, BcdReal* up, double* width) {
  double binaryWidth = 0;
  return Probes(t, step, down, up, width, &binaryWidth);
}

BcdReal GraphDerivativeStep(const BcdReal& c) {
  if (!Finite(c)) return ErrorValue(3);
  return PowerOfTen((IsZero(c) ? 0 : BcdExponent(c)) - 8);
}

namespace {

// How a table reads the width of its probes. The function sees either
// the decimal step (it reads the point's digits: a degree angle is reduced
// on them) or the gap between the probes as doubles (it works on binary
// values); which one is unknown. A tableau per reading, from the same
// probe values: the one whose entries settle shows which the function
// sees. The bounded reading takes the decimal width and counts the gap
// between the two as noise: sure for both kinds of function, but past a
// few thousand short steps from a pole that noise caps the digits.
enum WidthReading { kBounded, kDecimal, kBinary, kReadings };

// One extrapolation tableau per component under one width reading.
struct Tableau {
  double entry[kMaxComponents][kLevels][kLevels];
  // What the values' rounding alone may move each entry by, carried
  // through the extrapolation with the entries' own weights.
  double noise[kMaxComponents][kLevels][kLevels];
  double chosenNoise[kMaxComponents];
  double best[kMaxComponents];
  double error[kMaxComponents];
  bool done[kMaxComponents];
  double widths[kLevels];
};

// Adds row `row` (probe values fu, fd over `width`; `slack` the gap
// between the two widths, counted as noise when nonzero) to the tableau;
// true when every component is done.
bool AddRow(Tableau& tab, int n, int row, double width, double slack, const double* fu, const double* fd,
            const double* valueNoise, const double* centre, double tAbs) {
  tab.widths[row] = width;
  bool all = true;
  for (int c = 0; c < n; ++c) {
    if (tab.done[c]) continue;
    double (&a)[kLevels][kLevels] = tab.entry[c];
    double (&r)[kLevels][kLevels] = tab.noise[c];
    a[0][row] = (fu[c] - fd[c]) / width;
    r[0][row] = (RoundingOf(fu[c]) + RoundingOf(fd[c]) + 2 * valueNoise[c]) / width +
                std::fabs(a[0][row]) * slack / width;
    // f works on the binary neighbours of the decimal probes, whose
    // centre lies up to half a binary unit of t off t: a term in f''
    // that near a pole outweighs the rest.
    if (std::isfinite(centre[c])) {
      double bend = fu[c] + fd[c] - 2 * centre[c];
      // Values near the top of the range: the same sum without the overflow.
      if (!std::isfinite(bend)) bend = (fu[c] - centre[c]) + (fd[c] - centre[c]);
      const double curvature = std::fabs(bend) / (0.25 * width * width);
      double shift = curvature * std::max(tAbs, width) * std::numeric_limits<double>::epsilon();
      // The same product in an order that does not overflow first.
      if (!std::isfinite(shift))
        shift = std::fabs(bend) * (4 * std::max(tAbs, width) * std::numeric_limits<double>::epsilon() / (width * width));
      r[0][row] += shift;
    }
    if (row == 0) {
      tab.best[c] = a[0][0];
      all = false;
      continue;
    }
    for (int j = 1; j <= row; ++j) {
      // Extrapolation in the square of the steps actually taken: their
      // rounding to t's digits leaves the ratios near 2, not at it.
      const double ratio = tab.widths[row - j] / tab.widths[row];
      const double factor = ratio * ratio;
      a[j][row] = (a[j - 1][row] * factor - a[j - 1][row - 1]) / (factor - 1);
      r[j][row] = (r[j - 1][row] * factor + r[j - 1][row - 1]) / (factor - 1);
      // Slopes near the top of the range overflow in the product: the same
      // step as a correction.
      if (!std::isfinite(a[j][row]) && std::isfinite(a[j - 1][row]) && std::isfinite(a[j - 1][row - 1]))
        a[j][row] = a[j - 1][row] + (a[j - 1][row] - a[j - 1][row - 1]) / (factor - 1);
      if (!std::isfinite(r[j][row]) && std::isfinite(r[j - 1][row]) && std::isfinite(r[j - 1][row - 1]))
        r[j][row] = r[j - 1][row] + (r[j - 1][row] + r[j - 1][row - 1]) / (factor - 1);
      // The entry whose steps agree best once their rounding is counted:
      // a narrow step agrees by chance within its noise.
      const double d = std::max(std::fabs(a[j][row] - a[j - 1][row]), std::fabs(a[j][row] - a[j - 1][row - 1]));
      if (std::max(d, r[j][row]) <= std::max(tab.error[c], tab.chosenNoise[c])) {
        tab.error[c] = d;
        tab.chosenNoise[c] = r[j][row];
        tab.best[c] = a[j][row];
      }
    }
    // Once the newest diagonal drifts from the last, rounding rules. But
    // where the differences lack their s^2 term (x^5 or x^7 at 0: they
    // shrink as s^4 or s^6, tenfold and more a level), the first
    // eliminations move them before a later one cancels them: a drift far
    // beyond the rounding there is truncation still to be removed.
    const double drift = std::fabs(a[row][row] - a[row - 1][row - 1]);
    const double lastChange = row >= 2 ? std::fabs(a[0][row - 1] - a[0][row - 2]) : 0;
    const bool higherOrder = row >= 2 && lastChange > 100 * r[0][row - 1] &&
                             std::fabs(a[0][row] - a[0][row - 1]) <= 0.1 * lastChange;
    const bool truncation = row < 6 && higherOrder && drift > 100 * r[row][row];
    if (drift >= 2 * tab.error[c] && !truncation) tab.done[c] = true;
    all = all && tab.done[c];
  }
  return all;
}

// The tableau's result for component c.
GraphDerivative Settle(const Tableau& tab, int c, double scale, double firstWidth) {
  // The values' own 13 digits bound what any step can give: the chosen
  // entry is no surer than their rounding carried into it.
  const double floor = std::max(1e-12 * std::fabs(tab.best[c]), tab.chosenNoise[c]);
  // The tableau's error estimate is an estimate, not a bound: widened.
  const double e = std::max(3 * tab.error[c], floor);
  // Steps that disagree on the scale of the function (a pole, a jump, a
  // cusp) give no derivative.
  // Entries that differ by no more than the values' own noise do not
  // disagree: beside a pole far from 0 that noise (x - a rounded in binary)
  // caps the digits, yet leaves some.
  const double best = std::fabs(tab.best[c]);
  const bool noiseBound = tab.error[c] <= 2 * tab.chosenNoise[c] && e <= 1e-3 * best;
  const bool ok = std::isfinite(tab.best[c]) && (e <= 1e-6 * std::max(best, 2 * scale / firstWidth) || noiseBound);
  return GraphDerivative{tab.best[c], e, ok};
}

// A table's result under each width reading.
using Readings = GraphDerivative[kReadings];

// The width reading a component's tables settle under: the decimal or the
// binary one when, over the tables where both give a derivative, its
// bounds are together clearly tighter than the other's (a single table's
// bound may come out tight by chance under the wrong reading; the same
// chance over every table is rare); else the bounded one.
WidthReading ChooseReading(const Readings (*tables)[kMaxComponents], int count, int c) {
  double logRatio = 0;  // sum of log(decimal bound / binary bound)
  int both = 0;
  for (int i = 0; i < count; ++i) {
    const GraphDerivative& decimal = tables[i][c][kDecimal];
    const GraphDerivative& binary = tables[i][c][kBinary];
    if (!decimal.ok || !binary.ok || decimal.error <= 0 || binary.error <= 0) continue;
    logRatio += std::log(decimal.error / binary.error);
    ++both;
  }
  if (both == 0) return kBounded;
  const double clearly = std::log(4.0) * std::sqrt(static_cast<double>(both));
  if (logRatio < -clearly) return kDecimal;
  if (logRatio > clearly) return kBinary;
  return kBounded;
}

// A table's result under the chosen reading, where it is tighter than the
// bounded one and within that one's bound; else the bounded one (a table
// that the bounded reading leaves without a derivative stays without).
GraphDerivative UnderReading(const Readings& r, WidthReading reading) {
  const GraphDerivative& bounded = r[kBounded];
  const GraphDerivative& pure = r[reading];
  if (reading == kBounded || !pure.ok || !bounded.ok) return bounded;
  if (pure.error >= bounded.error || std::fabs(pure.value - bounded.value) > bounded.error + pure.error) return bounded;
  return pure;
}

// The table from the steps m * 10^k / 2^i; out untouched when fewer than
// two steps gave finite values.
int Extrapolate(const BcdReal& t, int n, int k, int m, const double* valueNoise, const double* centre,
                const GraphComponentEval& eval, Readings* out, bool* restarted) {
  *restarted = false;
  BcdReal step = m == 1 ? PowerOfTen(k) : Mul(PowerOfTen(k), Int(m));
  if (!Finite(step)) return 0;
  Tableau tabs[kReadings];
  double scale[kMaxComponents] = {};
  double firstWidth = 0;
  double firstDifference[kMaxComponents] = {};
  double firstRounding[kMaxComponents] = {};
  bool slopeShows[kMaxComponents] = {};
  bool flat[kMaxComponents] = {};
  bool alike[kMaxComponents] = {};
  double firstSlope[kMaxComponents] = {};
  int rows = 0;
  const auto restart = [&]() {
    for (Tableau& tab : tabs) {
      for (int c = 0; c < kMaxComponents; ++c) {
        tab.chosenNoise[c] = 0;
        tab.best[c] = 0;
        tab.error[c] = std::numeric_limits<double>::infinity();
        tab.done[c] = false;
      }
    }
    std::fill(std::begin(scale), std::end(scale), 0.0);
    firstWidth = 0;
    rows = 0;
  };
  restart();
  // The second difference f(t+s) + f(t-s) - 2 f(t) of the last level, and
  // its value carried to step 0 from the last two levels.
  double lastBend[kMaxComponents];
  double lastZero[kMaxComponents];
  double priorZero[kMaxComponents];
  std::fill(std::begin(lastBend), std::end(lastBend), std::numeric_limits<double>::quiet_NaN());
  std::fill(std::begin(lastZero), std::end(lastZero), std::numeric_limits<double>::quiet_NaN());
  std::fill(std::begin(priorZero), std::end(priorZero), std::numeric_limits<double>::quiet_NaN());
  int levelsSeen = 0;
  const double tAbs = std::fabs(Real(t));
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  double lastWidth = std::numeric_limits<double>::quiet_NaN();
  for (int level = 0; level < kLevels; ++level, step = Div(step, Int(2))) {
    BcdReal up{}, down{};
    double width = 0;
    double binaryWidth = 0;
    if (!Probes(t, step, &down, &up, &width, &binaryWidth)) break;
    double fu[kMaxComponents] = {};
    double fd[kMaxComponents] = {};
    for (const auto& [at, values] : {std::pair{&up, fu}, std::pair{&down, fd}}) {
      const int code = eval(*at, values);
      if (ProbeHasNoValue(code)) {
        values[0] = std::numeric_limits<double>::quiet_NaN();
      } else if (code != 0) {
        return code;
      }
    }
    bool finite = std::isfinite(width) && width > 0 && std::isfinite(binaryWidth) && binaryWidth > 0;
    for (int c = 0; c < n; ++c) finite = finite && std::isfinite(fu[c]) && std::isfinite(fd[c]);
    // Too wide a step may leave the domain: the smaller ones start the
    // table; a failure after a good level ends it.
    if (!finite) {
      if (rows == 0) continue;
      break;
    }
    // Beside a smooth f the second difference goes as s^2, s^4, ...: carried
    // to step 0 over two levels it shrinks sixteenfold with the step.
    // Probes on both sides of a pole closer than the step see a term near
    // -2/d that stays as the step halves (hidden under a larger smooth
    // part's curvature, it settles like truncation and the tables agree
    // on a slope without the pole's share). Where the carried value stays
    // or grows, the longer levels go.
    bool across = false;
    for (int c = 0; c < n; ++c) {
      if (!std::isfinite(centre[c])) continue;
      double bend = fu[c] + fd[c] - 2 * centre[c];
      if (!std::isfinite(bend)) bend = (fu[c] - centre[c]) + (fd[c] - centre[c]);
      // Rounding, and f working on t's binary neighbour (off t by a unit
      // of its last binary digit): both move the values beyond 13 digits.
      const double shift = std::fabs(fu[c] - fd[c]) / width * std::max(tAbs, width) * kEpsilon;
      const double rounding = RoundingOf(fu[c]) + RoundingOf(fd[c]) + 2 * RoundingOf(centre[c]) + 4 * valueNoise[c] + 4 * shift;
      const double ratio = std::isfinite(lastWidth) && lastWidth > 0 ? lastWidth / width : 2;
      const double zero = (bend * ratio * ratio - lastBend[c]) / (ratio * ratio - 1);
      if (std::isfinite(zero) && std::isfinite(lastZero[c]) && std::fabs(zero) > 0.5 * std::fabs(lastZero[c]) &&
          std::fabs(zero) > 10 * rounding)
        across = true;
      // Far from 0 the values' rounding is large beside the pole's share
      // (x^3 + 1/(x - 10000)^2 at 10000.405: -12 in a bend of 1E+9, with a
      // rounding of 1.5). Two carried values of one sign that stay within
      // a factor two of each other, each beyond three roundings, already
      // exceed what rounding can give (at most 5/3 of one), and a smooth
      // part's remainder shrinks sixteenfold from one to the next.
      const auto stays = [&](double now, double before, double floor) {
        return std::isfinite(now) && std::isfinite(before) && (now > 0) == (before > 0) &&
               std::fabs(now) > 0.5 * std::fabs(before) && std::fabs(now) < 2 * std::fabs(before) &&
               std::fabs(now) > floor && std::fabs(before) > floor;
      };
      // Three such values in a row: each beyond two roundings is enough.
      if (stays(zero, lastZero[c], 3 * rounding) ||
          (stays(zero, lastZero[c], 2 * rounding) && stays(lastZero[c], priorZero[c], 2 * rounding)))
        across = true;
      lastBend[c] = bend;
      priorZero[c] = lastZero[c];
      lastZero[c] = zero;
    }
    lastWidth = width;
    ++levelsSeen;
    if (across) {
      restart();
      *restarted = true;
      continue;
    }
    if (rows == 0) firstWidth = width;
    for (int c = 0; c < n && rows < 2; ++c) {
      const double difference = (fu[c] - fd[c]) / width;
      const double rounding = (RoundingOf(fu[c]) + RoundingOf(fd[c]) + 2 * valueNoise[c]) / width;
      if (rows == 0) {
        firstDifference[c] = difference;
        firstRounding[c] = rounding;
        flat[c] = fu[c] == fd[c] && fu[c] == centre[c];
        alike[c] = std::fabs(fu[c] - fd[c]) < std::fabs((fu[c] - centre[c]) + (fd[c] - centre[c]));
        firstSlope[c] = std::fabs(difference);
      } else {
        // The second difference's own rounding is twice the first's: it
        // is only asked not to shrink as truncation would.
        slopeShows[c] = std::fabs(firstDifference[c]) > 4 * firstRounding[c] &&
                        (difference > 0) == (firstDifference[c] > 0) &&
                        std::fabs(difference) > 0.5 * std::fabs(firstDifference[c]);
      }
    }
    const int row = rows++;
    for (int c = 0; c < n; ++c) scale[c] = std::max({scale[c], std::fabs(fu[c]), std::fabs(fd[c])});
    const double slack = std::fabs(binaryWidth - width);
    bool all = true;
    all = AddRow(tabs[kBounded], n, row, width, slack, fu, fd, valueNoise, centre, std::fabs(Real(t))) && all;
    all = AddRow(tabs[kDecimal], n, row, width, 0, fu, fd, valueNoise, centre, std::fabs(Real(t))) && all;
    all = AddRow(tabs[kBinary], n, row, binaryWidth, 0, fu, fd, valueNoise, centre, std::fabs(Real(t))) && all;
    // Three levels at least, so that the check above has looked.
    if (all && levelsSeen >= 3) break;
  }
  if (rows < 2) return 0;
  for (int c = 0; c < n; ++c) {
    const GraphDerivative bounded = Settle(tabs[kBounded], c, scale[c], firstWidth);
    const GraphDerivative decimal = Settle(tabs[kDecimal], c, scale[c], firstWidth);
    const GraphDerivative binary = Settle(tabs[kBinary], c, scale[c], firstWidth);
    out[c][kBounded] = bounded;
    out[c][kDecimal] = decimal;
    out[c][kBinary] = binary;
    for (GraphDerivative& r : out[c]) {
      r.slopeShows = slopeShows[c];
      r.flat = flat[c];
      r.alike = alike[c];
      r.firstSlope = firstSlope[c];
    }
  }
  return 0;
}

// The largest third difference of each component over seven points
// `unit` apart about t, a third of it in noise[c]; the middle values in
// *centre and the mean change from one point to the next in *rise when
// asked. *measured false (and nothing written) when a point has no value;
// a break or a full memory is returned.
int ThirdDifferences(const BcdReal& t, const BcdReal& unit, int n, const GraphComponentEval& eval, double* noise,
                     double* centre, double* rise, bool* measured) {
  *measured = false;
  constexpr int kPoints = 7;
  double values[kPoints][kMaxComponents] = {};
  for (int j = 0; j < kPoints; ++j) {
    const BcdReal at = GraphExactAffine(t, unit, j - kPoints / 2);
    if (!Finite(at)) return 0;
    const int code = eval(at, values[j]);
    if (code != 0 && !ProbeHasNoValue(code)) return code;
    if (code != 0) return 0;
  }
  *measured = true;
  for (int c = 0; c < n; ++c) {
    if (centre != nullptr) centre[c] = values[kPoints / 2][c];
    if (rise != nullptr) rise[c] = std::fabs(values[kPoints - 1][c] - values[0][c]) / (kPoints - 1);
    double widest = 0;
    for (int j = 0; j + 3 < kPoints; ++j) {
      const double third = values[j + 3][c] - 3 * values[j + 2][c] + 3 * values[j + 1][c] - values[j][c];
      widest = std::max(widest, std::fabs(third));
    }
    // Independent noise of size s gives third differences of about 4.5 s.
    noise[c] = std::isfinite(widest) ? widest / 3 : 0;
  }
  return 0;
}

// A bound on the noise of each component's values near t, from the third
// differences of seven points a unit of t's 13th digit apart (smooth
// parts of f cancel there), and the values at t in *centre (untouched
// where a point has no value; the noise is then 0). The tables' probes
// lie between those digits too. Rounding x itself to them moves f by no
// more than f rises over one of them; but f may round to 13 digits a
// value it works on inside (x - c of a c with more digits than x, where
// tan x - tan(x - c) cancels): off that grid its values then step by far
// more, which points on the grid never see.
int MeasureNoise(const BcdReal& t, int n, const GraphComponentEval& eval, double* valueNoise, double* centre) {
  const int e = IsZero(t) ? 0 : BcdExponent(t);
  double rise[kMaxComponents] = {};
  bool measured = false;
  if (const int code = ThirdDifferences(t, PowerOfTen(e - 12), n, eval, valueNoise, centre, rise, &measured);
      code != 0 || !measured)
    return code;
  double offGrid[kMaxComponents] = {};
  if (const int code = ThirdDifferences(t, Mul(PowerOfTen(e - 14), Int(37)), n, eval, offGrid, nullptr, nullptr,
                                        &measured);
      code != 0 || !measured)
    return code;
  for (int c = 0; c < n; ++c)
    if (offGrid[c] > 4 * (rise[c] + valueNoise[c])) valueNoise[c] = offGrid[c];
  return 0;
}

}  // namespace

int GraphValueNoise(const BcdReal& t, const BcdReal& unit, int components, const GraphComponentEval& eval,
                    double* noise, bool* measured) {
  return ThirdDifferences(t, unit, std::clamp(components, 1, kMaxComponents), eval, noise, nullptr, nullptr, measured);
}

int GraphExtrapolatedDerivative(const BcdReal& t, int components, const GraphComponentEval& eval,
                                GraphDerivative* out) {
  const int n = std::clamp(components, 1, kMaxComponents);
  for (int c = 0; c < n; ++c) out[c] = GraphDerivative{};
  if (!Finite(t)) return 0;
  // Tables from several first steps 10^k: 10^(e-1) (e the exponent of t,
  // at least 0), then from 10^(e-2) down by two decades at a time, and for t below 1 also
  // from t's own scale (ln x at 1E-50, 1/x at 1E-3). A first step longer
  // than the function's own scale (sin x at 1E4, sin 1000x) aliases, and
  // such differences may agree by chance: a table counts only when another
  // one agrees with it.
  const int e = IsZero(t) ? 0 : BcdExponent(t);
  const int top = std::max(e, 0) - 2;
  int starts[kMaxRuns];
  int runs = 0;
  const auto addStart = [&](int k) {
    for (int i = 0; i < runs; ++i)
      if (starts[i] == k) return;
    if (runs < kMaxRuns) starts[runs++] = k;
  };
  addStart(top + 1);
  for (int i = 0; i < 4; ++i) addStart(top - 2 * i);
  if (e < 0)
    for (int i = 1; i <= 3; ++i) addStart(e - 2 * i);
  // The values' own noise beside t: the engine rounds what f works on
  // inside (x - a of a far a carries the binary error of x; a degree angle
  // is rounded in radians), so near a pole f may be far noisier than its
  // 13 digits. Third differences over t's last digit leave the noise alone.
  double valueNoise[kMaxComponents] = {};
  double centre[kMaxComponents];
  for (double& v : centre) v = std::numeric_limits<double>::quiet_NaN();
  if (const int code = MeasureNoise(t, n, eval, valueNoise, centre); code != 0) return code;
  // A second family of tables, from steps three times as long, is tried
  // when a component has no confirmed table: the first family's tables may
  // each be fine yet miss one another by a hair at points where the
  // rounding of the values happens to fall badly for their steps.
  GraphDerivative found[2 * kMaxRuns][kMaxComponents];
  Readings readings[2 * kMaxRuns][kMaxComponents] = {};
  // Tables whose longest levels were dropped (see Extrapolate).
  bool restarted[2 * kMaxRuns] = {};
  int tables = 0;
  const auto runFamily = [&](int multiplier) {
    for (int i = 0; i < runs; ++i, ++tables) {
      const int code = Extrapolate(t, n, starts[i], multiplier, valueNoise, centre, eval, readings[tables], &restarted[tables]);
      if (code != 0) return code;
    }
    // The function sees one width at every step: one reading for all of
    // a component's tables.
    for (int c = 0; c < n; ++c) {
      const WidthReading reading = ChooseReading(readings, tables, c);
      for (int i = 0; i < tables; ++i) found[i][c] = UnderReading(readings[i][c], reading);
    }
    return 0;
  };
  // The plain central difference over the short step h = 10^(e-8): only a
  // few digits sure, but a step far longer than the function's own scale
  // cannot alias it. A table that misses it by more than a thousandth, by
  // more than rounding could move it (the function may cancel terms near
  // 1 inside), or by more than its own truncation (read off the same
  // difference over 2h) agrees with another only by chance. Where that
  // truncation is not small against the difference itself (a pole or a
  // domain edge within a few steps, or probes on both sides of a pole),
  // the check moves to steps ten, a hundred and a thousand times shorter:
  // a check as wide as the value would pass anything, even a 0 from long
  // steps placed symmetrically about an even pole.
  double anchor[kMaxComponents];
  double anchorSlack[kMaxComponents] = {};
  double anchorError[kMaxComponents] = {};
  // The point lies near a singularity: the tables' own bounds, read off
  // neighbouring entries, are then far too small.
  bool nearSingularity[kMaxComponents];
  for (int c = 0; c < n; ++c) {
    anchor[c] = std::numeric_limits<double>::quiet_NaN();
    nearSingularity[c] = true;
  }
  // The plain difference may stand alone only where its error behaves as
  // truncation does, growing fourfold with the step; values noisier than
  // their 13 digits (terms that cancel inside f) may agree by chance at
  // two steps, seldom in that pattern at three.
  bool anchorAlone[kMaxComponents] = {};
  for (int level = 0; level < 4; ++level) {
    const BcdReal h = PowerOfTen((IsZero(t) ? 0 : BcdExponent(t)) - 8 - level);
    double difference[3][kMaxComponents];
    double bend[3][kMaxComponents];
    double bendRounding[3][kMaxComponents];
    double noise[3][kMaxComponents];
    bool usable[3] = {true, true, true};
    for (int k = 0; k < 3 && usable[std::max(k - 1, 0)]; ++k) {
      const BcdReal step = k == 0 ? h : Mul(h, Int(k == 1 ? 2 : 4));
      BcdReal up{}, down{};
      double width = 0;
      double binaryWidth = 0;
      if (!Probes(t, step, &down, &up, &width, &binaryWidth)) {
        usable[k] = false;
        continue;
      }
      double fu[kMaxComponents] = {};
      double fd[kMaxComponents] = {};
      const int codeUp = eval(up, fu);
      const int codeDown = eval(down, fd);
      if (codeUp != 0 && !ProbeHasNoValue(codeUp)) return codeUp;
      if (codeDown != 0 && !ProbeHasNoValue(codeDown)) return codeDown;
      usable[k] = codeUp == 0 && codeDown == 0 && std::isfinite(width) && width > 0;
      for (int c = 0; c < n && usable[k]; ++c) {
        difference[k][c] = (fu[c] - fd[c]) / width;
        bend[k][c] = std::fabs((fu[c] - centre[c]) + (fd[c] - centre[c]));
        bendRounding[k][c] = RoundingOf(fu[c]) + RoundingOf(fd[c]) + 2 * RoundingOf(centre[c]) + 4 * valueNoise[c];
        noise[k][c] = (1e-11 * (std::max(std::fabs(fu[c]), std::fabs(fd[c])) + 1) + 2 * valueNoise[c]) / width +
                      std::fabs(difference[k][c]) * std::fabs(binaryWidth - width) / width;
      }
    }
    if (!usable[0] || !usable[1]) continue;
    bool all = true;
    for (int c = 0; c < n; ++c) {
      if (std::isfinite(anchor[c])) continue;
      const double d = difference[0][c];
      const double truncation = std::fabs(difference[1][c] - d);
      // Probes on both sides of a pole closer than h: the second difference
      // stays as the step halves instead of shrinking fourfold.
      const bool acrossPole = std::isfinite(bend[0][c]) && bend[0][c] > 0.5 * bend[1][c] &&
                              bend[0][c] > 100 * bendRounding[0][c];
      // Truncation grows about fourfold with the step. The difference over
      // 4h moving by far more, and by much of the value, marks a pole
      // within 4h: over 2h on both sides of an even pole the difference
      // may match that over h by chance.
      const double outer = usable[2] ? std::fabs(difference[2][c] - difference[1][c]) : 0;
      const bool poleWithin4h = outer > 12 * truncation && outer > 0.05 * std::fabs(d) && outer > 4 * noise[0][c];
      if (!std::isfinite(d) || !std::isfinite(truncation) ||
          truncation > std::max(0.05 * std::fabs(d), 4 * noise[0][c]) || poleWithin4h || acrossPole) {
        all = false;
        continue;
      }
      anchor[c] = d;
      anchorSlack[c] = 1e-3 * std::fabs(d) + noise[0][c] + 2 * truncation;
      // The truncation of the difference over h is about a third of that over 2h.
      anchorError[c] = truncation + 2 * noise[0][c];
      // Rounding alone moves the difference by its noise: only a curvature
      // that stands out of it marks a singularity within reach. A pole
      // thousands of short steps away moves it by parts in 1E7 and
      // already leaves the tables' own bounds too tight.
      nearSingularity[c] = level > 0 || truncation > std::max(1e-8 * std::fabs(d), 4 * noise[0][c]);
      if (usable[2] && std::isfinite(difference[2][c])) {
        const double inner = difference[1][c] - d;
        const double outer = difference[2][c] - difference[1][c];
        anchorAlone[c] = inner != 0 && outer / inner >= 2.5 && outer / inner <= 8;
      }
    }
    if (all) break;
  }
  // Beside a pole closer than every first step but the last, that one
  // table has no other to confirm it: one more from a step two decades
  // shorter.
  for (int c = 0; c < n; ++c) {
    if (nearSingularity[c]) {
      addStart(top - 8);
      break;
    }
  }
  if (const int code = runFamily(1); code != 0) return code;
  // Two tables agree when they differ by less than twice their bounds
  // together (each bound is an estimate).
  const auto agree = [&](int i, int j, int c) {
    const GraphDerivative& a = found[i][c];
    const GraphDerivative& b = found[j][c];
    return i != j && a.ok && b.ok && std::fabs(a.value - b.value) <= 2 * (a.error + b.error);
  };
  const auto checked = [&](int i, int c) {
    const GraphDerivative& a = found[i][c];
    return a.ok && !(std::isfinite(anchor[c]) && std::fabs(a.value - anchor[c]) > anchorSlack[c] + 2 * a.error);
  };
  const auto agreedWith = [&](int i, int c) {
    for (int j = 0; j < tables; ++j)
      if (agree(i, j, c)) return true;
    return false;
  };
  // log10 of a table's first step: the second family's are three times
  // as long as the first's.
  const auto firstStep = [&](int i) { return starts[i % runs] + (i >= runs ? std::log10(3.0) : 0.0); };
  // A longer table that a shorter, checked and confirmed one contradicts
  // has met something its steps reach and the shorter ones do not (an even
  // pole between its probes, whose share the extrapolation takes for
  // truncation): its digits are not shown.
  const auto contradicted = [&](int i, int c) {
    for (int j = 0; j < tables; ++j)
      if (firstStep(j) < firstStep(i) && checked(j, c) && agreedWith(j, c) && !agree(i, j, c)) return true;
    return false;
  };
  // Table i as confirmed by another, or not ok. Near a singularity its
  // bound grows to the nearest table that confirms it and to every checked
  // and confirmed table that it contradicts: a tight but wrong table is
  // otherwise passed by a loose one.
  const auto confirmed = [&](int i, int c) {
    GraphDerivative a = found[i][c];
    if (!checked(i, c) || !agreedWith(i, c)) return GraphDerivative{};
    if (!nearSingularity[c]) return a;
    double nearest = std::numeric_limits<double>::infinity();
    double widest = a.error;
    for (int j = 0; j < tables; ++j) {
      if (j == i) continue;
      const double gap = std::fabs(a.value - found[j][c].value);
      if (agree(i, j, c)) {
        nearest = std::min(nearest, gap);
      } else if (checked(j, c) && agreedWith(j, c) && !contradicted(j, c)) {
        // A table that shorter ones contradict (a long step aliasing a
        // period, or across a pole) widens no other's bound.
        widest = std::max(widest, gap);
      }
    }
    a.error = std::max(widest, nearest);
    // A bound that leaves no digit would show a 0 for a value that is not.
    if (a.value != 0 && IsZero(GraphRoundToError(a.value, a.error))) return GraphDerivative{};
    return a;
  };
  const auto choose = [&]() {
    bool all = true;
    for (int c = 0; c < n; ++c) {
      // The longest steps carry the least rounding: their table when
      // another confirms it, else the confirmed one with the smallest bound.
      // Where their bound leaves no digit of a value that is not 0 (their
      // probes beside a pole), it covers any value and would show a 0: the
      // smallest bound then decides too. A longest table that had to drop
      // its first levels (a pole between its probes) has no such claim.
      out[c] = restarted[0] || contradicted(0, c) ? GraphDerivative{} : confirmed(0, c);
      const bool blank = out[c].ok && out[c].value != 0 && IsZero(GraphRoundToError(out[c].value, out[c].error));
      if (!out[c].ok || blank) {
        for (int i = 1; i < tables; ++i) {
          const GraphDerivative candidate = confirmed(i, c);
          if (candidate.ok && !contradicted(i, c) && (!out[c].ok || candidate.error < out[c].error)) out[c] = candidate;
        }
      }
      all = all && out[c].ok;
    }
    return all;
  };
  if (!choose()) {
    if (const int code = runFamily(3); code != 0) return code;
    choose();
  }
  // Component values at ten, a hundred, ... times 10^base on both sides
  // of t (a side without a value says nothing): whether they
  // are still equal, and whether their odd part (f(t+H) - f(t-H)) / 2
  // grows as a single odd power beyond the first does.
  int farCode = 0;
  constexpr int kMaxReaches = 7;
  const auto measureFar = [&](int base, int kReaches, bool* even, bool* oddBends) {
    double odd[kMaxComponents][kMaxReaches];
    double oddRounding[kMaxComponents][kMaxReaches] = {};
    for (auto& row : odd) std::fill(std::begin(row), std::end(row), std::numeric_limits<double>::quiet_NaN());
    for (int k = 0; k < n; ++k) even[k] = true;
    for (int reach = 1; reach <= kReaches; ++reach) {
      BcdReal up{}, down{};
      double width = 0;
      double binaryWidth = 0;
      if (farCode != 0 || !Probes(t, PowerOfTen(base + reach), &down, &up, &width, &binaryWidth)) continue;
      double fu[kMaxComponents] = {};
      double fd[kMaxComponents] = {};
      const int codeUp = eval(up, fu);
      const int codeDown = eval(down, fd);
      for (const int code : {codeUp, codeDown})
        if (code != 0 && !ProbeHasNoValue(code)) farCode = code;
      if (codeUp != 0 || codeDown != 0) continue;
      for (int k = 0; k < n; ++k) {
        even[k] = even[k] && fu[k] == fd[k];
        // Only where it stands well clear of the rounding, and the sides
        // are mirror images about f(t): an even part (x^4 beside -0.05,
        // x^3 - 3x beside 1) mixes powers whose slope share cannot show.
        const double o = 0.5 * (fu[k] - fd[k]);
        const double rounding = 0.5 * (RoundingOf(fu[k]) + RoundingOf(fd[k]));
        const double bend = (fu[k] - centre[k]) + (fd[k] - centre[k]);
        const bool mirrored = std::fabs(bend) <= 4 * (2 * rounding + 2 * RoundingOf(centre[k]));
        if (std::isfinite(o) && std::fabs(o) > 20 * rounding && mirrored) {
          odd[k][reach - 1] = o;
          oddRounding[k][reach - 1] = rounding / std::fabs(o);
        }
      }
    }
    // A slope moves the odd part tenfold a decade, an odd point's x^3,
    // x^5, ... a thousandfold or more. A single such power grows alike
    // over both decades, to the values' rounding. Beside the odd point
    // (x^5 at 0.03: 5 t^4 H + 10 t^2 H^3 + H^5) the powers mix and the
    // growth bends; the slope hides under them and is no 0.
    // The first three reaches in a row where it shows decide.
    for (int k = 0; k < n; ++k) {
      oddBends[k] = false;
      for (int r = 0; r + 2 < kReaches; ++r) {
        if (!std::isfinite(odd[k][r]) || !std::isfinite(odd[k][r + 1]) || !std::isfinite(odd[k][r + 2])) continue;
        const double first = odd[k][r + 1] / odd[k][r];
        const double second = odd[k][r + 2] / odd[k][r + 1];
        const double spread = 2 * (oddRounding[k][r] + 2 * oddRounding[k][r + 1] + oddRounding[k][r + 2]) + 1e-12;
        oddBends[k] = first >= 50 && second >= 50 && std::fabs(first / second - 1) <= spread;
        break;
      }
    }
  };
  // Measured once, when asked: beyond the longest first step, and beyond
  // the longest one over which the values stayed flat (the scale where
  // the powers still part).
  bool farMeasured = false;
  bool farEven[kMaxComponents] = {};
  bool farOddBends[kMaxComponents] = {};
  int flatStart = std::numeric_limits<int>::min();
  // Only the longer tables count: over the shortest steps every slope
  // below the values' digits is flat, an extremum's too.
  const auto flatTable = [&](int i, int c) { return found[i][c].flat && starts[i % runs] >= top - 2; };
  for (int i = 0; i < tables; ++i)
    for (int c = 0; c < n; ++c)
      if (flatTable(i, c)) flatStart = std::max(flatStart, starts[i % runs]);
  const auto evenFar = [&](int c) {
    if (!farMeasured) {
      farMeasured = true;
      bool unused[kMaxComponents] = {};
      measureFar(starts[0], 3, farEven, unused);
      if (flatStart != std::numeric_limits<int>::min()) measureFar(flatStart, kMaxReaches, unused, farOddBends);
    }
    return farEven[c];
  };
  // Values flat about t whose sides part farther out only as one odd power
  // beyond the first does: an odd point (x^9 + 5 at 0), slope 0.
  const auto oddFar = [&](int c) {
    evenFar(c);
    return farOddBends[c];
  };
  for (int c = 0; c < n; ++c) {
    // Where no two tables agree, the plain difference stands when its own
    // truncation leaves it a sure digit and behaves as truncation.
    if (!out[c].ok && anchorAlone[c] && anchor[c] != 0 && !IsZero(GraphRoundToError(anchor[c], anchorError[c])))
      out[c] = GraphDerivative{anchor[c], anchorError[c], true};
    // A 0 whose bound merely covers 0 while the values show a slope (a
    // large constant's rounding beside 1/x: "0" for -0.067), or while
    // values flat about t differ on its two sides farther out, is no
    // answer: the plain difference where it stands clear of its own bound,
    // else none that a readout shows. An extremum keeps its 0: its
    // differences shrink or its values rise alike on both sides.
    const GraphDerivative& d = out[c];
    // The values show a slope where any table's first steps do (the one
    // chosen may be a short one, whose differences are mostly rounding).
    bool slopeShows = false;
    for (int i = 0; i < tables; ++i) slopeShows = slopeShows || found[i][c].slopeShows;
    // Nor is a 0 whose bound is not negligible beside the slope the
    // longest table's first probes show, unless the values give it a
    // reason: equal on both sides far out, an odd point's mirror images,
    // or rising alike on both sides as beside an extremum.
    const bool negligible = d.error <= 1e-9 * found[0][c].firstSlope;
    const bool reason = evenFar(c) || oddFar(c) || (found[0][c].alike && !found[0][c].flat);
    if (d.ok && IsZero(GraphRoundToError(d.value, d.error)) && !(d.value == 0 && d.error == 0) &&
        (slopeShows || (d.flat && !evenFar(c) && !oddFar(c)) || (!negligible && !reason))) {
      const bool plain = std::isfinite(anchor[c]) && std::fabs(anchor[c]) > 2 * anchorError[c] &&
                         !IsZero(GraphRoundToError(anchor[c], anchorError[c]));
      if (plain) {
        out[c] = GraphDerivative{anchor[c], anchorError[c], true};
      } else {
        out[c].zeroUnsure = true;
      }
    }
  }
  if (farCode != 0) return farCode;
  // No derivative where the function itself has no value.
  double atPoint[kMaxComponents] = {};
  const int code = eval(t, atPoint);
  if (code != 0 && !ProbeHasNoValue(code)) return code;
  for (int c = 0; c < n; ++c) {
    if (code != 0 || !std::isfinite(atPoint[c])) out[c] = GraphDerivative{};
    else out[c].at = atPoint[c];
  }
  return 0;
}

BcdReal GraphRoundToError(double value, double error, double* shownError, int* fixedDigits, int maxDigits) {
  BcdReal r{};
  if (shownError != nullptr) *shownError = 0;
  if (fixedDigits != nullptr) *fixedDigits = 0;
  if (!std::isfinite(value) || !std::isfinite(error)) {
    BcdMakeUndefined(r);
    if (shownError != nullptr) *shownError = std::numeric_limits<double>::infinity();
    return r;
  }
  const double magnitude = std::fabs(value);
  const double e = std::max(error, 0.0);
  if (magnitude == 0 && e == 0) return Int(0);
  // The last shown digit's unit: 20 errors fit in it (a guard digit), and
  // no more than maxDigits significant digits.
  int unit = std::numeric_limits<int>::min();
  if (e > 0) unit = static_cast<int>(std::ceil(std::log10(20 * e)));
  if (magnitude > 0) unit = std::max(unit, static_cast<int>(std::floor(std::log10(magnitude))) - (maxDigits - 1));
  const double scale = std::pow(10.0, unit);
  const double rounded = std::round(value / scale) * scale;
  BcdFromDouble(rounded, r);
  if (shownError != nullptr) *shownError = e + std::fabs(rounded - value);
  if (fixedDigits != nullptr && rounded != 0)
    *fixedDigits = std::max(0, static_cast<int>(std::floor(std::log10(std::fabs(rounded)))) - unit + 1);
  return r;
}

bool GraphLineThrough(bool tangent, const BcdReal& x0, const BcdReal& y0, double m, double mError, BcdReal* slope,
                      BcdReal* offset, int* slopeDigits, int* offsetDigits) {
  if (!std::isfinite(m) || !Finite(x0) || !Finite(y0)) return false;
  if (!tangent && m == 0) return false;
  // Both numbers from the unrounded slope: each shown with its own digits.
  const double s = tangent ? m : -1 / m;
  const double slopeError = tangent ? mError : mError / (m * m);
  *slope = GraphRoundToError(s, slopeError, nullptr, slopeDigits);
  const double x = BcdToDouble(x0);
  const double y = BcdToDouble(y0);
  // y0 carries the engine's 13 digits.
  *offset = GraphRoundToError(y - s * x, std::fabs(x) * slopeError + 1e-12 * (std::fabs(y) + std::fabs(s * x)), nullptr,
                              offsetDigits);
  return Finite(*slope) && Finite(*offset);
}

BcdReal GraphDerivativeQuotient(const GraphDerivative& p, const GraphDerivative& q, double* value, double* error,
                                int* digits) {
  if (digits != nullptr) *digits = 0;
  if (!p.ok || !q.ok || p.zeroUnsure || IsZero(GraphRoundToError(q.value, q.error))) {
    BcdReal r{};
    BcdMakeUndefined(r);
    *value = std::numeric_limits<double>::quiet_NaN();
    *error = std::numeric_limits<double>::infinity();
    return r;
  }
  // Locals first: a caller that wants neither may pass one variable for both.
  const double v = p.value / q.value;
  const double e = (p.error + std::fabs(v) * q.error) / std::fabs(q.value);
  *value = v;
  *error = e;
  // Two numbers that show as not 0 have no quotient 0: a bound that leaves
  // no digit of it leaves it undefined.
  const BcdReal shown = GraphRoundToError(v, e, nullptr, digits);
  if (IsZero(shown) && !IsZero(GraphRoundToError(p.value, p.error))) {
    BcdReal r{};
    BcdMakeUndefined(r);
    *value = std::numeric_limits<double>::quiet_NaN();
    *error = std::numeric_limits<double>::infinity();
    return r;
  }
  return shown;
}

namespace {

BcdReal Quotient(const GraphDerivative& p, const GraphDerivative& q, double* value, double* error,
                 int* digits = nullptr) {
  return GraphDerivativeQuotient(p, q, value, error, digits);
}

// A last digit 5 (zeros after it too) that v may have been rounded up to
// reads as a tie to a narrower cell, which rounds it up again
// (4750.815105 showed 4750.81511 for 4750.8151049): the digits from the
// 5 go, and one more where the bound leaves v on either side of the new
// place's tie. An exact 2.5 keeps its 5, as does one v is surely above. With afterPointOnly the units
// and the digits left of them stay: a whole number's dropped units read as
// a sure 0.
BcdReal WithoutRoundedUpFive(BcdReal shown, double v, double e, int* digits, bool afterPointOnly = false) {
  int fixed = *digits;
  for (int dropped = 0; dropped < 3 && Finite(shown) && !IsZero(shown) && fixed > 1; ++dropped) {
    const double s = BcdToDouble(shown);
    // The place of the last digit that is not 0 (4750.8151050 ends at the 5).
    const double place = std::pow(10.0, std::floor(std::log10(std::fabs(s))) - fixed + 1);
    double unit = place;
    double digitsLeft = std::fabs(std::round(s / unit));
    while (digitsLeft >= 10 && std::fmod(digitsLeft, 10.0) == 0) {
      digitsLeft = std::round(digitsLeft / 10);
      unit *= 10;
    }
    if (afterPointOnly && unit >= 1) break;
    // A 5 v was surely rounded up to; or, at the place the bound fixes (no
    // zeros after it) among three digits or more, one v is not surely at
    // or above: its bound leaves it on either side (76131.35565 for
    // 76131.35564997 +- 4E-8). One v sits on to its last binary digit is
    // its own (an exact 0.15).
    const bool onIt = std::fabs(std::fabs(s) - std::fabs(v)) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(v);
    const bool unsure = unit == place && fixed >= 3 && std::fabs(s) - std::fabs(v) > -e && !onIt;
    const bool ownFive = std::fmod(digitsLeft, 10.0) == 5 && (std::fabs(s) - std::fabs(v) > e || unsure);
    // A bound that leaves v on either side of the tie at its own last
    // place leaves that digit unsure (21590.3126 for 21590.3125497).
    const bool nearTie = std::fabs(v - (std::floor(v / (dropped > 0 ? unit : place)) + 0.5) * (dropped > 0 ? unit : place)) <= e;
    if (!ownFive && !nearTie) break;
    // Where the whole bound rounds alike one place further, that digit is
    // the value's own rounding and ends the 5 (0.155708248 for
    // 0.15570825, the value 0.1557082477 +- 1E-10): no digit is lost. Not
    // past a readout's ten digits, nor to a last 0 or 5, which would read
    // as the 5 again.
    if (ownFive && dropped == 0 && fixed < 10) {
      const double finer = place / 10;
      const double low = std::round((v - e) / finer);
      const double last = std::fmod(std::fabs(low), 10.0);
      if (low == std::round((v + e) / finer) && last != 0 && last != 5) {
        BcdReal longer{};
        BcdFromDouble(low * finer, longer);
        if (Finite(longer)) {
          shown = longer;
          ++fixed;
          break;
        }
      }
    }
    shown = GraphRoundToError(v, std::max(e, 0.06 * unit), nullptr, &fixed);
  }
  *digits = fixed;
  return shown;
}

// dy/dx of a parametric or polar graph, a quotient of two slopes.
BcdReal SlopeQuotient(const GraphDerivative& p, const GraphDerivative& q, double* value, double* error,
                      int* digits) {
  const BcdReal shown = Quotient(p, q, value, error, digits);
  return GraphWholeSlope(WithoutRoundedUpFive(shown, *value, *error, digits), *value, *error, digits);
}

// Whether shown is a whole number of digits digits whose units the bound
// of d leaves on either side of a tie.
bool UnitsAtATie(const BcdReal& shown, int digits, const GraphDerivative& d) {
  if (!Finite(shown) || IsZero(shown) || digits <= 0 || BcdExponent(shown) + 1 != digits) return false;
  return std::fabs(std::fabs(d.value) - (std::floor(std::fabs(d.value)) + 0.5)) <= d.error;
}

// Where dropping an unsure last 5 would cost digits, the engine's bound on
// the same slope may settle which side of it the value lies: sure(&tight)
// writes a tighter value, taken where it lies within d's bound.
template <typename Sure>
int SettleFive(const BcdReal& shown, int digits, bool afterPointOnly, GraphDerivative* d, Sure sure) {
  if (!d->ok || !Finite(shown)) return 0;
  int kept = digits;
  WithoutRoundedUpFive(shown, d->value, d->error, &kept, afterPointOnly);
  // A whole number whose last places are zeros that are no digits
  // (977002730 for 977002725.83) asks too, and so does one whose units
  // the bound leaves on either side of a tie (3288325271 for
  // 3288325270.4995).
  if (kept >= digits && !GraphShowsFalseZeros(shown, digits) && !UnitsAtATie(shown, digits, *d)) return 0;
  GraphDerivative tight;
  if (const int code = sure(&tight); code != 0) return code;
  if (tight.ok && tight.error < d->error && std::fabs(tight.value - d->value) <= d->error + tight.error) {
    d->value = tight.value;
    d->error = tight.error;
  }
  return 0;
}

BcdReal Shown(const GraphDerivative& d, int* digits) {
  *digits = 0;
  if (d.ok && !d.zeroUnsure) {
    const BcdReal shown = GraphRoundToError(d.value, d.error, nullptr, digits);
    // A value that stands clear of its bound is not 0, though the bound
    // leaves it no digit (a large constant's rounding beside the slope):
    // no 0 for it.
    if (!IsZero(shown) || std::fabs(d.value) <= 2 * d.error) return shown;
    *digits = 0;
  }
  BcdReal r{};
  BcdMakeUndefined(r);
  return r;
}

constexpr GraphDerivative kOne{1, 0, true};

}  // namespace

int GraphSlopeFromPoint(const GraphPlotItem& item, const BcdReal& s, int member, GraphSlopes* out) {
  GraphDerivative d;
  const GraphComponentEval eval = [&](const BcdReal& at, double* values) {
    BcdReal v{};
    const int code = GraphTraceFunction(item, at, member, &v);
    values[0] = Real(v);
    return code;
  };
  if (const int code = GraphExtrapolatedDerivative(s, 1, eval, &d); code != 0) return code;
  const char* variable = (item.flags & kItemX) != 0 ? "y" : "x";
  // A list's member is checked against its own text: the engine has no
  // one derivative of a list.
  std::string text;
  if (const int code = GraphMemberText(item, member, &text); code != 0) return code;
  if (text.empty()) text = GraphEngineText(item.text);
  double engineValue = std::numeric_limits<double>::quiet_NaN();
  if (const int code = GraphEngineCheck(text, variable, s, &d, nullptr, &engineValue); code != 0) return code;
  if (const int code = GraphConfirmDerivatives(s, 1, eval, &engineValue, &d); code != 0) return code;
  // The point itself last, so the trace variables hold it.
  if (const int code = GraphTraceFunction(item, s, member, &out->value); code != 0) return code;
  const bool xFunction = (item.flags & kItemX) != 0;
  out->x = xFunction ? out->value : s;
  out->y = xFunction ? s : out->value;
  // d is dy/dx of y=f(x) and dx/dy of x=f(y).
  double inverseValue = 0;
  double inverseError = 0;
  int inverseDigits = 0;
  int directDigits = 0;
  // A cell or readout narrower than the digits kept rounds them again: no
  // last 5 after the point that the slope (or its inverse) may have been
  // rounded up to. The units stay (a whole number's dropped units read as
  // a sure 0).
  BcdReal direct = Shown(d, &directDigits);
  BcdReal inverse = Quotient(kOne, d, &inverseValue, &inverseError, &inverseDigits);
  // The exact slope's own digits from bounds first: past 1E9 the
  // approximation's bound may leave the units unsure.
  const auto engine = [&](GraphDerivative* tight) {
    if (const int code = GraphEngineSureDerivative(text, variable, s, tight); code != 0 || tight->ok) return code;
    return GraphEngineBoundedDerivative(text, variable, s, tight, true);
  };
  if (const int code = SettleFive(direct, directDigits, true, &d, engine); code != 0) return code;
  GraphDerivative reciprocal{inverseValue, inverseError, Finite(inverse)};
  if (const int code = SettleFive(inverse, inverseDigits, true, &reciprocal, [&](GraphDerivative* tight) {
        if (const int code = engine(tight); code != 0 || !tight->ok || tight->value == 0) return code;
        const double v = 1 / tight->value;
        *tight = GraphDerivative{v, std::fabs(v) * tight->error / std::fabs(tight->value), true};
        return 0;
      });
      code != 0)
    return code;
  // The inverse settled from the engine: d within its bound too.
  if (reciprocal.ok && reciprocal.value != inverseValue && d.ok) {
    d.value = 1 / reciprocal.value;
    d.error = std::min(d.error, std::fabs(d.value) * reciprocal.error / std::fabs(reciprocal.value));
  }
  direct = WithoutRoundedUpFive(Shown(d, &directDigits), d.value, d.error, &directDigits, true);
  direct = GraphWholeSlope(direct, d.value, d.error, &directDigits);
  inverse = Quotient(kOne, d, &inverseValue, &inverseError, &inverseDigits);
  inverse = WithoutRoundedUpFive(inverse, inverseValue, inverseError, &inverseDigits, true);
  inverse = GraphWholeSlope(inverse, inverseValue, inverseError, &inverseDigits);
  out->dydx = xFunction ? inverse : direct;
  out->dxdy = xFunction ? direct : inverse;
  out->dydxDigits = xFunction ? inverseDigits : directDigits;
  out->dxdyDigits = xFunction ? directDigits : inverseDigits;
  out->dydxValue = xFunction ? inverseValue : d.value;
  out->dydxError = xFunction ? inverseError : d.error;
  if ((!d.ok || d.zeroUnsure) && !xFunction) out->dydxValue = std::numeric_limits<double>::quiet_NaN();
  return 0;
}

namespace {

// The quotients of each component checked against the engine's derivative
// of its text, in the graph's angle unit: x(t) and y(t), or x, y and r of
// r=f(theta) (a large constant in r hides its slope from r's values as
// from those of y=f(x)).
int EngineCheck(const GraphPlotItem& item, const BcdReal& t, int angleUnit, GraphDerivative* d, double* engineValues) {
  // Switched only where it differs: a settings write marks the store
  // changed, and a table would take that for a reason to generate again.
  std::optional<cas::ModeScope> angle;
  if (CasGetAngleMode() != angleUnit) angle.emplace().AngleMode(angleUnit);
  std::string texts[3];
  const char* variable = GraphComponentTexts(item, texts);
  if (item.IsParametric()) {
    if (const int code = GraphEngineCheck(texts[0], variable, t, &d[0], nullptr, &engineValues[0]); code != 0)
      return code;
    return GraphEngineCheck(texts[1], variable, t, &d[1], nullptr, &engineValues[1]);
  }
  // r first: where it jumps or has a cusp, x and y have no slope either.
  bool broken = false;
  if (const int code = GraphEngineCheck(texts[2], variable, t, &d[2], &broken, &engineValues[2]); code != 0)
    return code;
  if (broken) {
    d[0] = d[1] = GraphDerivative{};
    return 0;
  }
  for (int i = 0; i < 2; ++i)
    if (const int code = GraphEngineCheck(texts[i], variable, t, &d[i], nullptr, &engineValues[i]); code != 0)
      return code;
  return 0;
}

// x, y (and r for a polar graph) of a parameter-driven item and their derivatives at t; the
// point itself evaluated last. *xIsT (when asked) tells whether x is t
// itself at every probe the tables took that has a value.
int ParameterDerivatives(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, int components,
                         GraphSlopes* out, GraphDerivative* d, bool* xIsT = nullptr) {
  bool same = Finite(t);
  const GraphComponentEval eval = [&](const BcdReal& at, double* values) {
    BcdReal x{}, y{}, r{};
    const int code = GraphTracePolarParam(item, at, member, angleUnit, &x, &y, &r);
    values[0] = Real(x);
    values[1] = Real(y);
    values[2] = Real(r);
    // A probe where y or r has no value says nothing of x.
    same = same && (code != 0 || (Finite(x) && std::memcmp(x.bytes, at.bytes, sizeof x.bytes) == 0));
    return code;
  };
  if (const int code = GraphExtrapolatedDerivative(t, components, eval, d); code != 0) return code;
  if (xIsT != nullptr) *xIsT = same;
  double engineValues[3];
  std::fill(std::begin(engineValues), std::end(engineValues), std::numeric_limits<double>::quiet_NaN());
  if (const int code = EngineCheck(item, t, angleUnit, d, engineValues); code != 0) return code;
  if (const int code = GraphConfirmDerivatives(t, components, eval, engineValues, d); code != 0) return code;
  return GraphTracePolarParam(item, t, member, angleUnit, &out->x, &out->y, &out->r);
}

// Component c's slope (dx/dt, dy/dt or dr/dtheta) as a cell keeps it,
// without a last 5 after the point it may have been rounded up to.
int ShownComponent(const GraphPlotItem& item, const BcdReal& t, int angleUnit, int c, GraphDerivative* d,
                   BcdReal* shown, int* digits) {
  *shown = Shown(*d, digits);
  const int code = SettleFive(*shown, *digits, true, d, [&](GraphDerivative* tight) {
    std::optional<cas::ModeScope> angle;
    if (CasGetAngleMode() != angleUnit) angle.emplace().AngleMode(angleUnit);
    std::string texts[3];
    const char* variable = GraphComponentTexts(item, texts);
    return GraphEngineBoundedDerivative(texts[c], variable, t, tight, true);
  });
  if (code != 0) return code;
  *shown = WithoutRoundedUpFive(Shown(*d, digits), d->value, d->error, digits, true);
  *shown = GraphWholeSlope(*shown, d->value, d->error, digits);
  return 0;
}

// dy/dx of a parametric or polar graph from d[1] / d[0]; where its last 5
// is unsure, from the engine's quotient of the exact derivatives.
int SureQuotient(const GraphPlotItem& item, const BcdReal& t, int angleUnit, const GraphDerivative* d, BcdReal* dydx,
                 double* value, double* error, int* digits) {
  const BcdReal plain = Quotient(d[1], d[0], value, error, digits);
  GraphDerivative q{*value, *error, Finite(plain)};
  const int code = SettleFive(plain, *digits, false, &q, [&](GraphDerivative* tight) {
    std::optional<cas::ModeScope> angle;
    if (CasGetAngleMode() != angleUnit) angle.emplace().AngleMode(angleUnit);
    std::string texts[3];
    const char* variable = GraphComponentTexts(item, texts);
    return GraphEngineSureQuotient(texts[1], texts[0], variable, t, tight);
  });
  if (code != 0) return code;
  if (q.value == *value && q.error == *error) {
    *dydx = GraphWholeSlope(WithoutRoundedUpFive(plain, *value, *error, digits), *value, *error, digits);
    return 0;
  }
  *value = q.value;
  *error = q.error;
  *dydx = WithoutRoundedUpFive(GraphRoundToError(q.value, q.error, nullptr, digits), q.value, q.error, digits);
  *dydx = GraphWholeSlope(*dydx, q.value, q.error, digits);
  return 0;
}

}  // namespace

int GraphSlopePolar(const GraphPlotItem& item, const BcdReal& theta, int member, int angleUnit, GraphSlopes* out) {
  GraphDerivative d[3];
  if (const int code = ParameterDerivatives(item, theta, member, angleUnit, 3, out, d); code != 0) return code;
  out->value = out->r;
  if (const int code = ShownComponent(item, theta, angleUnit, 2, &d[2], &out->drdt, &out->drdtDigits); code != 0)
    return code;
  double unused = 0;
  if (const int code = SureQuotient(item, theta, angleUnit, d, &out->dydx, &out->dydxValue, &out->dydxError,
                                    &out->dydxDigits);
      code != 0)
    return code;
  out->dxdy = Quotient(d[0], d[1], &unused, &unused, &out->dxdyDigits);
  return GraphEngineQuotient(item, theta, angleUnit, d, &out->dydx, &out->dydxValue, &out->dydxError,
                             &out->dydxDigits);
}

int GraphSlopeParametric(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, GraphSlopes* out) {
  GraphDerivative d[3];
  bool xIsT = false;
  if (const int code = ParameterDerivatives(item, t, member, angleUnit, 2, out, d, &xIsT); code != 0) return code;
  if (const int code = ShownComponent(item, t, angleUnit, 0, &d[0], &out->dxdt, &out->dxdtDigits); code != 0)
    return code;
  if (const int code = ShownComponent(item, t, angleUnit, 1, &d[1], &out->dydt, &out->dydtDigits); code != 0)
    return code;
  double unused = 0;
  // Where x is t at every probe, dx/dt is 1 to every digit the values
  // carry and dy/dx is dy/dt: one number under dy/dt's own bound, not
  // under the noise dx/dt's tables count in values that have none.
  const GraphDerivative& dx = xIsT ? kOne : d[0];
  if (xIsT) {
    out->dydx = SlopeQuotient(d[1], dx, &out->dydxValue, &out->dydxError, &out->dydxDigits);
  } else if (const int code = SureQuotient(item, t, angleUnit, d, &out->dydx, &out->dydxValue, &out->dydxError,
                                           &out->dydxDigits);
             code != 0) {
    return code;
  }
  out->dxdy = Quotient(dx, d[1], &unused, &unused, &out->dxdyDigits);
  // Where x is t dy/dx is dy/dt itself, no quotient.
  if (!xIsT) {
    if (const int code = GraphEngineQuotient(item, t, angleUnit, d, &out->dydx, &out->dydxValue, &out->dydxError,
                                             &out->dydxDigits);
        code != 0)
      return code;
  }
  // Other slopes that round to one number show it one way too, with the
  // digits the looser of the two bounds leaves sure.
  if (Finite(out->dydx) && std::memcmp(out->dydx.bytes, out->dydt.bytes, sizeof out->dydx.bytes) == 0)
    out->dydxDigits = out->dydtDigits = std::min(out->dydxDigits, out->dydtDigits);
  return 0;
}
