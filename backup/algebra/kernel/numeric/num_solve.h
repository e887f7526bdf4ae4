#pragma once
// Numeric solving of lhs = rhs for one variable between two bounds, and the
// minimum or maximum of an expression over an interval. Both evaluate the
// user's expressions point by point through NumPointFunction, run under the
// angle unit and real or complex mode given (setup flags 2 and 3, restored
// before they return) with the busy clock running, and report evaluation
// errors by the engine's codes in their result values; 27 means that no
// answer was found.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/numeric/num_point_eval.h"

// Solves lhs(x) = rhs(x) by a damped Newton iteration with a numeric
// derivative, started from `start` (when finite) and then from a fixed list
// of start points; a root is snapped to 0 or to a rounded value that
// satisfies the equation exactly. Infinite bounds stand for +-9E299.
// Returns:
//   0   root found: result, lhsValue and rhsValue set;
//   29  the iteration limit inside the bounds without an exact snap: result
//       is the last iterate, with its side values;
//   8   a bound is TRUE or FALSE (an error-valued bound returns its code);
//   16  lower >= upper;
//   27  no root from any start (both side values 0);
//   other  an evaluation failed with an error other than 17 (not real).
// On every failure result holds the error value.
int NumSolveEquation(NumPointFunction& lhs, NumPointFunction& rhs, const BcdReal& lower, const BcdReal& upper,
                     int unit, int complexMode, const BcdReal& start, BcdReal& result, BcdReal& lhsValue,
                     BcdReal& rhsValue);

// The flag that NumSolveEquation sets, for the graph and table applications
// to tell a numeric answer.
void NumClearSolveUsed();
bool NumSolveUsed();

// mode 0 minimum, 1 maximum over [lower, upper]; digits (an integer 1 to 9)
// is how many powers of ten the grid is refined below its first step. The
// position goes to x, the value to value. Returns 0 or an error code (the
// error value then in x and value): 8 bad digits or a TRUE/FALSE bound, 16
// lower >= upper, 27 no usable point, or the evaluation error that ended
// the search.
int NumFindExtremum(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& digits,
                    int unit, int complexMode, BcdReal& x, BcdReal& value);
