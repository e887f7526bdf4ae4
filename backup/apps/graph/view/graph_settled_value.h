#pragma once
// A graph's value at a point as Main works f|x=s: the point put in exactly
// and the answer rounded once. The compiled value steps in 13 digits, and
// where terms cancel (1 - sin x beside a quarter turn, cos x + 1 beside a
// half turn, in Degree as in Radian) its last digits are noise. Only texts
// with sin, cos or tan are worked again: there the engine's answer shows
// the digits the exact value's bounds fix; elsewhere (e^x - 1 - x) it
// takes the same 13-digit steps, and the compiled value stays. Where the
// engine has no real answer the compiled value stays too. Writes no trace
// variable.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_plot_item.h"

// Whether a display text holds sin, cos or tan.
bool GraphTextHasTrig(const std::string& text);

// *value, the compiled value of the display text at s, replaced by the
// engine's where the text has sin, cos or tan and the engine has a real
// answer (rounded to 13 digits). Left as it is where it has no value.
// 0, or a break.
int GraphSettleTrigValue(const std::string& text, const char* variable, const BcdReal& s, BcdReal* value);

// The same for the point of a parametric or r=f(theta) item at t (angle
// unit for r=f(theta)): x and y (x(t), y(t); r cos theta, r sin theta),
// and r where asked. 0, or a break.
int GraphSettleParamPoint(const GraphPlotItem& item, const BcdReal& t, int angleUnit, BcdReal* x, BcdReal* y,
                          BcdReal* r = nullptr);
// The same from the component texts of one graph (GraphComponentTexts,
// or a list member's, GraphMemberComponentTexts) and their variable; the
// angle unit is the one of r=f(theta) (polar set).
int GraphSettleParamTexts(const std::string texts[3], const char* variable, bool polar, const BcdReal& t,
                          int angleUnit, BcdReal* x, BcdReal* y, BcdReal* r = nullptr);
