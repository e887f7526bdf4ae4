#pragma once
// Trace on a y=f(x) graph: the point starts in the middle column, the left
// and right keys move it one pixel column, and a point that leaves the
// screen scrolls the view 8 columns (the cursor goes 7 columns back in).
// The point goes to xc and yc. Other graph kinds, the cursor widget and
// the readout boxes belong to the graph window.

#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/view/graph_view.h"

// Places the point on the middle column of item (member). 0 or an
// evaluation error.
int GraphTraceStartX(GraphView& view, GraphSolveState& state);
// 608 / 609 move; 602 refreshes; 27 ends (2). 0, 2, 3 (ended after a
// failed scroll, items cleared) or an evaluation error's code shown (2).
int GraphTraceKeyX(GraphView& view, GraphSolveState& state, int key);
