#pragma once
// The tops of a smooth extremum read from the slope. A top is flat in its
// values to their rounding over some 1E-7 of the position (1E-13 is
// about the square of that), so the values alone fix five or six places;
// the slope crosses 0 there steeply and fixes the rest.

#include <optional>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/numeric/num_point_eval.h"

namespace cas::extrema {

// The expression's slope in the variable (new tree), or null where the
// derivative engine gives none. Radians, as the expression is searched.
CasNode* SlopeOf(const CasNode* expression, const CasNode* variable);

// Which way from the exact point `at` (a tree without names) side * f
// rises, by guaranteed bounds on the slope (a tree in the variable, in
// radians) there: 1 onward, -1 back, 0 when flat to within
// 1E-13 * scale. Nothing where the bounds are missing or too wide to tell.
std::optional<int> RisingSide(const CasNode* slope, const CasNode* variable, double side, const CasNode* at,
                              double scale);

// The zero of the slope g nearest `at` within `reach` where side * f turns
// from rising to falling, to the last bits; NaN when there is none.
double TopBySlope(NumPointFunction& g, double side, double at, double reach);

// How far from the top of a smooth extremum the numeric search's point
// (rounded to `digits` places) may lie: its last step, or past five places
// (three for waves in degrees) the width over which the values are flat.
double TopReach(double at, int digits, bool degrees = false);

// The numeric search's point x of a smooth extremum, which it rounds to
// `digits` places, is moved onto the slope's zero next to it and rounded
// to those places again: past five places the search's own digits are
// its values' rounding. When the slope shows no top there, an end of
// [lower, upper] that x lies close to (its top outside the range, or on
// the end) becomes x when its value is as good. Fewer places than the
// values fix leave x as it is; x stays as well where nothing is found.
void TakeSmoothTopAtSearchPoint(const CasNode* expression, const CasNode* variable, bool isMin, int digits,
                                const BcdReal& lower, const BcdReal& upper, const BcdReal& value, int complexMode,
                                BcdReal& x);

}  // namespace cas::extrema
