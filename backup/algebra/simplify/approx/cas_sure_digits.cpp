#include "backup/algebra/simplify/approx/cas_sure_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace {

bool RadianValueBounds(const CasNode* exact, CasBounds* bounds) {
  if (exact == nullptr) return false;
  cas::ModeScope radians;
  radians.AngleMode(1);
  return CasValueBounds(exact, bounds);
}

// A constant put together by a substitution, with trigonometric functions
// in it and nothing that works a value out by steps of its own.
bool CheckedForSureDigits(const CasNode* tree) {
  if (CasDecimalCommand() == 0 || tree == nullptr || CasIsLeaf(tree) || CasTreeHasOpcode(tree, kOpName) != 0)
    return false;
  if (CasTreeHasOpcode(tree, kOpSin) == 0 && CasTreeHasOpcode(tree, kOpCos) == 0 &&
      CasTreeHasOpcode(tree, kOpTan) == 0)
    return false;
  for (const std::uint8_t opcode : {kOpDiff, kOpIntegral, kOpSumSign, kOpProductSign, kOpSeq, kOpWith})
    if (CasTreeHasOpcode(tree, opcode) != 0) return false;
  return true;
}

// Bounds on the exact value that hold 0 and are narrower than the shown
// value is large: the shown value is rounding noise around a value the
// bounds cannot tell from 0 (tan(x)*cos(x)-sin(x) at 4 degrees showed
// -9.99E-15).
bool NoiseAroundZero(const CasBounds& bounds, const BcdReal& shown) {
  const long double size = std::fabs(static_cast<long double>(BcdToDouble(shown)));
  return bounds.low <= 0 && bounds.high >= 0 && bounds.high - bounds.low <= size;
}

bool ProvenOff(const CasBounds& bounds, const BcdReal& value, double units) {
  if (BcdKindOf(value) != BcdKind::Finite) return false;
  const long double shown = BcdToDouble(value);
  if (shown == 0 || !std::isfinite(static_cast<double>(bounds.low)) || !std::isfinite(static_cast<double>(bounds.high)))
    return false;
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(shown)))));
  const long double margin = units * std::pow(10.0L, exponent - 12);
  return shown < bounds.low - margin || shown > bounds.high + margin;
}

constexpr int kMostDigits = 13;

// The value from the bounds, rounded to the digits they fix (*shown); *known
// false when the bounds are of no use.
CasNode* SureDigits(const CasBounds& bounds, bool* known, int* shown) {
  *known = true;
  const long double width = bounds.high - bounds.low;
  const long double middle = bounds.low / 2 + bounds.high / 2;
  if (!std::isfinite(static_cast<double>(middle)) || !(width >= 0)) {
    *known = false;
    return nullptr;
  }
  if (middle == 0) {
    if (width != 0) return nullptr;
    *shown = kMostDigits;
    return CasNewZero();
  }
  // k shown digits are right to one unit of the last when the bounds'
  // width and the rounding to k digits (half a unit) stay within that unit.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(middle)))));
  int digits = kMostDigits;
  if (width > 0) {
    const double room = exponent + 1 - std::log10(2 * static_cast<double>(width));
    digits = std::min(kMostDigits, static_cast<int>(std::floor(room)));
  }
  // The digits shown are the value's own rounding: where the bounds' ends
  // round to two decimals, the value lies too near a tie between them to
  // tell which (the integral of tan^2 up to -0.92 degrees, 0.001 of a unit
  // past one, showed ...638 for ...639), and one digit fewer is shown.
  long double rounded = 0;
  for (; digits >= 1; --digits) {
    const long double unit = std::pow(10.0L, exponent - digits + 1);
    const long double low = std::round(bounds.low / unit);
    if (low == std::round(bounds.high / unit)) {
      rounded = low * unit;
      break;
    }
  }
  if (digits < 1) return nullptr;
  *shown = digits;
  BcdReal value{};
  BcdFromDouble(static_cast<double>(rounded), value);
  return CasNewRealLeaf(value);
}

CasNode* SureDigits(const CasNode* exact, bool* known, int* shown) {
  CasBounds bounds{};
  *known = RadianValueBounds(exact, &bounds);
  return *known ? SureDigits(bounds, known, shown) : nullptr;
}

}  // namespace

