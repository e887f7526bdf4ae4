#pragma once
// Choosing the graph a command works on: the graphs the command offers
// (its selection mask) that have a point in the view, stepped with the up
// and down keys (a list-valued function element by element) and confirmed
// with EXE; Intersect takes two. With exactly the graphs needed there is
// nothing to choose.

#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/view/graph_view.h"

struct GraphCandidate {
  int item = 0;
  int member = 1;
  int column = 0;
  int row = 0;
  BcdReal x{};
  BcdReal y{};
  BcdReal t{};  // the parameter of an r=f(theta) or parametric point
};

// The first point of a graph that lies in the view, walking the columns
// (y=f(x)), the rows (x=f(y)) or the parameter steps (r=f(theta),
// parametric); 0 with it, also 0 with the last finite point
// when none lies in the view, 1 when no point was finite, or the
// evaluation's error code (negative).
int GraphFindVisiblePoint(GraphView& view, int item, int member, GraphCandidate* point);

class GraphSelection {
 public:
  // 1 no offered graph has a point (Intersect: fewer than two), 5 the
  // choice is made, 0 the user chooses; a negative value is an evaluation
  // error's code.
  int Start(GraphView& view, int command);
  // 606 / 607 step, 13 confirms (5 when the choice is complete), 27 ends
  // (2); otherwise 0.
  int Key(int key);
  const GraphCandidate& Current() const { return candidates_[static_cast<std::size_t>(current_)]; }
  // The first graph fixed for Intersect while the second is chosen; null
  // otherwise.
  const GraphCandidate* FirstChosen() const {
    return first_ >= 0 ? &candidates_[static_cast<std::size_t>(first_)] : nullptr;
  }
  // The chosen graphs into a solve state (item, member, second item).
  void Fill(GraphSolveState& state) const;
  int Count() const { return static_cast<int>(candidates_.size()); }

 private:
  std::vector<GraphCandidate> candidates_;
  int current_ = 0;
  int first_ = -1;
  int command_ = 0;
};
