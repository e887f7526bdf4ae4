#pragma once
// The automatic view window: when the ViewWindow setting asks for it, the
// graph view's redraw has the x range found from the first selected
// y=f(x) graph's summary points and the y range fitted to the graph's
// values on that range, then clears the setting.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/settings/view_window.h"

class GraphView;

// 0 with the view window stored, or 1 after the error was shown (85 for
// anything the analysis or the range could not do; 1 for a break).
int SummaryAutoView(GraphView& view);

// The y range of the record fitted to f (token form) sampled at the 155
// columns of the x range: 0, 84 (the range leaves the view limits) or the
// engine's code that stopped the samples. tallPane: 176 rows, else 76.
int SummaryFitY(const std::string& tokens, ViewWindowRecord& record, bool tallPane);

// The view window set to [lower, upper] with its dots and scales, the y
// range fitted to f (display text) and stored; the automatic setting is
// cleared first. 0, 84 for a bound out of range, or the fit's code.
int SummaryApplyRange(const std::string& f, const BcdReal& lower, const BcdReal& upper);
