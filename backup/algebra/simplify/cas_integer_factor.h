#pragma once
// Factorisation of integers by trial division over the engine's prime
// table: the 3248 primes below 30030. Raises through the error frames (156
// for misuse, 4 when the pool is full).

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kCasPrimeCount = 3248;

// The prime at index (0 gives 2, 3247 gives 30029); 0 outside the table.
std::uint16_t CasPrimeAt(int index);

// The factorisation of |n| (n consumed, not 0) as a list node (opcode 7) of
// two-element lists (factor, multiplicity), ascending. What is left after
// the table is appended with multiplicity 1 (it may be composite when it is
// above 30029^2); |n| = 1 gives an empty list.
CasNode* CasIntegerFactorList(BigInt* n);
