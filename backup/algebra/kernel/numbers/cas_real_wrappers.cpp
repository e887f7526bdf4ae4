// Decimal-real wrappers: each copies its arguments, runs one library
// operation on the copy, settles an underflow by the range rule and reports
// the result's kind as an engine code.

#include <cmath>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal_math/bcd_pow.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

// The range rule (see cas_real_ops.h).
bool CasRealIsUnderflow(const BcdReal& x) {
  // An error or undefined value is left alone here, so the flush below cannot turn a failure into
  // a plain 0.
  if (BcdKindOf(x) != BcdKind::Finite || BcdExponentWord(x) == 0) return false;
  // The exponent decides far from the boundary; near it the double does.
  const int e = BcdExponent(x);
  // The smallest normal double is about 2.225E-308, so 9E-309 is an underflow and 1E-307 is not,
  // by exponent alone. At exponent -308 the digits decide: 2E-308 is flushed, 3E-308 is kept.
  if (e < -308) return true;
  if (e > -308) return false;
  return std::fabs(BcdToDouble(x)) < std::numeric_limits<double>::min();
}

// A tiny negative value also ends as the plain zero, because the test takes the magnitude.
BcdReal CasRealFlushUnderflow(const BcdReal& x) { return CasRealIsUnderflow(x) ? CasRealZero() : x; }

namespace {

constexpr std::uint16_t kLibraryCodeForOverflow = 3;

// The status that op returns is dropped; success is judged from the kind of the value it leaves in
// r. The flush comes before that judgement, so an underflow reports kCasOk with a result of 0.
// With a null error pointer a failure is visible in the returned value alone.
template <class Op>
BcdReal Unary(const BcdReal& x, CasErrorCode* error, Op op) {
  BcdReal r = x;
  op(r);
  r = CasRealFlushUnderflow(r);
  if (error != nullptr) *error = CasRealStatusToError(r);
  return r;
}

// As Unary, with the left operand copied and b passed through unchanged; both arguments may be the
// same object, since op writes to r.
template <class Op>
BcdReal Binary(const BcdReal& a, const BcdReal& b, CasErrorCode* error, Op op) {
  BcdReal r = a;
  op(r, b);
  r = CasRealFlushUnderflow(r);
  if (error != nullptr) *error = CasRealStatusToError(r);
  return r;
}

}  // namespace

CasErrorCode CasRealStatusToError(const BcdReal& x) {
  switch (BcdKindOf(x)) {
    case BcdKind::Finite:
      return kCasOk;
    case BcdKind::Undefined:
      return kCasErrUndefined;
    // Library code 3 becomes the engine's overflow code; other codes pass through with their
    // number unchanged.
    case BcdKind::Error: {
      const std::uint16_t code = BcdErrorCode(x);
      return code == kLibraryCodeForOverflow ? static_cast<CasErrorCode>(kCasErrOverflow) : code;
    }
    default:
      return kCasErrOverflow;
  }
}

// The raising counterpart of CasRealStatusToError, with a different mapping: an error value raises
// its own code as it stands, and the undefined value raises kCasErrOverflow.
void CasRealCheck(const BcdReal& x) {
  switch (BcdKindOf(x)) {
    case BcdKind::Finite:
      return;
    case BcdKind::Error:
      // There is no return after this call: the case relies on CasRaiseError not coming back.
      CasRaiseError(BcdErrorCode(x));
    default:
      CasRaiseError(kCasErrOverflow);
  }
}

BcdReal CasRealAdd(const BcdReal& a, const BcdReal& b, CasErrorCode* e) { return Binary(a, b, e, BcdAdd); }
BcdReal CasRealSub(const BcdReal& a, const BcdReal& b, CasErrorCode* e) { return Binary(a, b, e, BcdSub); }
BcdReal CasRealMul(const BcdReal& a, const BcdReal& b, CasErrorCode* e) { return Binary(a, b, e, BcdMul); }
BcdReal CasRealDiv(const BcdReal& a, const BcdReal& b, CasErrorCode* e) { return Binary(a, b, e, BcdDiv); }
BcdReal CasRealPow(const BcdReal& a, const BcdReal& b, CasErrorCode* e) { return Binary(a, b, e, BcdPow); }

BcdReal CasRealSqrt(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdSqrt); }
BcdReal CasRealExp(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdExp); }
BcdReal CasRealPiPow(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdPiPow); }
BcdReal CasRealLn(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdLn); }
BcdReal CasRealLog10(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdLog10); }

namespace {
// Fixes the angle unit at compile time, which gives the two-argument library functions the
// one-argument shape that Unary calls.
template <BcdStatus (*Op)(BcdReal&, std::uint16_t)>
BcdStatus InRadians(BcdReal& x) {
  return Op(x, BcdRadians);
}
}  // namespace

// The mode is read at each call, so a change of it takes effect with the next sine, cosine or
// tangent.
BcdReal CasRealSin(const BcdReal& x, CasErrorCode* e) {
  return Unary(x, e, CasWideRadians() != 0 ? BcdWideRadianSin : InRadians<BcdSin>);
}
BcdReal CasRealCos(const BcdReal& x, CasErrorCode* e) {
  return Unary(x, e, CasWideRadians() != 0 ? BcdWideRadianCos : InRadians<BcdCos>);
}
BcdReal CasRealTan(const BcdReal& x, CasErrorCode* e) {
  return Unary(x, e, CasWideRadians() != 0 ? BcdWideRadianTan : InRadians<BcdTan>);
}
// The inverse functions do not consult the wide-radian mode.
BcdReal CasRealAsin(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, InRadians<BcdAsin>); }
BcdReal CasRealAcos(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, InRadians<BcdAcos>); }
BcdReal CasRealAtan(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, InRadians<BcdAtan>); }

BcdReal CasRealSinh(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdSinh); }
BcdReal CasRealCosh(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdCosh); }
BcdReal CasRealTanh(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdTanh); }
BcdReal CasRealAsinh(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdAsinh); }
BcdReal CasRealAcosh(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdAcosh); }
BcdReal CasRealAtanh(const BcdReal& x, CasErrorCode* e) { return Unary(x, e, BcdAtanh); }
