#pragma once
// Decimal reals read back as the simplest fractions they round from. A
// stored decimal answer carries its exact coefficients only as 13-digit
// roundings (1/6 as 0.1666666666667); put back exactly, a value put in
// later cancels as it does in the exact answer instead of in the
// roundings' noise.
//
// No I/O; raises only what the pool and the number routines raise.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Every real leaf of the tree becomes the simplest fraction, times a power
// of ten, whose 13-digit value is that real: the digits are read apart from
// the exponent, so 0.04166666666667 and 4.166666666667E-14 become 1/24 and
// 1/(24*10^12) alike, and two coefficients that share their digits keep
// sharing them. A real of at most 9 digits is its own exact value. Else
// the fraction's denominator is at most 10^5, and the real's digits are
// tried as such a fraction and as the square root of one. A real none
// rounds from becomes its exact decimal value (as
// CasRealsToRationals) and is counted in *unread when that is given. pi and
// e are left alone. Takes over tree.
CasNode* CasRealsToSimpleRationals(CasNode* tree, int* unread = nullptr);
