#pragma once
// Inverse hyperbolic functions of decimal complex numbers off their branch
// cuts, in place (principal values).
//
// The logarithm formulas, worked in 13-digit steps, cancel: z + sqrt(1 + z^2)
// for a large negative real part, the imaginary part of sqrt(z - 1) beside a
// large real part, 1 + z beside a small z. These run on the C library's
// complex functions, which keep every region free of cancellation, and round
// each part to 13 digits.
//
// Only arguments with a non-zero imaginary part whose parts the double
// arithmetic can carry are taken (BcdComplexInverseHyperbolicFits); on a cut
// the engine's own conventions decide the side, so reals stay with the
// callers. The values of such arguments are finite: nothing overflows.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

// True when z is finite, its imaginary part non-zero and both parts inside
// the double range.
bool BcdComplexInverseHyperbolicFits(const BcdComplex& z);

// Each requires BcdComplexInverseHyperbolicFits(z); status as the shared
// conventions (an error or undefined part settles the result first).
BcdStatus BcdComplexAsinh(BcdComplex& z);
BcdStatus BcdComplexAcosh(BcdComplex& z);
BcdStatus BcdComplexAtanh(BcdComplex& z);
// The arctangent, whose logarithm formula (i/2)(ln(1 - iz) - ln(1 + iz))
// cancels the same way: it is -i arctanh(iz).
BcdStatus BcdComplexAtan(BcdComplex& z);
