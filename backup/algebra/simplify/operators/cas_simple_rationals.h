#pragma once
// Decimal reals read back as the simplest fractions they round from. A
// stored decimal answer carries its exact coefficients only as 13-digit
// roundings (1/6 as 0.1666666666667); put back exactly, a value put in
// later cancels as it does in the exact answer instead of in the
// roundings' noise.
//
// No I/O; raises only what the pool and the number routines raise.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Every real leaf of the tree becomes the fraction of smallest denominator
// (at most 10^7) whose 13-digit value is that real, else its exact decimal
// value (as CasRealsToRationals); pi and e are left alone. Takes over tree.
CasNode* CasRealsToSimpleRationals(CasNode* tree);
