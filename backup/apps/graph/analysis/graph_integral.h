#pragma once
// The two integral commands of G-Solve on a y=f(x) graph: 3069, the
// integral of f(x) dx, and 3074, the volume pi * integral of f(x)^2 dx.
// The bounds are chosen by trace (EXE) or typed; the region between the
// graph and the x axis (for the volume also its mirror image) is shaded on
// the screen only, and the value is computed by the engine from command
// text. Stages: 3070 / 3075 the lower bound, 3071 / 3076 the upper bound.

#include <string>

#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/view/graph_view.h"

inline constexpr int kIntegralLower = 3070;
inline constexpr int kIntegralUpper = 3071;
inline constexpr int kVolumeLower = 3075;
inline constexpr int kVolumeUpper = 3076;
// GraphIntegralKey's answer once both bounds are taken.
inline constexpr int kIntegralBoundsReady = 10;

bool GraphIsIntegralStage(int command);
bool GraphIsVolumeStage(int command);

// Command 3069 or 3074 on the chosen item: the lower-bound stage and a
// trace on the middle column. 0 or the evaluation's code.
int GraphIntegralStart(GraphView& view, GraphSolveState& state, int command);

// Left / right move the cursor (the view scrolls only while the lower
// bound is chosen); EXE takes the bound where y is finite. 0 (stay), 2
// (Esc or an evaluation error shown: end), 3 (ended after a failed scroll)
// or kIntegralBoundsReady.
int GraphIntegralKey(GraphView& view, GraphSolveState& state, int key);

// Whether a key opens the value dialog with itself as the first character.
bool GraphIntegralStartsEntry(int key);

// A typed bound: 0 with f there, 16 when it lies outside xmin..xmax of the
// stored view window or f is not finite there, else the evaluation's code.
int GraphIntegralCheckBound(GraphView& view, const GraphSolveState& state, const BcdReal& x);

// Shades between the bounds (two items for the volume), drawing only the
// new items; the items are popped again, the shading stays on the screen.
// 0 or the code of the drawing.
int GraphShadeIntegral(GraphView& view, const GraphSolveState& state);

// The command text for the engine (display text of f, bounds in the
// user's order), evaluated: 0 with the value and the label "<name>=<v>";
// 2 when f is not one expression; else the engine's code.
int GraphIntegralValue(const GraphSolveState& state, const std::string& tokenText, BcdReal* value,
                       std::string* label);
