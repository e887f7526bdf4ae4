#pragma once
// Integer number theory for the polynomial code: gcd and extended gcd of
// big integers, residues modulo a positive big integer (non-negative and
// symmetric), modular sums, products and inverses, reduction of the
// integers of a tree, and 16-bit arithmetic modulo small primes with a
// built-in table of inverses for the primes 3 to 31.
//
// BigInt arguments are consumed unless their type is const (the moduli are
// only read); results are blocks the caller owns. Misuse (null blocks, a
// modulus that is not positive, a residue outside its range where a table
// is read) raises 156 through the error frames; 4 when the pool is full.
// No I/O, no state.

#include <array>
#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// gcd(|a|, |b|), never negative; gcd(0, 0) = 0. Works on 64-bit limbs
// without pool traffic inside (the rational arithmetic calls it for every
// sum and product).
BigInt* BigGcd(BigInt* a, BigInt* b);
// a and b non-zero: g = gcd(|a|, |b|) with s*|a| + t*|b| = g (the binary
// extended algorithm, so s and t are those it finds).
BigInt* BigExtendedGcd(BigInt* a, BigInt* b, BigInt** s, BigInt** t);

// x mod m in 0 .. m-1 (m > 0, kept).
BigInt* BigResidue(BigInt* x, const BigInt* m);
// x in 0 .. m-1: x - m when x > floor(m/2), else x.
BigInt* BigSymmetricResidue(BigInt* x, const BigInt* m);
BigInt* BigAddMod(BigInt* a, BigInt* b, const BigInt* m);
BigInt* BigSubMod(BigInt* a, BigInt* b, const BigInt* m);
BigInt* BigMulMod(BigInt* a, BigInt* b, const BigInt* m);
// The inverse of a modulo m in 0 .. m-1; 0 for a = 0. Meaningless when a
// is not prime to m (callers use prime moduli).
BigInt* BigInverseMod(BigInt* a, const BigInt* m);

// Every integer leaf of the tree reduced to 0 .. m-1 (fractions and other
// leaves as they are; a power keeps its exponent and becomes an
// unsimplified power node). Tree and modulus leaf consumed.
CasNode* CasReduceModulo(CasNode* tree, CasNode* modulus);
// The same with symmetric residues.
CasNode* CasReduceModuloSymmetric(CasNode* tree, CasNode* modulus);

// 16-bit residues, moduli 1 .. 32767, results in 0 .. p-1.
std::int16_t ModAdd16(std::int16_t a, std::int16_t b, std::int16_t p);
std::int16_t ModSub16(std::int16_t a, std::int16_t b, std::int16_t p);
std::int16_t ModMul16(std::int16_t a, std::int16_t b, std::int16_t p);
std::int16_t ModReduce16(std::int16_t a, std::int16_t p);
// From the table for the primes 3 .. 31, computed for other moduli.
std::int16_t ModInverse16(std::int16_t a, std::int16_t p);
// 156 unless 0 <= a < p; moduli without a table are computed.
std::int16_t ModInverseFromTable(std::int16_t a, std::int16_t p);
std::int16_t ModInverseComputed16(std::int16_t a, std::int16_t p);

// For each of the primes 3, 5, 7, 11, 13, 17, 19, 23, 29, 31: p words, word i
// the inverse of i modulo p (word 0 is 0), then one 0 word.
inline constexpr int kModInverseTableWords = 168;
extern const std::array<std::uint16_t, kModInverseTableWords> ModInverseTables;
