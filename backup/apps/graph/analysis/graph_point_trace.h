#pragma once
// Trace on point items, point by point: the sequence items' rows of
// SqResult. Left and right step the point number within the item's count,
// up and down go to the previous or next graph the trace offers (keeping
// the point number, limited to the new item's count), Esc ends. The point
// goes to xc and yc. The cursor and the readout boxes belong to the graph
// window; the readouts of a sequence point are n and the sequence's name.

#include <string>

#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/view/graph_view.h"

// Whether the point trace takes the item: a point item whose points the
// view can give (the sequence items).
bool GraphPointTraceable(GraphView& view, int index);
// Whether Trace offers the item: every function graph and the traceable
// point items.
bool GraphTraceOffers(GraphView& view, int index);

// Starts on state.item at point state.member (limited to 1..count): the
// point, its pixel and off-screen bits, xc and yc; the item's formula in
// the edit line when the formula display is on. 0, or 21 when the item
// has no points.
int GraphPointTraceStart(GraphView& view, GraphSolveState& state);

// Keys of the point trace: 608 / 609 the previous / next point (kept
// within 1..count), 606 / 607 the previous / next offered graph (wrapping;
// 7 when that graph is not a point item, with state.item set to it), 602
// the point again, 27 ends (2, the edit line cleared). 0 otherwise.
int GraphPointTraceKey(GraphView& view, GraphSolveState& state, int key);

// The readout prefixes of the readout kinds 5..16 (sequences): "n=" and
// the name (a, b, c with subscript n, their sums, the explicit forms and
// their sums) with "="; false for other kinds.
bool GraphSequenceReadoutPrefixes(int readoutKind, std::string* first, std::string* second);
