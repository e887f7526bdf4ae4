#pragma once
// A slope whose shown form would be a whole number ending in zeros that
// are no digits (4041977950 for exp x at 22.12, whose slope is
// 4041977947.19 +- 0.07). The rounding to its bound keeps a guard place,
// and the rule against a last 5 rounded up may drop one more; the window
// then shows the sure digits in E notation, but the table stores the
// value, and its plain form reads the zeros as digits. Where the whole
// bound rounds alike at a finer place (the units, or the first decimal)
// the slope is stored to that place instead: every digit of its plain form
// is then the value's own rounding. Pure arithmetic: no engine call.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// shown, or where it shows false zeros for *digits (GraphShowsFalseZeros)
// the rounding of value at the finest place from the first decimal up to
// shown's last fixed digit at which value - error and value + error round
// alike, with *digits counted to it. A rounding that ends in a 5 value
// was rounded up to is not taken (a narrower cell would round it up
// again).
BcdReal GraphWholeSlope(const BcdReal& shown, double value, double error, int* digits);
