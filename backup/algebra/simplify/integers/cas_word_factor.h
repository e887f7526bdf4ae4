#pragma once
// Prime factors of a number that fits one 64-bit word, found by Pollard's
// rho and proved prime by Miller-Rabin with bases that are exact below
// 2^64. Used where trial division would reach the same factors, in the
// same ascending order, only much later.

#include <cstdint>
#include <vector>

namespace cas {

// Whether n is prime (exact for every 64-bit n).
bool WordIsPrime(std::uint64_t n);

// The prime factors of n (n >= 2), ascending, each repeated as often as it
// divides n.
std::vector<std::uint64_t> WordPrimeFactors(std::uint64_t n);

}  // namespace cas
