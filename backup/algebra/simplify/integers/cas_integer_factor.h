#pragma once
// Integer factorisation by trial division.

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Pairs (prime, multiplicity) of |n| (consumed) for the primes 2 .. 251,
// as a list of two-element lists; a rest above 1 appended as (rest, 1).
CasNode* CasFactorBySmallPrimes(BigInt* n);
