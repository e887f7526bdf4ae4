// Simul Graph: every graph of a kind advances one column, row or parameter
// step at a time. Each point compiles its text again and writes the trace
// variables xc and yc (and tc, rc, theta-c), as the trace evaluation does.

#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/view/graph_view.h"

using namespace graphbcd;

namespace {

// Draws several graphs side by side, one step at a time, instead of finishing one before the next.
// Collect lists the graphs of a pass, with one entry per member for list items. Columns then walks
// the pixel columns or rows, and Parameter walks the parameter from its start to its end. At each
// step every graph is evaluated, its point goes into record 0 of points_, and it is joined to that
// graph's previous point. The first error code from an evaluation ends the pass and is returned.
struct Graph {
  int index;
  int member;
};

}  // namespace

// Record 0 of points_ is the point just computed, and record g + 1 is the last point of graph g.
// These records are shared with the rest of GraphView, so two passes can't be interleaved.
class GraphViewPlotter {
 public:
  // The graphs of the pass with any of the kind bits and none of the mask.
  static std::vector<Graph> Collect(GraphView& view, std::uint32_t kindBits, std::uint32_t mask) {
    std::vector<Graph> graphs;
    for (int i = 0; i < view.ItemCount(); ++i) {
      const GraphPlotItem& item = view.Item(i);
      if ((item.flags & mask) != 0 || (item.flags & kindBits) == 0) continue;
      const int members = (item.flags & kItemList) != 0 ? item.count : 1;
      // Each graph needs a record of its own beside record 0, hence the limit of
      // kGraphPointRecords - 1; graphs beyond it are dropped silently. A list item with count 3
      // takes three entries, members 1 to 3.
      for (int m = 1; m <= members && graphs.size() < kGraphPointRecords - 1; ++m) graphs.push_back({i, m});
    }
    return graphs;
  }

  // Joins or plots the point in record 0 for graph k.
  static void Step(GraphView& view, int k, int style, bool yGraph) {
    // The line style counter is a single field of the view. Loading it from the graph's record and
    // storing it afterwards lets each graph's pattern run on undisturbed by the others.
    view.styleCounter_ = view.points_[static_cast<std::size_t>(k)].styleCounter;
    const GraphPoint& now = view.points_[0];
    if ((view.display_ & kShowConnect) != 0) {
      if (yGraph) {
        view.ConnectYPoints(k, style);
      } else {
        view.ConnectXPoints(k, style);
      }
    } else if (now.bits == 0 && style != 9) {
      view.PlotPixel(now.column, now.row);
    }
    view.points_[static_cast<std::size_t>(k)] = now;
    // Must follow the copy above, which overwrites the whole record including its counter.
    view.points_[static_cast<std::size_t>(k)].styleCounter = static_cast<std::int16_t>(view.styleCounter_);
  }

  static void Record(GraphView& view, int column, int row, int bits) {
    view.points_[0].column = static_cast<std::int16_t>(column);
    view.points_[0].row = static_cast<std::int16_t>(row);
    view.points_[0].bits = static_cast<std::int16_t>(bits);
  }

  static int Columns(GraphView& view, std::uint32_t mask, bool yGraphs) {
    // Polar and parametric items are masked out here because Parameter draws them.
    const auto graphs = Collect(view, yGraphs ? kItemY : kItemX, mask | kItemPolar);
    if (graphs.empty()) return 0;
    const int phaseBefore = view.shadingPhase_;
    int first = yGraphs ? view.left_ : view.bottom_;
    int last = yGraphs ? view.right_ : view.top_;
    int step = yGraphs ? 1 : -1;
    // A strip redraws ten columns at one edge. The right strip runs from right_ - 9 up to right_,
    // the left one backwards from left_ + 9 to left_.
    if (yGraphs && (view.mode_ & kModeStrip) != 0) {
      if ((view.mode_ & kModeRightStrip) != 0) {
        first = view.right_ - 9;
      } else {
        first = view.left_ + 9;
        last = view.left_;
        step = -1;
      }
    }
    // The integral items' columns, taken once before the first column.
    std::vector<GraphIntegralRange> ranges(graphs.size());
    for (std::size_t g = 0; g < graphs.size(); ++g) {
      const GraphPlotItem& item = view.Item(graphs[g].index);
      if (yGraphs && (item.flags & kItemIntegral) != 0) ranges[g] = view.IntegralRangeState(item);
    }
    // The end test stands at the bottom of the loop, so the last column or row is drawn too and
    // the loop works for either sign of step.
    for (int at = first;; at += step) {
      // Rewinding the phase at each step makes AdvanceShading give an inequality the same phase in
      // every column or row.
      view.shadingPhase_ = phaseBefore;
      for (std::size_t g = 0; g < graphs.size(); ++g) {
        GraphPlotItem& item = view.Item(graphs[g].index);
        if (item.IsInequality()) view.AdvanceShading();
        const int k = static_cast<int>(g) + 1;
        const BcdReal argument = yGraphs ? view.ColumnToX(at) : view.RowToY(at);
        BcdReal value{};
        const int member = (item.flags & kItemList) != 0 ? graphs[g].member : 0;
        if (const int code = GraphTraceFunction(item, argument, member, &value); code != 0) return code;
        // Both start as the loop position; the mapping below replaces the one that depends on the
        // value.
        int column = at;
        int row = at;
        const int bits = yGraphs ? view.YToRow(value, &row) : view.XToColumn(value, &column);
        Record(view, column, row, bits);
        // The first step has nothing to join to, so it seeds the graph's record and restarts its
        // style counter.
        if (at == first) {
          view.points_[static_cast<std::size_t>(k)] = view.points_[0];
          view.points_[static_cast<std::size_t>(k)].styleCounter = 0;
          if (bits == 0 && item.lineStyle != 9) view.PlotPixel(column, row);
        } else {
          Step(view, k, item.lineStyle, yGraphs);
        }
        if (item.IsInequality()) {
          if (yGraphs) {
            view.ShadeColumn(column, row, bits, item);
          } else {
            view.ShadeRow(column, row, bits, item);
          }
        }
        if (ranges[g].count > 0) view.ShadeIntegralColumn(column, row, bits, ranges[g]);
      }
      if (at == last) break;
    }
    return 0;
  }

