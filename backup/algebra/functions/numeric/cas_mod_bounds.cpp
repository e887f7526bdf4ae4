#include "backup/algebra/functions/numeric/cas_mod_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// The relative spread of a real leaf read as a rounding: a few units of
// the 13th digit for a value worked out in 13-digit steps, half a unit of
// the 15th for one that fills the digits a real holds (a longer number
// typed keeps 15 of them); 0 for one taken as it reads.
long double LeafSpread(const CasNode* t) {
  constexpr int kRoundedDigits = 11;
  constexpr int kRealDigits = 15;
  const int digits = BcdSignificantDigits(t->u.real);
  if (digits < kRoundedDigits) return 0;
  if (digits < kRealDigits) return kCasApproximationSpread;
  // Half a unit of the 15th digit, a little over for the double reading.
  const long double value = std::fabs(static_cast<long double>(BcdToDouble(t->u.real)));
  const long double halfUnit = 0.5L * std::pow(10.0L, BcdExponent(t->u.real) - (kRealDigits - 1));
  return value > 0 ? halfUnit / value * 1.01L : 0;
}

// The largest leaf spread in the tree; pi and e, which carry their value,
// are not entered.
long double TreeSpread(const CasNode* t) {
  if (t->opcode == kOpReal) return LeafSpread(t);
  if (CasIsLeaf(t) || t->count == 0 || t->opcode == kOpPi || t->opcode == kOpE) return 0;
  long double spread = 0;
  for (const CasNode* operand : cas::OperandsOf(t)) spread = std::max(spread, TreeSpread(operand));
  return spread;
}

long double Spread(const CasNode* t) { return CasInDecimalNumberPart() ? TreeSpread(t) : 0; }

// The largest integer a long double holds exactly with room to spare.
constexpr long double kLargestExactFloor = 9.0e18L;

// An integer node of a whole long double below kLargestExactFloor, built in
// parts of nine digits.
CasNode* IntegerOfWhole(long double whole) {
  const bool negative = whole < 0;
  auto rest = static_cast<unsigned long long>(negative ? -whole : whole);
  constexpr unsigned long long kPart = 1000000000ULL;
  CasNode* value = CasNewZero();
  CasNode* scale = CasNewOne();
  while (rest != 0) {
    CasNode* part = CasNewIntegerFromInt(static_cast<std::int32_t>(rest % kPart));
    value = CasNumberAdd(value, CasNumberMul(part, CasCopyTree(scale)));
    scale = CasNumberMul(scale, CasNewIntegerFromInt(static_cast<std::int32_t>(kPart)));
    rest /= kPart;
  }
  CasFreeTree(scale);
  return negative ? CasNumberNegate(value) : value;
}

// Guaranteed bounds of a constant, its angles read as radian measure (the
// degree pass has scaled them), widened by a relative spread.
bool BoundsOf(const CasNode* t, long double relativeSpread, CasBounds* out) {
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    if (!CasValueBounds(t, out)) return false;
  }
  if (!std::isfinite(static_cast<double>(out->low)) || !std::isfinite(static_cast<double>(out->high))) return false;
  const long double size = std::max(std::fabs(out->low), std::fabs(out->high));
  const long double spread = size * relativeSpread;
  out->low -= spread;
  out->high += spread;
  return true;
}

// The quotient of two intervals, the divisor clear of 0, each end
// rounded outward by a unit of the long double's last place.
bool QuotientBounds(const CasBounds& x, const CasBounds& m, CasBounds* out) {
  if (m.low <= 0 && m.high >= 0) return false;
  const long double ends[] = {x.low / m.low, x.low / m.high, x.high / m.low, x.high / m.high};
  long double low = ends[0];
  long double high = ends[0];
  for (const long double end : ends) {
    low = std::min(low, end);
    high = std::max(high, end);
  }
  constexpr long double kLastPlace = 1e-18L;
  out->low = low - std::fabs(low) * kLastPlace;
  out->high = high + std::fabs(high) * kLastPlace;
  return true;
}

