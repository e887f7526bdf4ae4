#pragma once
// Rationals as pairs of big integers (numerator, denominator): lowest terms,
// sum, product, comparison and conversion to a decimal real. The number
// nodes of the kernel are built on these.
//
// All operations consume their BigInt operands unless noted and hand back
// blocks the caller owns. A special kind (overflow) passes through the
// reduction unchanged, so an overflowing sum or product reaches the caller,
// who decides. Misuse raises 156 through the error frames.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"

// Lowest terms with a positive denominator. n = 0 gives 0 and 1 (a zero d
// stays 0); a special n or d passes both unchanged.
void CasRatReduce(BigInt* n, BigInt* d, BigInt** outNumerator, BigInt** outDenominator);
// a/b + c/d. Equal denominators other than 1 are reduced after adding the
// numerators; when one denominator is 1 the result keeps the other
// denominator unreduced; otherwise (a d + c b) / (b d) reduced, which for
// operands in lowest terms with positive denominators (as fraction nodes
// hold them) needs only the gcd of b and d and of that with the sum.
void CasRatAdd(BigInt* a, BigInt* b, BigInt* c, BigInt* d, BigInt** outNumerator, BigInt** outDenominator);
// (a c) / (b d) reduced.
void CasRatMul(BigInt* a, BigInt* b, BigInt* c, BigInt* d, BigInt** outNumerator, BigInt** outDenominator);
// n/d as a decimal real; *error gets 0 or the code of the failing step.
BcdReal CasRatToReal(BigInt* n, BigInt* d, CasErrorCode* error);
// The same rounded once from the exact quotient, however short n and d are
// (through the doubles, 2000000000001/2000000000000 could round either way
// of its tie).
BcdReal CasRatToRealRoundedOnce(BigInt* n, BigInt* d, CasErrorCode* error);
// a/b against c/d (positive denominators), operands kept: 0 equal, 1 a/b
// greater, 2 a/b smaller.
int CasRatCompare(const BigInt* a, const BigInt* b, const BigInt* c, const BigInt* d);
// |a|/b against |c|/d likewise: CasRatCompare of the two after their
// numerators' signs are dropped, without dropping them.
int CasRatCompareAbs(const BigInt* a, const BigInt* b, const BigInt* c, const BigInt* d);

namespace cas {
// Greatest common divisor of the magnitudes; operands kept. gcd(x, 0) = |x|.
BigInt* BigGcdMagnitudes(const BigInt* a, const BigInt* b);
}  // namespace cas
