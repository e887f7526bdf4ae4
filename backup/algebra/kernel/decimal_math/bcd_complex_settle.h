#pragma once
// Internal to the decimal-complex files: the checks every complex operation
// makes before it computes, and small helpers on parts.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

namespace bcd_complex_detail {

// Error and undefined parts as the shared conventions say. Returns true when
// they decide the result (status in `status`). `b` may be null.
bool Settle(BcdComplex& a, const BcdComplex* b, BcdStatus& status);

// Finishes an operation whose parts were computed separately: a failed real
// part stops with its code; a failed imaginary part is copied into the real
// part and its code returned.
BcdStatus Finish(BcdComplex& z, BcdStatus realStatus, BcdStatus imagStatus);

// A part that reads as zero (a finite value whose digits read as 0).
bool IsZeroPart(const BcdReal& x);

// Sets z to (x, 0).
void SetReal(BcdComplex& z, const BcdReal& x);

}  // namespace bcd_complex_detail
