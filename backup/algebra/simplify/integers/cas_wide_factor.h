#pragma once
// Primes and prime factors of numbers past one word, on 64-bit limbs: a
// strong probable-prime test and Pollard's rho. Used for what trial
// division leaves past 2^64, where the wheel up to the square root would
// run for hours (a 26-digit prime needs 10^12 candidates).
//
// No pool work, no I/O. Rho polls the break key (error 1 through the
// error frames); nothing else raises.

#include <vector>

#include "backup/algebra/kernel/bigint/big_limbs.h"

namespace cas {

// Whether the odd n > 1 is a strong probable prime to the primes 2 .. 41
// (a proof below 3.3 * 10^24) and to eight more bases drawn from n. Past
// 3.3 * 10^24 a composite that passes every base is possible in theory;
// none is known for bases chosen this way.
bool WideIsProbablePrime(const big::Limbs& n);

// The prime factors of n (n >= 2, no factor below 30030 where n is past
// one word), ascending, each repeated as often as it divides n.
std::vector<big::Limbs> WidePrimeFactors(const big::Limbs& n);

}  // namespace cas
