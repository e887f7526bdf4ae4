#include "backup/algebra/simplify/approx/cas_degree_pi_trig_bounds.h"

#include <cmath>
#include <limits>

#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/approx/cas_pi_rational_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace degreepitrig {
namespace {

using Real = long double;
static_assert(std::numeric_limits<Real>::digits >= 64);

constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kRadiansPerDegree = 3.14159265358979323846264338327950288L / 180;

Real Down(Real v) { return std::nextafter(v, -kInf); }
Real Up(Real v) { return std::nextafter(v, kInf); }

// The angle in degrees as its exact parts; false when it is no such sum.
bool ExactDegrees(const CasNode* angle, BcdPiSumExact* exact) {
  CasNode* degrees = nullptr;
  {
    cas::ModeScope exactly;
    exactly.DecimalCommand(0);
    degrees = CasEvaluate(CasScaleToDegrees(CasRealsToRationals(CasCopyTree(angle))));
  }
  const bool read = CasReadPiRationalValue(degrees, exact);
  CasFreeTree(degrees);
  return read;
}

}  // namespace
}  // namespace degreepitrig

CasQuarterTurn CasDegreePiTrigBounds(std::uint8_t opcode, const CasNode* angle, CasBounds* out) {
  using namespace degreepitrig;
  if (angle == nullptr || (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan)) return CasQuarterTurn::kNotExact;
  BcdPiSumExact exact;
  int quarter = 0;
  Real rest = 0;
  if (!ExactDegrees(angle, &exact) || !BcdDegreesOffQuarterTurns(exact, nullptr, 0, &quarter, &rest))
    return CasQuarterTurn::kNotExact;
  // Only a sum without pi lands on a quarter turn, and then exactly.
  const bool onTurn = exact.numerator == 0 && rest == 0;
  CasBounds theta{0, 0};
  if (!onTurn) {
    // The rest within a unit of its last place, and pi/180 within one.
    const Real p[4] = {Down(rest) * Down(kRadiansPerDegree), Down(rest) * Up(kRadiansPerDegree),
                       Up(rest) * Down(kRadiansPerDegree), Up(rest) * Up(kRadiansPerDegree)};
    theta = {p[0], p[0]};
    for (Real v : p) {
      theta.low = std::fmin(theta.low, v);
      theta.high = std::fmax(theta.high, v);
    }
    theta = {Down(theta.low), Up(theta.high)};
  }
  return CasQuadrantTrigBounds(opcode, quarter, theta, onTurn, out);
}
