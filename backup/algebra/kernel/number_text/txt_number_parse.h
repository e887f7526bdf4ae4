#pragma once
// Reading a number text into a decimal real. The text is plain (digits,
// point, signs, the exponent mark 0xEE 0x03 and the infinity character
// 0xEE 0x05) or in token form (the constants 0xE401 to 0xE40B, with 0xE404
// as the exponent mark). Blanks, line feeds and '+' are skipped anywhere; a
// '-' before the exponent mark makes the value negative, after it the
// exponent. The first 15 significant digits are kept without rounding; an
// exponent beyond the range gives zero or an infinity.
//
// Reads only up to the NUL; no state.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// 1 with the value. A text that is not a number (a byte outside the forms
// above, a second point or exponent mark, a token that ends too early) gives
// 0 and the undefined value, so that a caller never takes a partial read
// for the number. Null text: 0 and undefined.
int TxtParseReal(const char* text, BcdReal& value);
