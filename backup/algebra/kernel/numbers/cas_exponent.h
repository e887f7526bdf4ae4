#pragma once
// The two rewrites of the calculator's exponent entry that run on input text
// before it is parsed. The token form is 0xE4 0x04, the display form
// 0xEE 0x03. Both refuse (0, text unchanged) rather than let the result and
// its terminator pass the 3072-byte scratch area.

// 1.5E-3 becomes (1.5*10^(-3)), xE3 becomes x*(10^(3)); 1 when rewritten.
int CasExpandExponentTokens(char* text);
// Puts the digit 1 before each token-form exponent that lacks a mantissa or
// exponent digits; 1 when the text held token-form exponents.
int CasInsertImplicitMantissa(char* text);
