#pragma once
// Small complex-number steps shared by the numeric back ends. Each returns
// the library's status (0 or an error code) and works in place like the
// decimal complex operations under it.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

namespace num {

BcdComplex Complex(const BcdReal& re);
BcdComplex Complex(const BcdReal& re, const BcdReal& im);
BcdComplex ComplexInt(std::int32_t n);
// 10^exponent as a real complex value.
BcdComplex ComplexPow10(std::int16_t exponent);

// r = r + q; when r is not zero but |q * eps| >= |r| the sum is taken to
// be pure cancellation and r becomes exactly 0. A failing comparison
// returns its code (r then holds the error value), or 27 when it has none.
BcdStatus AddCancelling(BcdComplex& r, const BcdComplex& q, const BcdComplex& eps);

// True when both parts are the canonical zero.
bool IsZero(const BcdComplex& z);
// True when both parts are finite.
bool IsFinite(const BcdComplex& z);

// The modulus as a real (z unchanged); 0 or the modulus' error code.
BcdStatus Modulus(const BcdComplex& z, BcdReal& out);

}  // namespace num
