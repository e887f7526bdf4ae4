#pragma once
// A decimal real with operators, so that the statistics formulas read as
// formulas while every step still runs through the kernel's decimal
// operations one at a time, in the order written (each rounds to 13
// digits). A failed operation leaves its error value in the result, which
// then propagates through the operations that follow, as the decimal
// library does. Comparisons work on copies: the library's comparison may
// rewrite its first operand.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_pow.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"

namespace statcalc {

struct Real {
  BcdReal v{};

  Real() = default;
  explicit Real(const BcdReal& b) : v(b) {}
  // Small constants and integers; exact.
  static Real Int(int32_t n) {
    Real r;
    BcdFromInt32(n, r.v);
    return r;
  }
  // A constant given as a double; rounded to the kernel's 13 digits.
  static Real Of(double d) {
    Real r;
    BcdFromDouble(d, r.v);
    return r;
  }
  static Real Error(uint16_t code) {
    Real r;
    BcdMakeError(code, r.v);
    return r;
  }
  static Real PlusInf() {
    Real r;
    BcdMakePlusInfinity(r.v);
    return r;
  }
  static Real MinusInf() {
    Real r;
    BcdMakeMinusInfinity(r.v);
    return r;
  }
  static Real Undefined() {
    Real r;
    BcdMakeUndefined(r.v);
    return r;
  }

  BcdKind Kind() const { return BcdKindOf(v); }
  bool IsFinite() const { return Kind() == BcdKind::Finite; }
  bool IsError() const { return Kind() == BcdKind::Error; }
  bool IsInfinite() const { return Kind() == BcdKind::PlusInfinity || Kind() == BcdKind::MinusInfinity; }
  uint16_t ErrorCode() const { return BcdErrorCode(v); }
  double ToDouble() const { return BcdToDouble(v); }

  Real& operator+=(const Real& b) {
    BcdAdd(v, b.v);
    return *this;
  }
  Real& operator-=(const Real& b) {
    BcdSub(v, b.v);
    return *this;
  }
  Real& operator*=(const Real& b) {
    BcdMul(v, b.v);
    return *this;
  }
  Real& operator/=(const Real& b) {
    BcdDiv(v, b.v);
    return *this;
  }
};

inline Real operator+(Real a, const Real& b) { return a += b; }
inline Real operator-(Real a, const Real& b) { return a -= b; }
inline Real operator*(Real a, const Real& b) { return a *= b; }
inline Real operator/(Real a, const Real& b) { return a /= b; }
inline Real operator-(Real a) {
  BcdNegate(a.v);
  return a;
}

inline Real Sqrt(Real a) {
  BcdSqrt(a.v);
  return a;
}
inline Real Square(Real a) {
  BcdSquare(a.v);
  return a;
}
inline Real Exp(Real a) {
  BcdExp(a.v);
  return a;
}
inline Real Ln(Real a) {
  BcdLn(a.v);
  return a;
}
inline Real Abs(Real a) {
  BcdAbs(a.v);
  return a;
}
inline Real Pow(Real a, const Real& b) {
  BcdPow(a.v, b.v);
  return a;
}
inline Real Floor(Real a) {
  BcdFloor(a.v);
  return a;
}
inline Real IntPart(Real a) {
  BcdIntPart(a.v);
  return a;
}
inline Real Sin(Real a) {
  BcdSin(a.v, BcdRadians);
  return a;
}
inline Real Cos(Real a) {
  BcdCos(a.v, BcdRadians);
  return a;
}
inline Real Tan(Real a) {
  BcdTan(a.v, BcdRadians);
  return a;
}
inline Real Atan(Real a) {
  BcdAtan(a.v, BcdRadians);
  return a;
}
inline Real ScalePow10(Real a, int16_t n) {
  BcdScalePow10(a.v, n);
  return a;
}

// Comparison on copies: BcdLess, BcdEqual, BcdGreater or BcdRelationError.
inline BcdRelation Compare(const Real& a, const Real& b) {
  BcdReal left = a.v;
  return BcdCompare(left, b.v);
}
inline bool Less(const Real& a, const Real& b) { return Compare(a, b) == BcdLess; }
inline bool Greater(const Real& a, const Real& b) { return Compare(a, b) == BcdGreater; }
inline bool Equal(const Real& a, const Real& b) { return Compare(a, b) == BcdEqual; }
inline bool LessEq(const Real& a, const Real& b) {
  const BcdRelation r = Compare(a, b);
  return r == BcdLess || r == BcdEqual;
}
inline bool GreaterEq(const Real& a, const Real& b) {
  const BcdRelation r = Compare(a, b);
  return r == BcdGreater || r == BcdEqual;
}
inline bool IsZero(const Real& a) {
  BcdReal copy = a.v;
  return BcdIsZero(copy) == BcdEqual;
}
// Sign of a copy: BcdLess, BcdEqual, BcdGreater or BcdRelationError.
inline BcdRelation Sign(const Real& a) {
  BcdReal copy = a.v;
  return BcdSign(copy);
}
inline bool IsInteger(const Real& a) { return a.IsFinite() && !BcdIsNonInteger(a.v); }

// BcdCheckError on a copy: the error code of an error value, else 0 (TRUE,
// FALSE and undefined become undefined).
inline uint16_t CheckError(Real& a) { return BcdCheckError(a.v); }

}  // namespace statcalc
