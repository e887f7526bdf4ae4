// A number raised to a number: the operation is chosen by the kinds of
// exponent and base.

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_power_internal.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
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

bool IsRational(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

// A rational base other than 0 and -1 to a complex exponent of rational
// parts. Its value through e^(w ln b) in 13-digit steps was off in the 12th
// digit (|2^(3-i/3)| showed 8.000000000002), and a decimal left abs, arg and
// ln nothing exact to work on (arg(2^(5i)) is 5 ln 2 - 2 pi); so the power
// stays exact, as pi^(2i) does, and its decimal value is read from its
// bounds when one is wanted. (-1)^w has its own exact turns. The Assistant
// display keeps the decimals: its compToTrig wrote the exact power out
// through every inverse function around it and ran past a minute.
bool RationalToComplexPower(const CasNode* base, const CasNode* exponent) {
  if (!IsRational(base) || CasIsZero(base) || CasIsMinusOne(base) || CasIsAssistMode() != 0) return false;
  if (exponent->opcode != kOpComplex || exponent->count != 2) return false;
  return IsRational(exponent->u.links.first) && IsRational(exponent->u.links.cells->operand);
}

// The power kept, or, where arithmetic is decimal, its value with each
// part rounded once; null where the bounds do not fix it. A decimal
// command takes a negative base's value at once too: the real and
// imaginary parts of its exact power were worked out in 13-digit steps
// there (im((-7)^(-2-9i/5)) kept a stray imaginary part), and in Degree
// mode read with their radian angles taken as degrees (re((-2)^(2i/5))
// showed e^(-2 pi/5) alone).
CasNode* KeptComplexPower(CasNode* base, CasNode* exponent) {
  const bool valueNow = CasIsApproxArith() != 0 || (CasNumberIsNegative(base) && CasDecimalCommand() != 0);
  CasNode* power = CasNewPowerNode(base, exponent);
  power->flags |= kCasFlagConstant;
  if (!valueNow) return power;
  CasNode* value = CasComplexConstantValue(power, true);
  CasFreeTree(power);
  return value;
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
      if (RationalToComplexPower(base, exponent)) {
        if (CasNode* kept = KeptComplexPower(CasCopyTree(base), CasCopyTree(exponent))) {
          CasFreeTree(base);
          CasFreeTree(exponent);
          return kept;
        }
      }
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
