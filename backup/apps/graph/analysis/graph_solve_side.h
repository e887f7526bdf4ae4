#pragma once
// How the values on one side of a crossing found by G-Solve come into it:
// they run in (a root, a touching root, a vertical tangent, a root of any
// odd order), or they stay apart by a jump's size (a jump over 0, or onto
// a value from a side whose limit is 0, which the 13-digit values approach
// and never reach). No evaluation of its own: the caller's probe gives the
// value beside the crossing.

#include <functional>

#include "backup/algebra/kernel/decimal/bcd_real.h"

enum class GraphSideShape {
  kSilent,  // no values there, or moves lost in their rounding: no vote
  kRuns,    // the values run into the crossing
  kJumps,   // a jump, at the crossing or between it and every value of 0
  // A jump within x's last digit: no probe reaches this side's own values
  // before the jump, so only the other side can show the crossing.
  kJumpsWithinADigit,
};

// The difference (value - target, or f - g) at a probe point, and the
// larger magnitude subtracted, whose rounding it carries; 0 or an
// evaluation error. A gap gives a value that is not finite.
using GraphSideProbe = std::function<int(const BcdReal& at, BcdReal* difference, BcdReal* size)>;

// The side of x (direction -1 or +1) whose difference at x is `at`, probed
// at x -+ far / 10^i: the moves away from `at` must shrink as the probe
// comes in, tenfold or at any steady rate (an odd root of high order
// shrinks them by 10^(-1/n) a decade). When they stay a jump's size, the
// probe comes in past the jump: the side runs in only if the values inside
// still shrink and `at` is below their move (Newton stopping short of a
// jump leaves a difference as large as its distance to the jump). 0 or the
// probe's error.
int GraphJudgeSide(const BcdReal& x, const BcdReal& at, const BcdReal& far, int direction, const GraphSideProbe& probe,
                   GraphSideShape* shape);

// Whether the sign change between x (difference `at`, the larger magnitude
// subtracted `size`) and a neighbour one `digit` away is a jump rather
// than a root: the values on the other side, 10 and 100 digits out, give
// the rate at which they run in, and `at` stands well above where that
// rate brings them at one digit, more than the values' own noise there (a
// root of any order leaves no more; (x - a) + 10^-11 signum(x - a) leaves
// ten times its slope's digit), or stands above twice what one digit of x
// moves them. No verdict when no neighbour changes sign,
// those values do not grow away from x, or `at` is within the rounding of
// what was subtracted.
int GraphJumpsWithinADigit(const BcdReal& x, const BcdReal& at, const BcdReal& size, const BcdReal& digit,
                           const GraphSideProbe& probe, bool* jumps);
