#include "backup/algebra/functions/numeric/cas_mod_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

bool IsRoundedReal(const CasNode* t) {
  constexpr int kRoundedDigits = 11;
  return BcdSignificantDigits(t->u.real) >= kRoundedDigits;
}

// pi and e, which carry their value, are not entered.
bool HoldsRoundedLeaf(const CasNode* t) {
  if (t->opcode == kOpReal) return IsRoundedReal(t);
  if (CasIsLeaf(t) || t->count == 0 || t->opcode == kOpPi || t->opcode == kOpE) return false;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HoldsRoundedLeaf(operand)) return true;
  return false;
}

int Roundings(const CasNode* t) { return CasHoldsRoundedReal(t) ? 1 : 0; }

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
// degree pass has scaled them), widened by the spread of its roundings.
bool BoundsOf(const CasNode* t, int roundings, CasBounds* out) {
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    if (!CasValueBounds(t, out)) return false;
  }
  if (!std::isfinite(static_cast<double>(out->low)) || !std::isfinite(static_cast<double>(out->high))) return false;
  const long double size = std::max(std::fabs(out->low), std::fabs(out->high));
  const long double spread = size * kCasApproximationSpread * roundings;
  out->low -= spread;
  out->high += spread;
  return true;
}

// The floor of x/m as a whole long double, when the bounds fix it.
bool FixedFloor(const CasNode* x, const CasNode* m, long double* floor) {
  CasNode* q = CasMakeQuotient(CasCopyTree(x), CasCopyTree(m));
  CasBounds b{};
  bool fixed = BoundsOf(q, Roundings(x) + Roundings(m), &b);
  CasFreeTree(q);
  if (!fixed) return false;
  const long double low = std::floor(b.low);
  fixed = low == std::floor(b.high) && std::fabs(low) < kLargestExactFloor;
  if (fixed) *floor = low;
  return fixed;
}

}  // namespace

bool CasInDecimalNumberPart() { return CasRealsAreRounded() != 0 && CasIsAssistMode() == 0; }

bool CasHoldsRoundedReal(const CasNode* t) { return CasInDecimalNumberPart() && HoldsRoundedLeaf(t); }

CasNode* CasBoundedFloor(const CasNode* x, const CasNode* m) {
  long double floor = 0;
  return FixedFloor(x, m, &floor) ? IntegerOfWhole(floor) : nullptr;
}

CasNode* CasRoundedMod(CasNode* x, CasNode* m) {
  CasBounds xb{};
  CasBounds mb{};
  long double f = 0;
  CasNode* sure = nullptr;
  if (BoundsOf(x, Roundings(x), &xb) && BoundsOf(m, Roundings(m), &mb) && FixedFloor(x, m, &f))
    sure = CasSureDigitsWithin(CasBoundsDifference(xb, CasBoundsProduct(mb, CasBounds{f, f})));
  CasFreeTree(x);
  CasFreeTree(m);
  return sure != nullptr ? sure : CasNewErrorNode(kCasErrOverflow);
}

CasNode* CasWholePartDigits(const CasNode* x) {
  CasBounds b{};
  if (!CasInDecimalNumberPart() || !BoundsOf(x, Roundings(x), &b)) return nullptr;
  return CasSureDigitsWithin(CasBounds{b.low - 1, b.high + 1});
}
