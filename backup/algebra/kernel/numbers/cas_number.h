#pragma once
// Arithmetic on the engine's number nodes: integers (opcode 1, a BigInt),
// fractions (5: integer numerator carrying the sign and integer denominator
// above 1, lowest terms, flagged final), reals (2, a BcdReal) and complex
// numbers (6: real and imaginary part, each an integer, fraction or real).
//
// Mixed operations first raise the lower operand to the higher kind, in the
// order integer, fraction, real, complex; the result has the higher kind.
// Exact results stay exact unless they overflow the 254-byte integers inside
// a decimal command (CasDecimalCommand), where they are computed in decimal
// reals instead.
//
// Ownership: operations consume their node operands and return a node the
// caller owns (possibly one of the operands, changed); operations marked
// "kept" only read. Error nodes (87) pass through the generic operations,
// the other operand being freed.
//
// Errors: 156 for a node of the wrong kind; 15 for an exact result of 255
// bytes or more outside the decimal fallback, and for any failure of that
// fallback. A real result that fails becomes an error node of its code
// instead of raising. Operations free what they took over before raising.

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- fractions ----
// n/d as a node, not reduced: a negative d moves its sign to n; 0/d gives
// 0, 0/0 the error node 201, n/0 unsigned infinity, n/1 the integer n.
CasNode* CasMakeFraction(BigInt* numerator, BigInt* denominator);
// The handler of opcode 5: lowest terms, positive denominator.
CasNode* CasEvalFraction(CasNode* fraction);
// CasEvalFraction of the fraction of two integer nodes.
CasNode* CasFractionOf(CasNode* numerator, CasNode* denominator);
// Copies of numerator and denominator; the node is freed.
void CasSplitFraction(CasNode* fraction, BigInt** numerator, BigInt** denominator);
// The fraction n/d, consumed, as the integer n (returned) and the number
// 1/d (in *reciprocal), each as CasFractionOf and the leaf constructors
// make them fresh; the fraction's own blocks are reused where they can be.
CasNode* CasSplitOffReciprocal(CasNode* fraction, CasNode** reciprocal);
// The same from copies of both integers and new nodes; kept for comparison.
CasNode* CasSplitOffReciprocalByCopies(CasNode* fraction, CasNode** reciprocal);

// ---- integers ----
// Stores value into an integer leaf whose old payload was consumed: a plain
// value gives the node, the overflow kind raises 15, any other kind 156.
CasNode* CasSetIntegerPayload(CasNode* leaf, BigInt* value);
CasNode* CasIntegerAdd(CasNode* a, CasNode* b);
CasNode* CasIntegerMul(CasNode* a, CasNode* b);
CasNode* CasIntegerReciprocal(CasNode* x);
CasNode* CasIntegerNegate(CasNode* x);
CasNode* CasIntegerAbsSign(CasNode* x, int* sign);
int CasIntegerCompare(const CasNode* a, const CasNode* b);  // kept
// n/1 as a fraction node, only ever an operand of the fraction operations.
CasNode* CasIntegerToFraction(CasNode* x);
// A real leaf, or an error node of the conversion's code.
CasNode* CasIntegerToReal(CasNode* x);
// The same rounded once from the integer's exact digits: an exact result
// shown as a decimal.
CasNode* CasIntegerToRealRoundedOnce(CasNode* x);

// ---- fractions as numbers ----
CasNode* CasFractionAdd(CasNode* a, CasNode* b);
CasNode* CasFractionMul(CasNode* a, CasNode* b);
// The product of two exact rationals, at least one a fraction, with
// word-sized parts, as CasNumberMul makes it of copies of them, the two
// left as they are; null for any other pair.
CasNode* CasSmallFractionMulOfCopies(const CasNode* a, const CasNode* b);
// The same pair with a taken over and b only read: as CasNumberMul makes
// it of a and a copy of b, without the copy; null, nothing consumed, for
// any other pair.
CasNode* CasSmallFractionMulBorrowing(CasNode* a, const CasNode* b);
// a·(1/f) for an exact a and an integer f, as the product of a and the
// reciprocal of f comes out of the canonical product in an exact command,
// when f is word-sized and not 0 or ±1 and a is an integer or fraction with
// the flags of a fresh number, or a complex number of two such parts with a
// non-zero imaginary part, every part word-sized (Applies tells). a is taken
// over, f only read.
// The product of two exact numbers, at least one complex, as the product
// of exact numbers makes it of copies of them in an exact command, when
// every part and every real operand has the headers of a fresh number and
// is below 2^24 (Applies tells). Both are only read.
// Applies can hand out the parts it read, for the product to be made of
// them without reading the operands again.
struct CasSmallComplexFactors {
  std::int64_t n[4];  // the first's real and imaginary part, then the second's
  std::int64_t d[4];
};
bool CasSmallExactComplexProductApplies(const CasNode* a, const CasNode* b,
                                        CasSmallComplexFactors* factors = nullptr);
