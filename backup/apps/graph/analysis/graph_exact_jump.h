#pragma once
// Whether a crossing G-Solve found where a break function (signum, int,
// intg, frac, mod) switches is a jump over the target rather than a root.
// A jump at an irrational point (signum(x - 2^(1/2)) (10^-13 + |x - 2^(1/2)|))
// changes sign between two 13-digit neighbours by less than a digit of x
// moves the values, so the values alone cannot part it from a root. The
// engine's exact signs can: halved to 40 digits past x's last, a root's
// values have fallen with the distance, a jump's stay its size.

#include <functional>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// The compiled difference at a point: 0 or an evaluation error.
using GraphJumpProbe = std::function<int(const BcdReal& at, BcdReal* difference)>;

// text less offset is the difference (the engine text the exact signs
// read); x the crossing to 13 digits. *jump true only where the exact
// signs change within a digit of x and, on a side of the change, the
// value stays above a millionth of the values at the digits around it.
// 0, or a break.
int GraphExactJumpAt(const std::string& text, const BcdReal& offset, const BcdReal& x, const GraphJumpProbe& probe,
                     bool* jump);
