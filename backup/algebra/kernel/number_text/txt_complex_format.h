#pragma once
// Complex numbers as calculator text: the rectangular form a+bi through one
// of the real formatters, and the polar form r e^(θi) fitted into a width.
// The imaginary unit is 0xEE 0x01, the polar e 0xEE 0x02. Each writes a
// NUL-terminated text of at most kTxtNumberBytes bytes and returns 1.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

// Rectangular form through TxtFormatReal (all digits).
int TxtFormatComplex(const BcdComplex& value, char* out);
// Through TxtFormatNorm with the variant.
int TxtFormatComplexNorm(const BcdComplex& value, char* out, int variant);
// Through TxtFormatFix with the decimals.
int TxtFormatComplexFix(const BcdComplex& value, char* out, int decimals);
// Through TxtFormatSci with the significant digits.
int TxtFormatComplexSci(const BcdComplex& value, char* out, int digits);
// Both parts through TxtFormatRealAs, the whole fitted into the width.
int TxtFormatComplexAs(const BcdComplex& value, char* out, int width, int mode, int digits);
// The same with both parts through TxtFormatRealRoundedAs.
int TxtFormatComplexRoundedAs(const BcdComplex& value, char* out, int width, int mode, int digits);
// Modulus and argument (angle unit 0 degrees, 1 radians) through
// TxtFormatRealAs, the whole fitted into the width.
int TxtFormatPolarAs(const BcdComplex& value, char* out, int width, int mode, int digits, int angleUnit);
