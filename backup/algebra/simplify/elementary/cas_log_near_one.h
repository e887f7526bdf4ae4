#pragma once
// Logarithms of a positive rational near 1, worked out from its exact
// distance from 1. The exact rules split such a logarithm into logarithms
// of prime powers (ln(10000000001/10^10) is ln(99009901)+ln(101)-10ln(5)-
// 10ln(2)), whose decimal values cancel to all but the last few digits:
// that one came out 9.99982319172E-11 for 9.9999999995E-11. The decimal
// command's rule below and the approximation of such split sums
// (approx/cas_log_near_one.h) both take the value here.

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// ln (log10 when common) of top/bottom, two positive integers (borrowed),
// as log1p of (top - bottom)/bottom taken on the exact difference and
// rounded once into *out. False (out unwritten) when that distance does not
// come out above -1 in long double (a ratio below 1E-4900 or so).
bool CasLogOfRatioNearOne(const BigInt* top, const BigInt* bottom, bool common, BcdReal* out);

// The decimal ln (log10 when common) of the fraction x (borrowed) as a real
// leaf, when a decimal command works it out and its logarithm is small
// beside the logarithms of its numerator and denominator; null otherwise,
// for the exact rules.
CasNode* CasDecimalLogOfFractionNearOne(const CasNode* x, bool common);
