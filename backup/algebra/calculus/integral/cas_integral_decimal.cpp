#include "backup/algebra/calculus/integral/cas_integral_decimal.h"

#include <algorithm>
#include <cmath>

#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace {

// |value| of the approximation of a copy of the tree; false when it is no
// finite real.
bool ApproximateSize(const CasNode* tree, double* size) {
  CasNode* value = CasApproximate(CasCopyTree(tree));
  const bool real = value->opcode == kOpReal;
  if (real) *size = std::fabs(BcdToDouble(value->u.real));
  CasFreeTree(value);
  return real && std::isfinite(*size);
}

// 10^-13: the numeric path then keeps as many digits as its error bound
// allows.
CasNode* FinestTolerance() {
  return CasEvaluate(CasNewBinary(kOpPower, CasNewTen(), CasNewIntegerFromShort(-13)));
}

}  // namespace

bool CasExactAnswerLosesDigits(const CasNode* exact) {
  if (exact == nullptr || CasIsLeaf(exact)) return false;
  // A factor or a term may itself be a sum that cancels: 1/8*(ln 41 - ...).
  if (exact->opcode == kOpProduct || exact->opcode == kOpSum)
    for (const CasNode* operand : cas::OperandsOf(exact))
      if (CasExactAnswerLosesDigits(operand)) return true;
  if (exact->opcode != kOpSum) return false;
  double total = 0;
  double sum = 0;
  if (!ApproximateSize(exact, &sum)) return true;
  for (const CasNode* term : cas::OperandsOf(exact)) {
    double size = 0;
    if (!ApproximateSize(term, &size)) return true;
    total += size;
  }
  // Terms of both signs cancel: each carries the rounding of its own
  // 13 digits, which the difference magnifies.
  return total > sum * (1 + 1e-9);
}

CasNode* CasSureDigitsValue(const CasNode* exact, bool* known) {
  CasBounds bounds{};
  *known = exact != nullptr && CasValueBounds(exact, &bounds);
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

CasNode* CasNumericDefiniteValue(const CasNode* definite) {
  if (definite == nullptr || definite->opcode != kOpIntegral || definite->count != 4) return nullptr;
  CasNode* numeric = CasCopyTree(definite);
  CasAppendOperand(numeric, FinestTolerance());
  numeric->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  CasNode* value = CasIntegrateNumeric(numeric);
  if (value->opcode == kOpIntegral || value->opcode == kOpError) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}