CasNode* CasSureDigitsOfBounds(const CasBounds& bounds, const BcdReal& stepped) {
  if (BcdKindOf(stepped) != BcdKind::Finite) return nullptr;
  constexpr double kArithmeticUnits = 1;
  const bool off = ProvenOff(bounds, stepped, kArithmeticUnits);
  bool known = false;
  int digits = 0;
  CasNode* sure = SureDigits(bounds, &known, &digits);
  // Within a unit of its 13th digit, the steps' value may still not be
  // the value's rounding (the integral of cos^2 up to -0.92 degrees
  // showed ...672 for ...673): where the bounds fix all 13 digits, theirs
  // are shown.
  const bool rounding = sure != nullptr && sure->opcode == kOpReal && digits == kMostDigits &&
                        BcdToDouble(sure->u.real) != BcdToDouble(stepped);
  if (sure != nullptr && (off || rounding)) return sure;
  CasFreeTree(sure);
  return off && known && NoiseAroundZero(bounds, stepped) ? CasNewZero() : nullptr;
}

CasNode* CasSureDigitsWithin(const CasBounds& bounds) {
  bool known = false;
  int digits = 0;
  return SureDigits(bounds, &known, &digits);
}

CasNode* CasEvaluateKeepingSureDigits(CasNode* tree, CasNode* (*evaluate)(CasNode*)) {
  CasNode* constant = CheckedForSureDigits(tree) ? CasCopyTree(tree) : nullptr;
  tree = evaluate(tree);
  if (constant == nullptr) return tree;
  CasBounds bounds{};
  if (tree != nullptr && tree->opcode == kOpReal && BcdKindOf(tree->u.real) == BcdKind::Finite &&
      RadianValueBounds(constant, &bounds)) {
    if (CasNode* sure = CasSureDigitsOfBounds(bounds, tree->u.real)) {
      CasFreeTree(tree);
      tree = sure;
    }
  }
  CasFreeTree(constant);
  return tree;
}

CasNode* CasSureDigitsOfConstant(const CasNode* exact, bool* known) {
  int digits = 0;
  return SureDigits(exact, known, &digits);
}

CasNode* CasSureDigitsOfConstant(const CasNode* exact, bool* known, int* digits) {
  *digits = 0;
  return SureDigits(exact, known, digits);
}

CasNode* CasSureArcTanOfConstant(const CasNode* exact, bool* known) {
  *known = false;
  if (exact == nullptr) return nullptr;
  CasNode* tree = CasNewUnaryConst(kOpAtan, CasCopyTree(exact));
  const bool degrees = CasGetAngleMode() == 0;
  CasNode* value = nullptr;
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    // In degrees the radian value is scaled in 13-digit steps afterwards:
    // 13 digits of it fixed fewer of the degrees (1.445038603766E-13
    // radians is 8.279461322927E-12 degrees, for ...929), all 15 the most.
    value = CasConstantByDigits(tree, degrees ? 15 : 13);
  }
  if (value != nullptr) {
    *known = true;
  } else {
    value = CasSureDigitsOfConstant(tree, known);
  }
  CasFreeTree(tree);
  return value;
}

bool CasDecimalProvenOff(const CasNode* exact, const BcdReal& value, double units) {
  if (BcdKindOf(value) != BcdKind::Finite) return false;
  CasBounds bounds{};
  return RadianValueBounds(exact, &bounds) && ProvenOff(bounds, value, units);
}

namespace {

// value (owned), a finite real, replaced by the digits the bounds fix where
// they prove it off.
CasNode* KeepWithin(const CasBounds& bounds, CasNode* value) {
  if (CasNode* sure = CasSureDigitsOfBounds(bounds, value->u.real)) {
    CasFreeTree(value);
    return sure;
  }
  return value;
}

bool FiniteReal(const CasNode* value) {
  return value != nullptr && value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite;
}

}  // namespace

CasNode* CasKeepSureDigitsOf(const CasNode* exact, CasNode* value) {
  CasBounds bounds{};
  if (!CheckedForSureDigits(exact) || !FiniteReal(value) || !CasValueBounds(exact, &bounds)) return value;
  return KeepWithin(bounds, value);
}

CasNode* CasKeepBoundedDigits(const CasNode* exact, CasNode* value) {
  CasBounds bounds{};
  if (!FiniteReal(value) || !RadianValueBounds(exact, &bounds)) return value;
  return KeepWithin(bounds, value);
}
