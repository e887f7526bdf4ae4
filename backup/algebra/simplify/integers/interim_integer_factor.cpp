// Interim body until the factorisation code lands: the table factorisation
// already in the library, whose pairs are the small-prime pairs followed by
// the larger factors.

#include "backup/algebra/simplify/integers/cas_integer_factor.h"

#include "backup/algebra/simplify/cas_integer_factor.h"

CasNode* CasFactorBySmallPrimes(BigInt* n) { return CasIntegerFactorList(n); }