CasNode* CasSmallExactComplexProductOfCopies(const CasNode* a, const CasNode* b);
CasNode* CasSmallExactComplexProductOfFactors(const CasSmallComplexFactors& factors);
bool CasSmallExactOverIntegerApplies(const CasNode* a, const CasNode* f);
CasNode* CasSmallExactOverInteger(CasNode* a, const CasNode* f);
CasNode* CasFractionReciprocal(CasNode* x);
CasNode* CasFractionNegate(CasNode* x);
CasNode* CasFractionAbsSign(CasNode* x, int* sign);
int CasFractionCompare(const CasNode* a, const CasNode* b);  // kept
// Numerator divided by denominator, truncated toward 0.
CasNode* CasFractionTruncate(CasNode* x);
CasNode* CasFractionToReal(CasNode* x);

// ---- real leaves ----
CasNode* CasRealLeafAdd(CasNode* a, CasNode* b);
CasNode* CasRealLeafMul(CasNode* a, CasNode* b);
// 1/0.0 gives +infinity.
CasNode* CasRealLeafReciprocal(CasNode* x);
CasNode* CasRealLeafNegate(CasNode* x);
CasNode* CasRealLeafAbsSign(CasNode* x, int* sign);
// 1 first greater, 2 first smaller, 0 equal or not comparable; kept.
int CasRealLeafCompare(const CasNode* a, const CasNode* b);
CasNode* CasRealLeafFloor(CasNode* x);

// ---- complex numbers ----
CasNode* CasComplexAdd(CasNode* a, CasNode* b);
CasNode* CasComplexMul(CasNode* a, CasNode* b);
CasNode* CasComplexReciprocal(CasNode* x);
// The reciprocal through the squared norm, for any complex number (the
// general way CasComplexReciprocal shortens for ±i).
CasNode* CasComplexReciprocalByNorm(CasNode* x);
CasNode* CasComplexNegate(CasNode* x);
// (x, 0): a real 0 beside a real, the integer 0 beside an exact part.
CasNode* CasToComplex(CasNode* x);

// ---- any number ----
CasNode* CasNumberAdd(CasNode* a, CasNode* b);
CasNode* CasNumberMul(CasNode* a, CasNode* b);
CasNode* CasNumberReciprocal(CasNode* x);
CasNode* CasNumberNegate(CasNode* x);
// Real numbers only (integer, fraction, real; else 156); kept:
// 0 equal, 1 a greater, 2 a smaller.
int CasNumberCompare(const CasNode* a, const CasNode* b);
int CasNumberCompareAbs(const CasNode* a, const CasNode* b);
int CasNumberAbsAboveOne(const CasNode* x);
int CasNumberAbsBelowOne(const CasNode* x);
CasNode* CasNumberAbsSign(CasNode* x, int* sign);
int CasNumberSign(const CasNode* x);        // kept: -1, 0 or 1
int CasNumberIsNegative(const CasNode* x);  // kept
// Integers and fractions as real leaves; a real unchanged.
CasNode* CasNumberToReal(CasNode* x);
// true, with *value set, when an integer leaf is held exactly by a real:
// at most 15 significant digits, inside the real's range.
bool CasIntegerAsExactReal(const CasNode* node, BcdReal* value);
// true, with *k set, when an integer leaf is exactly 10^k (k >= 0).
bool CasIntegerPowerOfTen(const CasNode* node, int* k);
// The greatest integer not above x.
CasNode* CasNumberFloor(CasNode* x);
// Raises the lower-kind operand in its slot to the other one's kind.
void CasPromoteNumbers(CasNode** a, CasNode** b);
