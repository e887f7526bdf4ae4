#pragma once
// Factorisation of integers into prime powers by trial division, in three
// depths: the primes up to 251, the 3248 primes of the engine's table
// (below 30030), and complete (past the table with a wheel that skips the
// multiples of 2, 3, 5, 7, 11 and 13 up to the square root of what is
// left). A factorisation is a list node (opcode 7) of pairs, each a list
// node of two integer leaves (prime, exponent), in increasing primes,
// possibly ending with a pair (rest, 1) that was not split further.
//
// The integer to factor is consumed; its sign is ignored and 0 raises 156.
// Errors: 156 for misuse, 4 when the pool is full, 1 when the break key is
// pressed inside the wheel (the partial result is dropped).

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kCasPrimeCount = 3248;

// The prime at index (0 gives 2, 53 gives 251, 3247 gives 30029); 0
// outside the table.
std::uint16_t CasPrimeAt(int index);

// The pair (prime, exponent), both consumed.
CasNode* CasNewFactorPair(BigInt* prime, BigInt* exponent);

// Pairs for the primes 2 .. 251; *rest gets what is left (1 when the
// factorisation finished inside the range).
CasNode* CasFactorSmallPrimes(BigInt* n, BigInt** rest);
// The same with a rest other than 1 appended as (rest, 1).
CasNode* CasFactorBySmallPrimes(BigInt* n);
// Pairs for the primes of the table; *rest gets what is left, whose prime
// factors all exceed 30029.
CasNode* CasFactorByTablePrimes(BigInt* n, BigInt** rest);
// The same with a rest other than 1 appended as (rest, 1).
CasNode* CasFactorByPrimeTable(BigInt* n);
// The complete factorisation (the wheel runs until the candidate passes
// the square root of the rest; it polls the break key). A rest past one
// word is split by rho instead, and one that passes the strong probable-
// prime test is kept whole (cas_wide_factor.h).
CasNode* CasFactorInteger(BigInt* n);
// The same with the wheel stopped after the candidate lastCandidate: a
// rest past 2^64 with no factor up to it is left unsplit as (rest, 1),
// which may then be no prime.
CasNode* CasFactorIntegerUpTo(BigInt* n, std::uint64_t lastCandidate);
// n (borrowed, positive, past 2^64) as p^j with p a prime at most
// lastCandidate and j at least 2: the list of the one pair (p, j) that
// CasFactorIntegerUpTo gives such an n, found without its wheel, which
// divides the whole n by every candidate; null for any other n (whose list
// there holds more pairs, or the pair (n, 1)).
CasNode* CasPowerOfSmallPrime(const BigInt* n, std::uint64_t lastCandidate);
