#pragma once
// The decimal value of a logarithm of a rational near 1, whole or split
// into logarithms of its prime parts (ln(1+1/10^31) is kept as
// ln(909090909090909090909090909091)+ln(11)-31ln(5)-31ln(2)). Each term
// rounded to 13 digits first left the sum only their rounding noise
// (9.99E-12 for 1E-31); here the terms' rational is multiplied out
// exactly and its logarithm taken as the decimal command's rule takes it
// (elementary/cas_log_near_one.h).
//
// Reads its argument only.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A real leaf for a sum of integer multiples of ln (or of log, all of one
// kind, beside one whole number for log) of positive rationals, or one
// such logarithm of a fraction, whose rational lies between 1/2 and 2;
// null for any other tree (the usual approximation then serves).
CasNode* CasApproximateLogNearOne(const CasNode* tree);