// The floor of x/m as a whole long double, when the operands' bounds (xb,
// mb) fix it. The quotient is bounded from theirs: made a node, a real
// over 3 would be rounded to 13 digits first.
bool FixedFloor(const CasBounds& xb, const CasBounds& mb, long double* floor, long double spread = 0) {
  CasBounds q{};
  if (!QuotientBounds(xb, mb, &q)) return false;
  const long double widened = std::max(std::fabs(q.low), std::fabs(q.high)) * spread;
  q.low -= widened;
  q.high += widened;
  const long double low = std::floor(q.low);
  if (low != std::floor(q.high) || std::fabs(low) >= kLargestExactFloor) return false;
  *floor = low;
  return true;
}

}  // namespace

bool CasInDecimalNumberPart() { return CasRealsAreRounded() != 0 && CasIsAssistMode() == 0; }

bool CasHoldsRoundedReal(const CasNode* t) { return Spread(t) > 0; }

CasNode* CasShortRealsExact(CasNode* t) {
  if (!CasInDecimalNumberPart() || t == nullptr) return t;
  if (t->opcode == kOpReal) return LeafSpread(t) == 0 ? CasRealLeafToRational(t) : t;
  if (CasIsLeaf(t) || t->count == 0 || t->opcode == kOpPi || t->opcode == kOpE) return t;
  cas::RecursionGuard guard;
  t->u.links.first = CasShortRealsExact(t->u.links.first);
  for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasShortRealsExact(cell->operand);
  return t;
}

CasNode* CasBoundedFloor(const CasNode* x, const CasNode* m, long double quotientSpread) {
  CasBounds xb{};
  CasBounds mb{};
  long double floor = 0;
  return BoundsOf(x, Spread(x), &xb) && BoundsOf(m, Spread(m), &mb) && FixedFloor(xb, mb, &floor, quotientSpread)
             ? IntegerOfWhole(floor)
             : nullptr;
}

bool CasBoundsLeaveFloorOpen(const CasNode* x, const CasNode* m) {
  CasBounds xb{};
  CasBounds mb{};
  CasBounds q{};
  if (!BoundsOf(x, Spread(x), &xb) || !BoundsOf(m, Spread(m), &mb) || !QuotientBounds(xb, mb, &q)) return false;
  return std::floor(q.low) != std::floor(q.high);
}

CasNode* CasRoundedMod(CasNode* x, CasNode* m) {
  CasBounds xb{};
  CasBounds mb{};
  long double f = 0;
  CasNode* sure = nullptr;
  if (BoundsOf(x, Spread(x), &xb) && BoundsOf(m, Spread(m), &mb) && FixedFloor(xb, mb, &f))
    sure = CasSureDigitsWithin(CasBoundsDifference(xb, CasBoundsProduct(mb, CasBounds{f, f})));
  CasFreeTree(x);
  CasFreeTree(m);
  return sure != nullptr ? sure : CasNewErrorNode(kCasErrOverflow);
}

CasNode* CasWholePartDigits(const CasNode* x, bool towardZero) {
  constexpr long double kWholeBelowDigits = 1e13L;
  CasBounds b{};
  if (!CasInDecimalNumberPart() || !BoundsOf(x, Spread(x), &b)) return nullptr;
  if (std::min(std::fabs(b.low), std::fabs(b.high)) < kWholeBelowDigits || (b.low < 0) != (b.high < 0)) {
    // Nearer 0, 1 is among the digits of x: only a whole part both bounds
    // share stands (the digits fixed, 4.8E3 for int of 4774.2, would read
    // as a whole number they leave open).
    const auto whole = [towardZero](long double v) { return towardZero ? std::trunc(v) : std::floor(v); };
    const long double low = whole(b.low);
    return low == whole(b.high) && std::fabs(low) < kLargestExactFloor ? IntegerOfWhole(low) : nullptr;
  }
  return CasSureDigitsWithin(CasBounds{b.low - 1, b.high + 1});
}
