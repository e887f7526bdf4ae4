#pragma once
// The text form of a decimal real, as the double kernel reads it: "0" for a
// zero exponent word, else an optional "-", the leading digit, ".", every
// further digit (trailing zeros kept) and, unless e is 0, "E" and the
// exponent. The kind tag is not written.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// `text` holds at least kBcdTextBytes bytes; 14 digits after the point.
void BcdToText(const BcdReal& x, char* text);
// `text` holds at least kBcdWideTextBytes bytes; 22 digits after the point.
void BcdWideToText(const BcdWideReal& w, char* text);
