#pragma once
// The engine's approximate complex number: two decimal reals side by side.
//
// Shared conventions (first operand changed in place, 16-bit status):
// - an error in the first value's real part: its code, nothing changes;
// - an error in any other part: the first value's real part becomes a copy of
//   that error value and its code is returned;
// - an undefined, TRUE or FALSE part anywhere: the result is (undefined, 0);
// - when the imaginary part of a result fails, its error value is copied
//   into the real part and its code returned.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

struct BcdComplex {
  BcdReal re;
  BcdReal im;
};
static_assert(sizeof(BcdComplex) == 24);

// Values of BcdComplexKind.
enum : std::uint8_t {
  BcdComplexIsReal = 1,
  BcdComplexIsComplex = 2,
  BcdComplexIsError = 240,
};

// 240 when either part is an error; 2 when the imaginary part is not finite
// or its exponent word is not 0; else 1.
std::uint8_t BcdComplexKind(const BcdComplex& z);

BcdStatus BcdComplexAdd(BcdComplex& a, const BcdComplex& b);
BcdStatus BcdComplexSub(BcdComplex& a, const BcdComplex& b);
BcdStatus BcdComplexMul(BcdComplex& a, const BcdComplex& b);
BcdStatus BcdComplexSquare(BcdComplex& z);
BcdStatus BcdComplexNegate(BcdComplex& z);
BcdStatus BcdComplexDiv(BcdComplex& a, const BcdComplex& b);
// The modulus into the real part, imaginary part 0.
BcdStatus BcdComplexAbs(BcdComplex& z);
// The angle into the real part (unit 0 degrees, 1 radians), imaginary part 0.
BcdStatus BcdComplexArg(BcdComplex& z, std::uint16_t unit);
// Principal square root; mode 1 allows real results only (error 17).
BcdStatus BcdComplexSqrt(BcdComplex& z, std::uint16_t mode);
// Complex z needs mode 1 (else error 16).
BcdStatus BcdComplexExp(BcdComplex& z, std::uint16_t mode);
// Principal logarithm; realOnly = 1 refuses a negative real (error 17);
// a complex result needs mode 1 (else error 16).
BcdStatus BcdComplexLn(BcdComplex& z, std::uint16_t mode, std::uint16_t realOnly);
// BcdCompare of the two moduli; on 240 the first value takes the modulus'
// error value.
BcdRelation BcdComplexCompareAbs(BcdComplex& a, const BcdComplex& b);
// 1 when both parts are zero, 6 otherwise; an error part: its code.
std::uint16_t BcdComplexIsZero(BcdComplex& z);
