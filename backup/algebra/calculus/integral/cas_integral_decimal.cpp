#include "backup/algebra/calculus/integral/cas_integral_decimal.h"

#include <cmath>

#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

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

namespace {

int IsLogarithmOfNegative(const CasNode* node) {
  return node->opcode == kOpLn && node->count == 1 && CasCompareWithZero(node->u.links.first) == kCasSignNegative;
}

// In Complex mode, the real part of a constant (borrowed) with a logarithm
// of a negative constant in it, whose imaginary part is 0 by its form;
// else null (other answers are not looked at: their reading cost seconds).
// The logarithms of an integral across negative values take their
// arguments negated there (ln(3.141592 - pi) for ln(pi - 3.141592)), with
// i pi terms that cancel: no real bounds reach them, and the 13-digit
// steps that stood in showed -31634000 for 1530011.2.
CasNode* RealFormOfRealValue(const CasNode* exact) {
  if (CasGetComplexMode() == 0 || exact == nullptr || CasIsLeaf(exact) || CasTreeHasOpcode(exact, kOpName) != 0 ||
      CasTreeAnyNode(exact, IsLogarithmOfNegative) == 0)
    return nullptr;
  CasNode* im = CasImagPartTree(CasCopyTree(exact));
  const bool real = CasIsZero(im) != 0;
  CasFreeTree(im);
  return real ? CasRealPartTree(CasCopyTree(exact)) : nullptr;
}

}  // namespace

namespace {

constexpr int kMostDigits = 13;

// 13 digits of the constant (borrowed, its angles radian measure) from the
// big-integer bounds, widened until they settle; null where they do not
// (a form they do not read, or no settling within their digits).
CasNode* SettledDigits(const CasNode* exact) {
  CasNode* digits = nullptr;
  const CasErrorCode read = cas::RunGuarded([&] {
    cas::ModeScope radians;
    radians.AngleMode(1);
    digits = CasConstantByDigits(exact, kMostDigits, false);
  });
  if (read == kCasErrBreak) CasRaiseError(read);
  if (read == kCasOk && digits != nullptr && digits->opcode == kOpReal) return digits;
  if (digits != nullptr) CasFreeTree(digits);
  return nullptr;
}

}  // namespace

CasNode* CasSureDigitsValue(const CasNode* exact, bool* known, bool* padded) {
  int digits = 0;
  CasNode* sure = CasSureDigitsOfConstant(exact, known, &digits);
  *padded = false;
  // The long-double bounds of a difference of logarithms at two poles
  // 10^-15 apart fix two digits (376847.53 held, for want of more); the
  // big-integer bounds, widened until they settle, may fix all 13.
  if (*known && digits < kMostDigits) {
    if (CasNode* settled = SettledDigits(exact)) {
      CasFreeTree(sure);
      return settled;
    }
  }
  if (sure != nullptr && sure->opcode == kOpReal && BcdIsZero(sure->u.real) != BcdEqual) {
    const int exponent = BcdExponent(sure->u.real);
    *padded = exponent <= 9 && digits < exponent + 1;
  }
  return sure;
}

CasNode* CasSureDigitsWhereStepsProvenOff(const CasNode* exact, bool* hold) {
  *hold = false;
  CasNode* real = RealFormOfRealValue(exact);
  if (real == nullptr) return nullptr;
  // All 13 digits, where the big-integer bounds settle them (the steps
  // showed 18677694.69998, their last three digits noise).
  if (CasNode* settled = SettledDigits(real)) {
    CasFreeTree(real);
    return settled;
  }
  CasNode* stepped = CasApproximate(CasCopyTree(exact));
  // By more than a unit of its last digit, as every numeric integral's
  // digits are right within one: 1541830.045 for 1541830.0445 stands. A
  // value padded with zeros (376850 for 376847.6) reads as more digits
  // than it has, and is judged by the bounds too.
  const bool finite = stepped->opcode == kOpReal && BcdKindOf(stepped->u.real) == BcdKind::Finite;
  const int digits = finite ? BcdSignificantDigits(stepped->u.real) : 0;
  const bool padded = finite && BcdIsZero(stepped->u.real) != BcdEqual && BcdExponent(stepped->u.real) <= 9 &&
                      digits < BcdExponent(stepped->u.real) + 1;
  const bool off =
      finite && (padded || CasDecimalProvenOff(real, stepped->u.real, std::pow(10.0, kMostDigits - digits)));
  CasFreeTree(stepped);
  CasNode* sure = nullptr;
  if (off) {
    bool known = false;
    bool padded = false;
    sure = CasSureDigitsValue(real, &known, &padded);
    if (sure == nullptr || padded) {
      CasFreeTree(sure);
      sure = nullptr;
      *hold = true;
    }
  }
  CasFreeTree(real);
  return sure;
}

bool CasNumericShowsMoreDigits(const CasNode* sure, const CasNode* numeric) {
  constexpr int kShownDigits = 10;
  if (sure == nullptr || numeric == nullptr || sure->opcode != kOpReal || numeric->opcode != kOpReal) return false;
  const int sureDigits = BcdSignificantDigits(sure->u.real);
  if (sureDigits >= kShownDigits || BcdSignificantDigits(numeric->u.real) <= sureDigits) return false;
  const double unit = std::pow(10.0, BcdExponent(sure->u.real) - sureDigits + 1);
  return std::fabs(BcdToDouble(sure->u.real) - BcdToDouble(numeric->u.real)) <= unit;
}

namespace {

CasNode* NumericValueAt(const CasNode* definite, CasNode* tolerance) {
  if (definite == nullptr || definite->opcode != kOpIntegral || definite->count != 4) {
    CasFreeTree(tolerance);
    return nullptr;
  }
  CasNode* numeric = CasCopyTree(definite);
  CasAppendOperand(numeric, tolerance);
  numeric->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  CasNode* value = CasIntegrateNumeric(numeric);
  if (value->opcode == kOpIntegral || value->opcode == kOpError) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}

}  // namespace

CasNode* CasNumericDefiniteValue(const CasNode* definite) { return NumericValueAt(definite, FinestTolerance()); }

CasNode* CasNumericDefaultValueBesideFewDigits(const CasNode* definite, const CasNode* sure) {
  constexpr int kShownDigits = 10;
  if (sure == nullptr || sure->opcode != kOpReal || BcdSignificantDigits(sure->u.real) >= kShownDigits) return nullptr;
  // Only a value the default tolerance cannot swamp: below 1 its digits may
  // be the rule's noise (sin(x) - x from 0 to 1/500 is -6.67E-13).
  if (std::fabs(BcdToDouble(sure->u.real)) < 1) return nullptr;
  // 10^-5, the tolerance of the four-operand form's numeric fallback.
  return NumericValueAt(definite, CasEvaluate(CasNewBinary(kOpPower, CasNewTen(), CasNewIntegerFromShort(-5))));
}
