#pragma once
// Integer-form coefficient lists modulo a prime p: reduction, products,
// long division, monic normalisation, Euclid's gcd and the extended gcd,
// the derivative, and the dense 16-bit form the Berlekamp matrix reads.
//
// Inputs hold residues 0 .. p-1 unless noted; results too, with zero
// residues removed. Lists and the modulus are consumed by every operation
// that takes them (the modulus is a BigInt, so that the same routines serve
// the powers of p that lifting works with). Degrees are read with
// CasIntDegree (4 above 32767); a list of the wrong shape raises 156.

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Residues 0 .. p-1 of any integer-form list, zero residues dropped.
CasNode* CasIntReduceMod(CasNode* list, BigInt* p);
// Each residue mapped into the symmetric range (-p/2, p/2].
CasNode* CasIntSymmetricReduce(CasNode* list, BigInt* p);
// In place: c becomes (c * factor) mod modulus; no term is removed. The
// factor and the modulus are integer leaves, consumed.
CasNode* CasScaleCoefficientsMod(CasNode* list, CasNode* factor, CasNode* modulus);
// The product; the sums of residue products at one exponent are not
// reduced again.
CasNode* CasIntMultiplyMod(CasNode* a, CasNode* b, BigInt* p);
// (acc - a*b) mod p.
CasNode* CasIntSubtractProductMod(CasNode* acc, CasNode* a, CasNode* b, BigInt* p);
// The list times the inverse of its leading coefficient; the inverse
// through *inverse (may be null).
CasNode* CasIntMakeMonicMod(CasNode* list, BigInt* p, BigInt** inverse);
CasNode* CasIntMonicMod(CasNode* list, BigInt* p);
// Quotient of a by b; the remainder through *remainder.
CasNode* CasIntDivideMod(CasNode* a, CasNode* b, BigInt* p, CasNode** remainder);
CasNode* CasIntRemainderMod(CasNode* a, CasNode* b, BigInt* p);
CasNode* CasIntQuotientMod(CasNode* a, CasNode* b, BigInt* p);
// The monic gcd ([(0, 1)] for coprime lists).
CasNode* CasIntGcdMod(CasNode* a, CasNode* b, BigInt* p);
// The same on the dense BigInt arrays (the way for moduli past 16 bits and
// lists that are not read into machine words).
CasNode* CasIntGcdModByDense(CasNode* a, CasNode* b, BigInt* p);
// The monic gcd g with s*a + t*b = g.
CasNode* CasIntExtendedGcdMod(CasNode* a, CasNode* b, BigInt* p, CasNode** s, CasNode** t);
// The derivative, in place.
CasNode* CasIntDerivativeMod(CasNode* list, BigInt* p);
// Entry e = coefficient of x^e (entries 0 .. degree written; the caller
// provides them). The list is borrowed; a coefficient outside 16 bits
// raises 156.
void CasIntToDenseArray(const CasNode* list, std::int16_t* array);
