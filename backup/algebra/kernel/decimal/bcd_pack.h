#pragma once
// Moving decimal reals between the packed (12-byte) and wide (14-byte) forms
// and packing a digit string into either form.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

// Copies bytes 0..7, clears bytes 8..11 and moves the exponent word.
void BcdUnpack(const BcdReal& x, BcdWideReal& w);
// Copies bytes 0..7 back (digits 15..22 are dropped), writes 0 to bytes 8..9
// and moves the exponent word.
void BcdPack(const BcdWideReal& w, BcdReal& x);

// Packs the value 0.d1d2...dn x 10^point with the given sign. `digits` is a
// NUL-terminated string of ASCII digits, at most 15 of them (23 for the wide
// form) after leading zeros are dropped; a string of zeros gives the all-zero
// value. A character that is not a digit, too many digits, or a decimal
// exponent outside -999..999 leave the output as error 16 and return 16.
BcdStatus BcdFromDigits(const char* digits, std::int16_t point, bool negative, BcdReal& x);
BcdStatus BcdWideFromDigits(const char* digits, std::int16_t point, bool negative, BcdWideReal& w);
