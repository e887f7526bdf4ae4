// a^b with its special cases decided before the double pow.

#include "backup/algebra/kernel/decimal_math/bcd_pow.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"

#include <cmath>
#include <limits>
#include <numbers>

using namespace bcd_detail;

namespace {

// Both entry points let a settle step end the call early, then read doubles, run one shared case
// table and store either its result or its error in the operand that was passed by mutable
// reference. The table reports trouble in two ways: a status for a negative base with a fractional
// exponent, and a NaN result for undefined forms.
constexpr double kPowInf = std::numeric_limits<double>::infinity();
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Doubles of magnitude 2^53 and up have no fraction bits, so they count as integers here.
bool IsNonInteger(double b) { return std::trunc(b) != b; }

// a^b on doubles, infinite operands included; NaN in `result` means
// undefined. Returns 0 or error 16.
BcdStatus PowDoubles(double a, double b, double& result) {
  if (std::isnan(a) || std::isnan(b)) {
    result = kUndefined;
  } else if (a == kPowInf) {
    result = b == 0 ? 1.0 : (b > 0 ? kPowInf : 0.0);
  } else if (a == -kPowInf) {
    if (b == 0) {
      result = 1.0;
    } else if (b < 0) {
      result = 0.0;
    } else if (b == kPowInf) {
      result = kUndefined;
    } else {
      // The sign of (-1)^b decides which infinity, if any.
      double sign = 0;
      // The exponent is finite and positive here, so the recursion ends in the finite branch: b =
      // 3 gives -1 and hence -infinity, while b = 0.5 returns the domain error.
      if (const BcdStatus status = PowDoubles(-1.0, b, sign)) return status;
      result = std::isnan(sign) ? kUndefined : (sign < 0 ? -kPowInf : (sign > 0 ? kPowInf : 0.0));
    }
  } else if (b == kPowInf) {
    if (a == 1) {
      result = 1.0;
    } else if (a > 1) {
      result = kPowInf;
    } else if (a > -1) {
      // Covers -1 < a < 1, zero included; a = -1 falls through to undefined.
      result = 0.0;
    } else {
      result = kUndefined;
    }
  } else if (b == -kPowInf) {
    if (a > 1) {
      result = 0.0;
    } else if (a == 1) {
      result = 1.0;
    } else if (a > 0) {
      result = kPowInf;
    } else if (a < -1) {
      result = 0.0;
    } else {
      result = kUndefined;
    }
  } else if (a != 0) {
    if (b == 0) {
      result = 1.0;
    } else if (a < 0 && IsNonInteger(b)) {
      return BcdErrDomain;
    } else {
      result = std::pow(a, b);
    }
  } else {
    // 0^0 and 0 to a negative power are both undefined, not 1 or infinity.
    result = b > 0 ? 0.0 : kUndefined;
  }
  return 0;
}

}  // namespace

BcdStatus BcdPow(BcdReal& a, const BcdReal& b) {
  BcdStatus status = 0;
  if (SettleBinary(a, b, status)) return status;
  double result = 0;
  if (const BcdStatus error = PowDoubles(Read(a), Read(b), result)) return MakeError(a, error);
  return Result(result, a);
}

BcdStatus BcdPiPow(BcdReal& b) {
  BcdStatus status = 0;
  if (SettleUnary(b, status)) return status;
  double result = 0;
  if (const BcdStatus error = PowDoubles(std::numbers::pi, Read(b), result)) return MakeError(b, error);
  return Result(result, b);
}
