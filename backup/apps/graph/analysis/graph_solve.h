#pragma once
// The G-Solve procedures on a chosen graph of a GraphView: Root, Max, Min,
// y-Intercept, Intersect, y-Cal and x-Cal, the point they find, and the
// stepping with the left and right keys to the next solution of the same
// kind. The point goes to the system variables xc and yc (theta-c too for
// x-Cal on an r=f(theta) graph). Choosing the graph, the readout boxes and
// the value dialog belong to the graph window; the value a dialog would
// ask for is passed in here.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/analysis/graph_inflection.h"
#include "backup/apps/graph/analysis/graph_solve_search.h"
#include "backup/apps/graph/view/graph_view.h"

struct GraphSolveState {
  int command = 0;
  int item = 0;
  int member = 1;
  int secondItem = -1;
  int secondMember = 0;
  BcdReal target{};    // 0 for Root, the entered value for x-Cal
  std::string targetText;  // x-Cal: the value as typed, when known
  BcdReal previous{};  // the last accepted solution
  BcdReal position{};  // where the next search starts
  BcdReal x{};
  BcdReal y{};
  BcdReal t{};         // theta of an r=f(theta) point
  int column = 0;
  int row = 0;
  int bits = 0;
  GraphInflectionState inflection;
  // Integrals: the bounds as chosen and the lower bound's column.
  BcdReal lower{};
  BcdReal upper{};
  int savedColumn = -1;
};

// Runs the command's first search (rightwards from the left bound;
// Inflection 3072 through the engine's command texts). value:
// the entered y (x-Cal) or x / t / theta (y-Cal); ignored otherwise. 0 with
// the point, or the code to show (21 "Not Found", 27, 8 for an entered
// value outside the view, an evaluation error, ...).
int GraphSolveStart(GraphView& view, GraphSolveState& state, const BcdReal* value = nullptr);

// Key 602 maps the point to its pixels again (after a new pane size).
// Key 608 or 609 steps to the next solution; 21 is silent (0, the point
// stays). Returns 0 or the code that ends the mode.
int GraphSolveKey(GraphView& view, GraphSolveState& state, int key);

// Graphs a command offers: an item qualifies when its flag word has any of
// `any` and none of `none`.
struct GraphSelectionMask {
  std::uint32_t any;
  std::uint32_t none;
};
GraphSelectionMask GraphSolveMask(int command);

// The message that names a command in the window's prompt while its graph
// is chosen and beside its result: 711 "Root" for 3060, 707 "Intersect"
// for 3064 and its second stage 3065, 697 "Inverse" for 3024, the
// integral signs for 3069/3074 and their bound stages; 0 for a command
// without a label.
int GraphSolveLabelMessage(int command);
