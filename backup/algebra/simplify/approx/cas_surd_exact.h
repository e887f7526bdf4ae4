#pragma once
// The decimal value of a sum of terms (a/b)·√n or a/b, with every digit
// shown sure: each term is taken to 10^-K in integers (a square root by
// Newton's rule), so the sum is off by less than one unit per term, and K
// grows until the sum has twenty digits. Rounding each step to the decimal
// digits instead left √434 - √407 - 32/43 off in its 12th digit.
//
// Reads its arguments only.

#include <span>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"

struct CasSurdTerm {
  const BigInt* top;       // a
  const BigInt* bottom;    // b > 0
  const BigInt* radicand;  // n > 1, or null for the rational a/b
};

// False when a step passes the integers' size, or no digit is found within
// it (the value is then left to the decimal steps).
bool CasExactSurdSum(std::span<const CasSurdTerm> terms, BcdReal* out);
