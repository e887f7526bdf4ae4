#pragma once
// The rounding noise of a stored decimal root, taken out. A decimal solve
// answer is kept as 13-digit reals, each rounded apart: the roots of
// x^2+pi*y*x-1 as -1.570796326795*y -+ 0.5*(9.869604401089*y^2+4)^0.5. In
// the exact answer the y^2 parts of P^2 and of 0.5^2*R are equal, and the
// small root at a large y is what is left of their difference; in the
// roundings that difference is their noise instead (at y = 10^8 it gives
// -1.3E-5 for 3.2E-9). A part the roundings can account for is not
// information the stored digits hold, so it is taken as the zero the exact
// answer has.
//
// No I/O; raises only what the pool and the number routines raise.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A stored decimal answer (a list of x = v, or one) with its reals made
// exact, each x = P + c*R^(1/2) (P and R sums, products and whole powers of
// names and numbers, c a number) rid of its noise: every part of
// P^2 - c^2*R in one product of names that the roundings of its 13-digit
// reals (a real of at most 9 digits is exact) could have made out of zero
// is moved into R. Null when there was no such part. answer is left as it
// is.
CasNode* CasRootsWithoutRoundingNoise(const CasNode* answer);
