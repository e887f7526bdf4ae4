#include "backup/algebra/simplify/approx/cas_sure_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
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
bool NoiseAroundZero(const CasNode* exact, const BcdReal& shown) {
  CasBounds bounds{};
  if (!RadianValueBounds(exact, &bounds)) return false;
  const long double size = std::fabs(static_cast<long double>(BcdToDouble(shown)));
  return bounds.low <= 0 && bounds.high >= 0 && bounds.high - bounds.low <= size;
}

}  // namespace

CasNode* CasEvaluateKeepingSureDigits(CasNode* tree, CasNode* (*evaluate)(CasNode*)) {
  CasNode* constant = CheckedForSureDigits(tree) ? CasCopyTree(tree) : nullptr;
  tree = evaluate(tree);
  if (constant == nullptr) return tree;
  constexpr double kArithmeticUnits = 1;
  if (tree != nullptr && tree->opcode == kOpReal && CasDecimalProvenOff(constant, tree->u.real, kArithmeticUnits)) {
    bool known = false;
    if (CasNode* sure = CasSureDigitsOfConstant(constant, &known); sure != nullptr) {
      CasFreeTree(tree);
      tree = sure;
    } else if (known && NoiseAroundZero(constant, tree->u.real)) {
      CasFreeTree(tree);
      tree = CasNewZero();
    }
  }
  CasFreeTree(constant);
  return tree;
}

CasNode* CasSureDigitsOfConstant(const CasNode* exact, bool* known) {
  CasBounds bounds{};
  *known = RadianValueBounds(exact, &bounds);
  if (!*known) return nullptr;
  const long double width = bounds.high - bounds.low;
  const long double middle = bounds.low / 2 + bounds.high / 2;
  if (!std::isfinite(static_cast<double>(middle)) || !(width >= 0)) {
    *known = false;
    return nullptr;
  }
  if (middle == 0) {
    if (width != 0) return nullptr;
    return CasNewZero();
  }
  // k shown digits are right to one unit of the last when the bounds'
  // width and the rounding to k digits (half a unit) stay within that unit.
  constexpr int kMostDigits = 13;
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(middle)))));
  int digits = kMostDigits;
  if (width > 0) {
    const double room = exponent + 1 - std::log10(2 * static_cast<double>(width));
    digits = std::min(kMostDigits, static_cast<int>(std::floor(room)));
  }
  if (digits < 1) return nullptr;
  const long double unit = std::pow(10.0L, exponent - digits + 1);
  const long double rounded = std::round(middle / unit) * unit;
  BcdReal value{};
  BcdFromDouble(static_cast<double>(rounded), value);
  return CasNewRealLeaf(value);
}

bool CasDecimalProvenOff(const CasNode* exact, const BcdReal& value, double units) {
  if (BcdKindOf(value) != BcdKind::Finite) return false;
  CasBounds bounds{};
  if (!RadianValueBounds(exact, &bounds)) return false;
  const long double shown = BcdToDouble(value);
  if (shown == 0 || !std::isfinite(static_cast<double>(bounds.low)) || !std::isfinite(static_cast<double>(bounds.high)))
    return false;
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(shown)))));
  const long double margin = units * std::pow(10.0L, exponent - 12);
  return shown < bounds.low - margin || shown > bounds.high + margin;
}
