#include "backup/algebra/simplify/approx/cas_quarter_turn_bounds.h"

#include <cmath>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"

namespace quarterturn {
namespace {

using Real = long double;
static_assert(std::numeric_limits<Real>::digits >= 64);

constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kPi = 3.14159265358979323846264338327950288L;
// glibc's long double sin, cos and tan are within a few units in the last
// place; 2^-60 is 8 to 16 of them, the margin the other bounds take.
constexpr Real kLibmRelative = 0x1p-60L;

Real Down(Real v) { return std::nextafter(v, -kInf); }
Real Up(Real v) { return std::nextafter(v, kInf); }
Real LibDown(Real v) { return Down(v - std::fabs(v) * kLibmRelative); }
Real LibUp(Real v) { return Up(v + std::fabs(v) * kLibmRelative); }

CasBounds Negated(const CasBounds& b) { return {-b.high, -b.low}; }

// Multiplies *r by the rational factors of node and counts its factors pi;
// false for any other factor.
bool ReadFactors(const CasNode* node, CasNode** r, int* pis) {
  cas::RecursionGuard guard;
  switch (node->opcode) {
    case kOpPi:
      ++*pis;
      return true;
    case kOpInteger:
    case kOpFraction:
      *r = CasNumberMul(*r, CasCopyTree(node));
      return true;
    case kOpProduct:
      for (const CasNode* factor : cas::OperandsOf(node))
        if (!ReadFactors(factor, r, pis)) return false;
      return true;
    case kOpPower: {
      // A rational divisor written as its power -1 (pi/180 held apart).
      if (node->count != 2) return false;
      const CasNode* base = node->u.links.first;
      if ((base->opcode != kOpInteger && base->opcode != kOpFraction) || CasIsZero(base) != 0 ||
          CasIsMinusOne(node->u.links.cells->operand) == 0)
        return false;
      *r = CasNumberMul(*r, CasNumberReciprocal(CasCopyTree(base)));
      return true;
    }
    default:
      return false;
  }
}

// sin, cos and tan of theta, |theta| at most pi/4, from theta's bounds.
CasBounds SinOf(const CasBounds& t) { return {LibDown(std::sin(t.low)), LibUp(std::sin(t.high))}; }
CasBounds TanOf(const CasBounds& t) { return {LibDown(std::tan(t.low)), LibUp(std::tan(t.high))}; }
// cos falls as |theta| grows.
CasBounds CosOf(const CasBounds& t) {
  const Real nearest = t.low <= 0 && t.high >= 0 ? 0 : std::fmin(std::fabs(t.low), std::fabs(t.high));
  const Real farthest = std::fmax(std::fabs(t.low), std::fabs(t.high));
  return {LibDown(std::cos(farthest)), std::fmin(Real{1}, LibUp(std::cos(nearest)))};
}

}  // namespace
}  // namespace quarterturn

CasQuarterTurn CasQuarterTurnBounds(std::uint8_t opcode, const CasNode* angle, bool degrees, CasBounds* out) {
  using namespace quarterturn;
  if (angle == nullptr || (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan)) return CasQuarterTurn::kNotExact;
  CasNode* r = CasNewOne();
  int pis = 0;
  if (!ReadFactors(angle, &r, &pis) || pis != (degrees ? 0 : 1)) {
    CasFreeTree(r);
    return CasQuarterTurn::kNotExact;
  }
  if (degrees) r = CasNumberMul(r, CasNewFraction(1, 180));
  // n whole quarter turns, the nearest to 2r; the rest s = r - n/2 lies in
  // [-1/4, 1/4], and pi*s is the angle's distance from n quarter turns.
  CasNode* n = CasNumberFloor(CasNumberAdd(CasNumberMul(CasCopyTree(r), CasNewTwo()), CasNewHalf()));
  CasNode* s = CasNumberAdd(r, CasNumberMul(CasCopyTree(n), CasNewFraction(-1, 2)));
  CasNode* turns = CasNumberFloor(CasNumberMul(CasCopyTree(n), CasNewFraction(1, 4)));
  CasNode* quarterNode = CasNumberAdd(n, CasNumberMul(turns, CasNewIntegerFromShort(-4)));
  std::int64_t quarter = 0;
  const bool whole = CasSmallIntegerValue(quarterNode, &quarter) && quarter >= 0 && quarter <= 3;
  CasFreeTree(quarterNode);
  const bool onTurn = CasNumberSign(s) == 0;
  CasBounds rest{};
  const bool bounded = whole && CasValueBounds(s, &rest);
  CasFreeTree(s);
  if (!bounded) return CasQuarterTurn::kNotExact;

  CasBounds sine{0, 0};
  CasBounds cosine{1, 1};
  CasBounds tangent{0, 0};
  if (!onTurn) {
    const Real p[4] = {Down(kPi) * rest.low, Down(kPi) * rest.high, Up(kPi) * rest.low, Up(kPi) * rest.high};
    CasBounds theta{p[0], p[0]};
    for (Real v : p) {
      theta.low = std::fmin(theta.low, v);
      theta.high = std::fmax(theta.high, v);
    }
    theta = {Down(theta.low), Up(theta.high)};
    sine = SinOf(theta);
    cosine = CosOf(theta);
    tangent = TanOf(theta);
  }
  switch (opcode) {
    case kOpSin: {
      const CasBounds byQuarter[4] = {sine, cosine, Negated(sine), Negated(cosine)};
      *out = byQuarter[quarter];
      break;
    }
    case kOpCos: {
      const CasBounds byQuarter[4] = {cosine, Negated(sine), Negated(cosine), sine};
      *out = byQuarter[quarter];
      break;
    }
    default: {
      if (quarter % 2 == 0) {
        *out = tangent;
        break;
      }
      // An odd number of quarter turns: -1/tan of the rest, a pole on it.
      if (onTurn || !(tangent.low > 0 || tangent.high < 0)) return CasQuarterTurn::kPole;
      *out = Negated({Down(1 / tangent.high), Up(1 / tangent.low)});
      break;
    }
  }
  return std::isfinite(out->low) && std::isfinite(out->high) && out->low <= out->high ? CasQuarterTurn::kBounded
                                                                                      : CasQuarterTurn::kNotExact;
}

CasNode* CasQuarterTurnValue(std::uint8_t opcode, const CasNode* angle) {
  if (opcode != kOpSin && opcode != kOpCos) return nullptr;
  CasBounds b{};
  if (CasQuarterTurnBounds(opcode, angle, false, &b) != CasQuarterTurn::kBounded) return nullptr;
  const long double mid = (b.low + b.high) / 2;
  const long double size = std::fabs(mid);
  // Only beside a zero, and only where the bounds pin the value far below
  // its 13th digit.
  if (!(size < 1e-6L) || size == 0 || (b.high - b.low) > 1e-16L * size) return nullptr;
  BcdReal value{};
  BcdFromDouble(static_cast<double>(mid), value);
  return CasNewRealLeaf(value);
}
