#pragma once
// A table value kept to the digits it is right to. The compiled form works
// on 13-digit parts, and where they cancel (1 - sin x beside a half turn)
// the value keeps only the digits the parts leave, the rest being binary
// noise. The engine, given the point as an exact fraction, approximates
// only at the end, as Main shows f|x=s; where the two part, the digits
// they share stand (an exact rational answer stands whole).

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// *value (the compiled value of the engine text `text` at s, in the angle
// unit given: 0 degrees, 1 radians) rounded to the digits the engine's
// value shares with it; unchanged where they agree to the last digits,
// share none, or the engine has no real answer. Only values below 1E-3,
// where a cancellation may have left them. 0, or a break.
int GraphAgreedValue(const std::string& text, const char* variable, const BcdReal& s, int angleUnit,
                     BcdReal* value);
