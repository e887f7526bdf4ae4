#pragma once
// A decimal real read into long double on its exact digits. Read as a
// double first, 1.000000001 - 1 keeps only the eight digits of the
// double's error beyond the typed ones, and a function that depends on the
// distance from 1 alone (arccosh near 1, arctanh near +-1, arcsine and
// arccosine near +-1) loses as many. Internal to the decimal functions.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// x for finite x, rounded once to long double where its digits allow (else
// the double nearest it); false (out unwritten) for any other value.
bool BcdToLongDouble(const BcdReal& x, long double* out);

// x - 1 for finite x, rounded once to long double; false (out unwritten)
// for any other value.
bool BcdMinusOne(const BcdReal& x, long double* out);
