#pragma once
// An angle in radians split into quarter turns and a remainder, on the
// exact decimal digits. Read as a double first, an angle near a multiple
// of pi/2 keeps only the few digits of its distance from it that the
// double holds (sin(3.14159265358) was right to four digits): here the
// decimal is reduced against a pi/2 of about 68 digits in two-part 113-bit
// arithmetic, so the remainder keeps its relative accuracy. No engine
// state.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// Splits a finite x below 1E9 in magnitude as x = q * pi/2 + r with q
// whole and |r| at most about pi/4: *remainder is the nearest double to r
// and *quadrant is q modulo 4 (0 to 3). Anything else is left unwritten
// and false returned.
bool BcdRadiansQuadrant(const BcdReal& x, double* remainder, int* quadrant);
