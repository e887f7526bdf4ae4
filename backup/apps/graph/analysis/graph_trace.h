#pragma once
// Trace: on a y=f(x) graph the point starts in the middle column, the left
// and right keys move it one pixel column, and a point that leaves the
// screen scrolls the view 8 columns (the cursor goes 7 columns back in).
// x=f(y) graphs move by rows, r=f(theta) and parametric graphs by parameter
// steps. The point goes to xc and yc (tc, rc, theta-c). The cursor widget
// and the readout boxes belong to the graph window.

#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/view/graph_view.h"

// Places the point on the middle column of item (member). 0 or an
// evaluation error.
int GraphTraceStartX(GraphView& view, GraphSolveState& state);
// x=f(y): the middle row; rows move up (609) and down (608), no scroll.
int GraphTraceStartY(GraphView& view, GraphSolveState& state);
int GraphTraceKeyY(GraphView& view, GraphSolveState& state, int key);
// r=f(theta) and parametric graphs: t from tmin by the parameter step,
// kept inside the range.
int GraphTraceStartParam(GraphView& view, GraphSolveState& state);
int GraphTraceKeyParam(GraphView& view, GraphSolveState& state, int key);
// The nearest step index of t (halves away from zero).
int GraphParamIndex(const GraphView& view, const BcdReal& t);
// 608 / 609 move; 602 refreshes; 27 ends (2). 0, 2, 3 (ended after a
// failed scroll, items cleared) or an evaluation error's code shown (2).
int GraphTraceKeyX(GraphView& view, GraphSolveState& state, int key);

// The point on the state's graph (after up or down onto a graph of the same
// kind) at the x, y or parameter it has, the parameter limited to its
// range. 0 or an evaluation error.
int GraphTraceKeep(GraphView& view, GraphSolveState& state);

// Keys that type a value during trace (the value dialog opens with the
// key as its first character): every key but 8, 9, 13, 27, 61, 600..616
// and 650..661.
bool GraphIsValueEntryKey(int key);
// Moves the point to a typed value: x of a y=f(x) graph, y of an x=f(y)
// graph, t or theta of the others. 0; 8 when the value lies outside the
// stored view window's range (x, y in the pane's form, or the parameter
// range); else an evaluation error.
int GraphTraceToValue(GraphView& view, GraphSolveState& state, const BcdReal& value);
