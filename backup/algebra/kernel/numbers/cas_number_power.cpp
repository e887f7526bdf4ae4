// A number raised to a number: the operation is chosen by the kinds of
// exponent and base.

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_power_internal.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_power_digits.h"
#include "backup/algebra/simplify/cas_simplify.h"

using namespace cas::num;

namespace {

CasNode* ByFraction(CasNode* base, CasNode* exponent) {
  // In Real mode an odd root of a negative number is the real root:
  // (-8)^(1/3) = -2 and (-8)^(2/3) = 4.
  bool negate = false;
  if (CasGetComplexMode() == 1 && IsRealNumberOpcode(base->opcode) &&
      BigTestBit(Second(exponent)->u.integer, 0) && CasNumberIsNegative(base)) {
    base = CasNumberNegate(base);
    negate = BigTestBit(First(exponent)->u.integer, 0) != 0;
  }
  CasNode* result = nullptr;
  switch (base->opcode) {
    case kOpInteger:
      result = CasIntegerRationalPower(base, exponent);
      break;
    case kOpReal:
      // The exponent's exact value, not its 13 digits: 1000.^(1/3) is 10,
      // and (-1000.)^(1/3) in Complex mode 5+8.660254037844i.
      if (CasNode* power = CasRealIsZero(base->u.real) != 0 ? nullptr
                           : CasRealLess(base->u.real, CasRealZero()) != 0
                               ? CasNegativeDecimalPowerDigits(base->u.real, exponent)
                               : CasDecimalPowerDigits(base->u.real, exponent)) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        result = power;
        break;
      }
      result = CasRealPowNodes(base, CasNumberToReal(exponent));
      break;
    case kOpFraction:
      result = CasFractionPowFraction(base, exponent);
      break;
    default:
      result = CasComplexPowFraction(base, exponent);
      break;
  }
  return negate ? CasMultiplyExpand(CasNewMinusOne(), result) : result;
}

}  // namespace

CasNode* CasNumberPower(CasNode* base, CasNode* exponent) {
  if (base == nullptr || exponent == nullptr) CasRaiseError(kCasErrInternal);
  if (IsError(base)) {
    CasFreeTree(exponent);
    return base;
  }
  if (IsError(exponent)) {
    CasFreeTree(base);
    return exponent;
  }
  if (!IsNumber(base) || !IsNumber(exponent)) CasRaiseError(kCasErrInternal);
  switch (exponent->opcode) {
    case kOpInteger:
      if (base->opcode == kOpInteger) return CasIntegerPow(base, exponent);
      if (base->opcode == kOpFraction) return CasFractionPowInteger(base, exponent);
      return CasNumberPowInteger(base, exponent);
    case kOpFraction:
      return ByFraction(base, exponent);
    case kOpReal:
      if (base->opcode != kOpReal) base = ApproximateNumber(base);
      if (IsError(base)) {
        CasFreeTree(exponent);
        return base;
      }
      if (base->opcode == kOpComplex) return CasNumericPower(base, exponent);
      return CasRealPowNodes(base, exponent);
    default: {
      // A complex exponent.
      if (base->opcode != kOpComplex) {
        base = ApproximateNumber(base);
        exponent = ApproximateNumber(exponent);
        if (IsError(base) || IsError(exponent)) {
          CasNode* error = IsError(base) ? base : exponent;
          CasFreeTree(error == base ? exponent : base);
          return error;
        }
        return CasNumericPower(base, exponent);
      }
      if (First(exponent)->opcode != kOpReal) return CasNewPowerNode(base, exponent);
      base = ApproximateNumber(base);
      if (IsError(base)) {
        CasFreeTree(exponent);
        return base;
      }
      return CasNumericPower(base, exponent);
    }
  }
}
