#pragma once
// ln and log of a positive fraction near 1 in a decimal command. The exact
// rules split it into logarithms of prime powers (ln(10000000001/10^10) is
// ln(99009901)+ln(101)-10ln(5)-10ln(2)), whose decimal values cancel to
// all but the last few digits: that one came out 9.99982319172E-11 for
// 9.9999999995E-11. Such a fraction is worked out from its exact distance
// from 1 instead.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The decimal ln (log10 when common) of the fraction x (borrowed) as a real
// leaf, when a decimal command works it out and its logarithm is small
// beside the logarithms of its numerator and denominator; null otherwise,
// for the exact rules.
CasNode* CasDecimalLogOfFractionNearOne(const CasNode* x, bool common);
