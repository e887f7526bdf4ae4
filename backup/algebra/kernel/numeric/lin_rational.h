#pragma once
// The linear solver's number: an exact fraction of two integer-valued
// decimal reals while numerator and denominator stay small enough for the
// decimal arithmetic to hold them exactly, a decimal value otherwise. Simple
// rational data so give exact solutions, and growth never makes a solve
// fail: it only turns values decimal.
//
// SimRational, 24 bytes: numerator (bytes 0-11) and denominator (12-23) as
// BcdReal; byte 9 of the numerator, which a BcdReal keeps 0, is the decimal
// flag (0 exact, 1 decimal value held in the numerator alone, denominator
// 1). Every operation saves the flag around the library calls, which may
// clear that byte. SimComplex is a pair of them (48 bytes).
//
// Operations return 0 or a library error code; they keep no state.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

struct SimRational {
  BcdReal num;
  BcdReal den;
};
static_assert(sizeof(SimRational) == 24);

struct SimComplex {
  SimRational re;
  SimRational im;
};
static_assert(sizeof(SimComplex) == 48);

// Exact values keep numerator and denominator below 10^13 in magnitude: the
// arithmetic rounds to 13 significant digits, so a larger integer may
// already have lost its last digits.
inline constexpr std::int16_t kSimExactMaxExponent = 12;

bool SimIsDecimal(const SimRational& x);
SimRational SimExactZero();

// x as a decimal, made exact through its simple fraction when it has one
// within the limit (18 when it stays decimal).
BcdStatus SimFromReal(const BcdReal& x, SimRational& out);
// A datum of the system: the fraction its digits spell (m / 10^k) when
// numerator and denominator are within the limit, else as SimFromReal. The
// simplest fraction near a short decimal such as 6.1210124 need not be the
// decimal itself, and data must keep their value.
BcdStatus SimFromData(const BcdReal& x, SimRational& out);
BcdStatus SimToReal(const SimRational& x, BcdReal& out);
BcdStatus SimToExact(SimRational& x);
// Lowest terms with a positive denominator; a denominator 0 gives the
// undefined value, a part past the limit the decimal quotient.
BcdStatus SimNormalise(SimRational& x);
// gcd of two non-negative integer-valued reals, left in a.
BcdStatus SimGcd(BcdReal& a, const BcdReal& b);
BcdStatus SimAdd(SimRational& a, const SimRational& b);
BcdStatus SimSub(SimRational& a, const SimRational& b);
BcdStatus SimMul(SimRational& a, const SimRational& b);
BcdStatus SimDiv(SimRational& a, const SimRational& b);
// 1 zero, 6 not zero, 240 an error value.
std::uint16_t SimIsZero(const SimRational& x);
BcdStatus SimAbs(SimRational& x);
BcdStatus SimNegate(SimRational& x);

// SimFromData of both parts.
BcdStatus SimComplexFromBcd(const BcdComplex& z, SimComplex& out);
BcdStatus SimComplexToBcd(const SimComplex& z, BcdComplex& out);
BcdStatus SimComplexToExact(SimComplex& z);
BcdStatus SimComplexSub(SimComplex& a, const SimComplex& b);
BcdStatus SimComplexMul(SimComplex& a, const SimComplex& b);
BcdStatus SimComplexDiv(SimComplex& a, const SimComplex& b);
// 1 when both parts are zero, 6 otherwise; an error part gives its code.
std::uint16_t SimComplexIsZero(const SimComplex& z);
// The modulus into the real part, the imaginary part the exact 0.
BcdStatus SimComplexAbs(SimComplex& z);
BcdStatus SimComplexNegate(SimComplex& z);
