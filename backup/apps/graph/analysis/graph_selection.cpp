// The graph selection of the analysis commands.

#include "backup/apps/graph/analysis/graph_selection.h"

#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

constexpr int kKeyUp = 606;
constexpr int kKeyDown = 607;
constexpr int kKeyExe = 13;
constexpr int kKeyEscape = 27;
// A parameter walk of 32766 steps or more is refused, as plotting does.
constexpr int kSelectionMaxSteps = 32766;
constexpr int kSelectionRangeError = 28;

}  // namespace

namespace {

// r=f(theta) and parametric graphs: t from tmin by the step while it has
// not passed tmax (no extra final point).
int FindVisibleParameterPoint(GraphView& view, int item, int member, GraphCandidate* point) {
  const GraphPlotItem& it = view.Item(item);
  const int m = (it.flags & kItemList) != 0 ? member : 0;
  const ViewWindowRecord& r = view.View();
  const BcdReal& step = r.v[kViewTStep];
  const bool rising = BcdValSign(step) > 0;
  // Tested before the division below: without a usable step there is no walk and so no point.
  if (!Finite(step) || IsZero(step)) return 1;
  const BcdReal steps = Div(Sub(r.v[kViewTMax], r.v[kViewTMin]), step);
  // Bounds the walk before it starts. A step that leads away from tmax gives a negative quotient,
  // passes here and ends the loop at k = 0 with 1.
  if (!Finite(steps) || !Less(steps, Int(kSelectionMaxSteps))) return -kSelectionRangeError;
  bool finite = false;
  for (int k = 0;; ++k) {
    if (ShellPollBreak() != 0) return -1;
    // Each t is worked out from k, not by adding to the last one, so rounding does not build up
    // along the walk.
    const BcdReal t = GraphSnapToZero(Add(r.v[kViewTMin], Mul(Int(k), step)), step);
    // From 0 to 1 by 0.4 the walk takes 0, 0.4 and 0.8 and stops at 1.2; a t equal to tmax is
    // still taken.
    if (rising ? Less(r.v[kViewTMax], t) : Less(t, r.v[kViewTMax])) break;
    GraphCandidate c;
    c.item = item;
    c.member = member;
    c.t = t;
    // Codes go back negated because a positive 1 already means that no point was finite.
    if (const int code = GraphTracePolarParam(it, t, m, view.AngleUnit(), &c.x, &c.y); code != 0) return -code;
    const int bits = view.XToColumn(c.x, &c.column) | view.YToRow(c.y, &c.row);
    // Each finite point overwrites the last, so a walk without a hit leaves the final one with the
    // caller. A point in view is stored here before the return below.
    if ((bits & (kOutXNotFinite | kOutYNotFinite)) == 0) {
      finite = true;
      *point = c;
    }
    if (bits == 0) return 0;
  }
  return finite ? 0 : 1;
}

}  // namespace

int GraphFindVisiblePoint(GraphView& view, int item, int member, GraphCandidate* point) {
  // Looking for the graph leaves xc and yc to the command's result.
  GraphQuietTraceScope quiet;
  const GraphPlotItem& it = view.Item(item);
  const bool xFunction = (it.flags & kItemX) != 0;
  if ((it.flags & kItemPolar) != 0 && (it.flags & kItemPoints) == 0) {
    return FindVisibleParameterPoint(view, item, member, point);
  }
  if ((it.flags & (kItemY | kItemX)) == 0) return 1;
  // The evaluation gets element 0 for a graph that is no list, while the candidate keeps the
  // caller's member.
  const int m = (it.flags & kItemList) != 0 ? member : 0;
  bool finite = false;
  const int first = xFunction ? view.Top() : view.Left();
  const int last = xFunction ? view.Bottom() : view.Right();
  for (int p = first; p <= last; ++p) {
    if (ShellPollBreak() != 0) return -1;
    const BcdReal argument = xFunction ? view.RowToY(p) : view.ColumnToX(p);
    BcdReal value{};
    if (const int code = GraphTraceFunction(it, argument, m, &value); code != 0) return -code;
    GraphCandidate c;
    c.item = item;
    c.member = member;
    c.x = xFunction ? value : argument;
    c.y = xFunction ? argument : value;
    const int bits = view.XToColumn(c.x, &c.column) | view.YToRow(c.y, &c.row);
    if ((bits & (kOutXNotFinite | kOutYNotFinite)) == 0) {
      finite = true;
      *point = c;
    }
    if (bits == 0) return 0;
  }
  return finite ? 0 : 1;
}

int GraphSelection::Start(GraphView& view, int command) {
  command_ = command;
  candidates_.clear();
  current_ = 0;
  first_ = -1;
  const GraphSelectionMask mask = GraphSolveMask(command);
  for (int i = 0; i < view.ItemCount(); ++i) {
    const GraphPlotItem& item = view.Item(i);
    if ((item.flags & mask.any) == 0 || (item.flags & mask.none) != 0) continue;
    const int members = (item.flags & kItemList) != 0 ? item.count : 1;
    for (int m = 1; m <= members; ++m) {
      GraphCandidate c;
      const int found = GraphFindVisiblePoint(view, i, m, &c);
      // One graph's error, or a break, ends the whole start.
      if (found < 0) return found;
      if (found == 0) candidates_.push_back(c);
    }
  }
  const std::size_t needed = command == kSolveIntersect ? 2 : 1;
  if (candidates_.size() < needed) return 1;
  // Nothing to choose: Intersect gets first_ = 0 and current_ = 1, other commands current_ = 0, so
  // Fill can follow without a key.
  if (candidates_.size() == needed) {
    if (needed == 2) first_ = 0;
    current_ = static_cast<int>(needed) - 1;
    return 5;
  }
  return 0;
}

// Needs a Start that returned 0 or 5: with no candidates, % n would divide by zero.
int GraphSelection::Key(int key) {
  const int n = Count();
  switch (key) {
    case kKeyUp:
      current_ = (current_ + n - 1) % n;
      return 0;
    case kKeyDown:
      current_ = (current_ + 1) % n;
      return 0;
    case kKeyEscape:
      return 2;
    case kKeyExe:
      // The first EXE of Intersect fixes one graph and moves on, so a second EXE straight away
      // pairs it with the next candidate.
      if (command_ == kSolveIntersect && first_ < 0) {
        first_ = current_;
        current_ = (current_ + 1) % n;
        return 0;
      }
      if (command_ == kSolveIntersect && current_ == first_) {
        current_ = (current_ + 1) % n;  // the same graph again: move on
        return 0;
      }
      return 5;
    default:
      return 0;
  }
}

// For Intersect the graph fixed first becomes the item and the current one the second. Otherwise
// secondItem and secondMember stay as the caller left them.
void GraphSelection::Fill(GraphSolveState& state) const {
  if (command_ == kSolveIntersect && first_ >= 0) {
    const GraphCandidate& a = candidates_[static_cast<std::size_t>(first_)];
    state.item = a.item;
    state.member = a.member;
    state.secondItem = Current().item;
    state.secondMember = Current().member;
    return;
  }
  state.item = Current().item;
  state.member = Current().member;
}
