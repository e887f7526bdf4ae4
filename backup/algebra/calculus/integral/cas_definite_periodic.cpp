// A periodic integrand over a range of many periods: its poles are too many
// to list and judge one by one (1/sin(t)^2 over 1..1000 ran out of room and
// the numeric sum showed 4.86E10), but each kind of pole it has in the range
// shows within two periods of either end.

#include <cmath>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"

namespace {

// Ends of a window fewer than this many periods from the range's ends are
// not worth it: the poles of a shorter range are listed.
constexpr double kFewestPeriods = 8;

// Whether f repeats with the period over [lo, hi]: its values at a few
// points of the first period agree with those periods later, the ends
// included. Points without a value (a pole) must be so at both.
bool Repeats(const CasNode* f, const CasNode* x, double lo, double hi, double period) {
  const double n = std::floor((hi - lo) / period);
  int seen = 0;
  for (int k = 0; k < 7; ++k) {
    const double t = lo + period * (0.05 + 0.13 * k);
    const double v = CasValueNear(f, x, t);
    for (const double m : {1.0, std::floor(n / 2), n - 1}) {
      const double at = t + m * period;
      const double w = CasValueNear(f, x, at);
      if (std::isnan(v) != std::isnan(w)) return false;
      if (std::isnan(v)) continue;
      // The far argument carries about 1E-13 of itself in 13 digits.
      const double slack = 1e-9 * std::fmax(1.0, std::fabs(at) / period);
      if (std::fabs(w - v) > slack * std::fmax(1.0, std::fabs(v))) return false;
      ++seen;
    }
  }
  return seen > 0;
}

CasNode* Window(const CasNode* node, const CasNode* from, double to, bool fromFirst) {
  BcdReal r;
  BcdFromDouble(to, r);
  CasNode* end = CasNewRealLeaf(r);
  CasNode* const operands[] = {CasCopyTree(node->u.links.first), CasCopyTree(CasSecondOperand(node)),
                               fromFirst ? CasCopyTree(from) : end, fromFirst ? end : CasCopyTree(from)};
  return CasNewNodeOver(kOpIntegral, operands);
}

}  // namespace

bool CasEndPeriodWindows(const CasNode* node, CasNode** first, CasNode** last) {
  *first = *last = nullptr;
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) return false;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (x->opcode != kOpName) return false;
  const double a = CasBoundDouble(CasThirdOperand(node));
  const double b = CasBoundDouble(CasFourthOperand(node));
  if (!std::isfinite(a) || !std::isfinite(b) || a == b) return false;
  // Tangents are waves too, as quotients of sine and cosine.
  CasNode* waves = CasTanToSinCos(CasCopyTree(f));
  const std::optional<double> radians = cas::extrema::CommonPeriod(waves, x);
  CasFreeTree(waves);
  if (!radians || !(*radians > 0)) return false;
  const bool ascending = a < b;
  const double lo = ascending ? a : b;
  const double hi = ascending ? b : a;
  // In degrees the waves' period is counted in degrees; the one with which
  // f is seen to repeat is taken.
  const double degrees = *radians * 180 / M_PI;
  double period = 0;
  for (const double p : CasGetAngleMode() == 0 ? std::vector<double>{degrees, *radians}
                                               : std::vector<double>{*radians, degrees}) {
    if ((hi - lo) / p >= kFewestPeriods && Repeats(f, x, lo, hi, p)) {
      period = p;
      break;
    }
  }
  if (period == 0) return false;
  const CasNode* low = ascending ? CasThirdOperand(node) : CasFourthOperand(node);
  const CasNode* high = ascending ? CasFourthOperand(node) : CasThirdOperand(node);
  *first = Window(node, low, lo + 2 * period, true);
  *last = Window(node, high, hi - 2 * period, false);
  return true;
}
