#pragma once
// Numbers raised to numeric powers. Integer exponents are exact (square and
// multiply); rational exponents of integers and fractions become an integer
// part times radicals, with (-1)^(p/q) written out exactly for q = 2, 3, 4,
// 6 and 12; square roots of complex numbers with exact parts are exact when
// they come out rational; real and complex powers are decimal. In a decimal
// command exact results too large for the 254-byte integers are computed in
// decimal reals instead, and with the approximate-arithmetic switch on as
// well they go to decimal reals at once.
//
// Every operation takes over its operands and returns the result the caller
// owns. Error nodes pass through CasNumberPower (the other operand freed).
// Errors: 156 for an operand of the wrong kind; 15 for an exact power of 255
// bytes or more outside the decimal fallback and for a failing conversion on
// that fallback. A failing decimal power becomes an error node of its code.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Any number to any number (a zero base is the caller's to handle first).
CasNode* CasNumberPower(CasNode* base, CasNode* exponent);
CasNode* CasIntegerPow(CasNode* base, CasNode* exponent);
CasNode* CasIntegerPowByte(CasNode* base, std::uint8_t exponent);
CasNode* CasFractionPowInteger(CasNode* base, CasNode* exponent);
// A real or complex base by repeated multiplication.
CasNode* CasNumberPowInteger(CasNode* base, CasNode* exponent);
// n^(p/q) for a non-zero integer n, as integer part times radicals.
CasNode* CasIntegerRationalPower(CasNode* base, CasNode* exponent);
// (-1)^(p/q) for a fraction node p/q, exact for q = 2, 3, 4, 6, 12.
CasNode* CasMinusOnePower(CasNode* exponent);
CasNode* CasFractionPowFraction(CasNode* base, CasNode* exponent);
CasNode* CasComplexPowFraction(CasNode* base, CasNode* exponent);
// x^y of two real leaves, also for negative x (the principal value).
CasNode* CasRealPowNodes(CasNode* base, CasNode* exponent);
// The same from two values.
CasNode* CasRealPowerNode(const BcdReal& base, const BcdReal& exponent);
// exp(y ln x) for real leaves or complex nodes with a real-leaf real part.
CasNode* CasNumericPower(CasNode* base, CasNode* exponent);
// The same for an exact fraction exponent, which a large or small base
// scales by exactly (both consumed).
CasNode* CasNumericPowerOfFraction(CasNode* base, CasNode* exponent);
// The unsimplified power node (base, exponent).
CasNode* CasNewPowerNode(CasNode* base, CasNode* exponent);