  static int Parameter(GraphView& view, std::uint32_t mask) {
    const auto graphs = Collect(view, kItemPolar, mask);
    if (graphs.empty()) return 0;
    // These refer to view_ itself, so a range widened by the caller before the pass takes effect
    // here.
    const BcdReal& tmin = view.view_.v[kViewTMin];
    const BcdReal& tmax = view.view_.v[kViewTMax];
    const BcdReal& tstep = view.view_.v[kViewTStep];
    const BcdReal steps = Div(Sub(tmax, tmin), tstep);
    // Code 28 is returned for a step count that is not finite, is negative (a step pointing away
    // from the end) or is 32766 or more.
    if (!Finite(steps) || BcdValSign(steps) < 0 || !Less(steps, Int(32766))) return 28;
    const int n = BcdValToInt(steps);
    const bool rising = BcdValSign(tstep) > 0;
    bool finalTaken = false;
    BcdReal t = tmin;
    for (int s = 0;; ++s) {
      if (s > 0) {
        if (s <= n) {
          // Computed from the start each time, so rounding errors do not add up over the steps.
          t = GraphSnapToZero(Add(tmin, Mul(Int(s), tstep)), tstep);
        } else if (!finalTaken && (rising ? Less(t, tmax) : Less(tmax, t))) {
          t = tmax;
          finalTaken = true;
        } else {
          break;
        }
      }
      for (std::size_t g = 0; g < graphs.size(); ++g) {
        GraphPlotItem& item = view.Item(graphs[g].index);
        const int k = static_cast<int>(g) + 1;
        const int member = (item.flags & kItemList) != 0 ? graphs[g].member : 0;
        BcdReal x{};
        BcdReal y{};
        if (const int code = GraphTracePolarParam(item, t, member, view.AngleUnit(), &x, &y); code != 0) return code;
        int column = 0;
        int row = 0;
        const int bits = view.XToColumn(x, &column) | view.YToRow(y, &row);
        Record(view, column, row, bits);
        GraphPoint& before = view.points_[static_cast<std::size_t>(k)];
        if (s == 0) {
          if (bits == 0) view.PlotPixel(column, row);
        } else if ((view.display_ & kShowConnect) != 0) {
          view.styleCounter_ = before.styleCounter;
          // A line is drawn only between two points in view; a point coming back into view gets a
          // single pixel. When both fall on the same pixel nothing is drawn, as it is already set.
          if (bits == 0 && before.bits == 0) {
            if (before.column != column || before.row != row) {
              view.DrawLine(before.column, before.row, column, row, item.lineStyle);
            }
          } else if (bits == 0) {
            view.PlotPixel(column, row);
          }
        } else if (bits == 0) {
          view.PlotPixel(column, row);
        }
        const std::int16_t counter = s == 0 ? 0 : static_cast<std::int16_t>(view.styleCounter_);
        // before refers to the graph's own record, so this must come after the comparisons above,
        // and the counter must be put back after the copy.
        before = view.points_[0];
        before.styleCounter = counter;
      }
    }
    return 0;
  }
};

// The mask names item flags to leave out. With 0, as PlotTableItems passes, the y and x passes
// still skip polar and parametric items.
int GraphView::PlotYTogether(std::uint32_t mask) { return GraphViewPlotter::Columns(*this, mask, true); }
int GraphView::PlotXTogether(std::uint32_t mask) { return GraphViewPlotter::Columns(*this, mask, false); }
int GraphView::PlotPolarParamTogether(std::uint32_t mask) { return GraphViewPlotter::Parameter(*this, mask); }
