// Trace along a y=f(x) graph.

#include "backup/apps/graph/analysis/graph_trace.h"

#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"

using namespace graphbcd;

namespace {

// Moves a trace point along a plotted graph, by pixel column for y=f(x), by pixel row for x=f(y)
// and by parameter value for the rest. GraphSolveState carries the point between calls: its item,
// and its member for a list graph, must be chosen first, then a start function places the point
// and the key functions step it. Each path sets one driving coordinate, evaluates the others from
// it, then maps the result to pixels and keeps the mapping's bits. The key functions show an
// evaluation error and end with 2, except on a refresh, while the start, keep and typed-value
// functions hand the code back.
constexpr int kKeyRefresh = 602;
constexpr int kTraceKeyEscape = 27;
constexpr int kScrollColumns = 8;

// y at the state's x, its row and bits; xc and yc written.
int Evaluate(GraphView& view, GraphSolveState& s) {
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  // On an error the row and bits keep their earlier values, so they may not match the new x.
  if (const int code = GraphTraceFunctionSettled(item, s.x, member, &s.y); code != 0) return code;
  s.bits = view.YToRow(s.y, &s.row);
  return 0;
}

// Every plotted graph a y=f(x) graph that is no list item.
bool OnlyYGraphs(GraphView& view) {
  for (int i = 0; i < view.ItemCount(); ++i) {
    const std::uint32_t f = view.Item(i).flags;
    if ((f & kItemY) == 0 || (f & (kItemPoints | kItemList)) != 0) return false;
  }
  return true;
}

}  // namespace

int GraphTraceStartX(GraphView& view, GraphSolveState& s) {
  s.column = view.Left() + (view.Right() - view.Left()) / 2;
  s.x = view.ColumnToX(s.column);
  return Evaluate(view, s);
}

int GraphTraceKeyX(GraphView& view, GraphSolveState& s, int key) {
  if (key == kTraceKeyEscape) {
    view.Owner().SetEditLine("");
    return 2;
  }
  if (key == kKeyLeft || key == kKeyRight) {
    // The point may sit between columns, for instance after a typed value. With the column at 2.0
    // and x at 1.9, the right key only moves x onto 2.0, while the left key goes one column down.
    // When both are equal, either key moves a full column.
    const BcdReal columnX = view.ColumnToX(s.column);
    int column = s.column;
    if (key == kKeyRight && LessEq(columnX, s.x)) ++column;
    if (key == kKeyLeft && LessEq(s.x, columnX)) --column;
    if (column > view.Right() || column < view.Left()) {
      column = column > view.Right() ? view.Right() : view.Left();
      // With any other kind of graph plotted the cursor just stops at the edge column.
      if (OnlyYGraphs(view)) {
        // The view moves 8 columns; the cursor 7 columns back in.
        const int shift = key == kKeyRight ? kScrollColumns : -kScrollColumns;
        ViewWindowRecord stored{};
        if (view.LoadView(stored, false) == 0) {
          // Both ends move by the same 8 dots, so the width of the window and the size of a dot
          // stay as they were.
          stored.v[kViewXMin] = Add(stored.v[kViewXMin], Mul(Int(shift), stored.v[kViewXDot]));
          stored.v[kViewXMax] = Add(stored.v[kViewXMax], Mul(Int(shift), stored.v[kViewXDot]));
          GraphSavePreviousView(stored, view.Owner().TallPane());
          view.StoreView(stored);
          // The step wanted column Right + 1; after a shift of 8 that x lies at Right - 7, so the
          // trace continues without skipping a column.
          column += key == kKeyRight ? -(kScrollColumns - 1) : (kScrollColumns - 1);
          // Returning here leaves the state's column and x unchanged although the shifted window
          // is already stored.
          if (view.Redraw(true) != 0) return 3;
        }
      }
    }
    s.column = column;
    // Must come after the scroll, because the same column number then stands for a different x.
    s.x = view.ColumnToX(column);
  } else if (key != kKeyRefresh) {
    return 0;
  }
  if (const int code = Evaluate(view, s); code != 0) {
    if (key == kKeyRefresh) return 0;
    view.Owner().ShowError(code);
    return 2;
  }
  return 0;
}

int GraphTraceStartY(GraphView& view, GraphSolveState& s) {
  s.row = view.Top() + (view.Bottom() - view.Top()) / 2;
  s.y = view.RowToY(s.row);
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  if (const int code = GraphTraceFunctionSettled(item, s.y, member, &s.x); code != 0) return code;
  s.bits = view.XToColumn(s.x, &s.column);
  return 0;
}

int GraphTraceKeyY(GraphView& view, GraphSolveState& s, int key) {
  if (key == kTraceKeyEscape) {
    view.Owner().SetEditLine("");
    return 2;
  }
  // Row numbers grow downward, so the right key raises y by lowering the row. At the top or bottom
  // row the point stays and is evaluated again.
  if (key == kKeyRight && s.row > view.Top()) --s.row;
  else if (key == kKeyLeft && s.row < view.Bottom()) ++s.row;
  else if (key != kKeyRefresh && key != kKeyLeft && key != kKeyRight) return 0;
  // The refresh keeps y (the pane's y range may have changed): its row
  // again; the other keys take y from the row.
  if (key == kKeyRefresh) {
    view.YToRow(s.y, &s.row);
  } else {
    s.y = view.RowToY(s.row);
  }
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  if (const int code = GraphTraceFunctionSettled(item, s.y, member, &s.x); code != 0) {
    if (key == kKeyRefresh) return 0;
    view.Owner().ShowError(code);
    return 2;
  }
  s.bits = view.XToColumn(s.x, &s.column);
  return 0;
}

int GraphParamIndex(const GraphView& view, const BcdReal& t) {
  // With tmin 0, a step of 0.5 and t at 1.3 the quotient is 2.6, which gives index 3. A quotient
  // that cannot be rounded gives 0, the index of tmin.
  const BcdReal q = Div(Sub(t, view.View().v[kViewTMin]), view.View().v[kViewTStep]);
  long long n = 0;
  int sign = 0;
  if (!RoundHalfUp(q, &n, &sign)) return 0;
  return static_cast<int>(n);
}

namespace {

// t limited to the parameter range (either way round).
void ClipParam(const ViewWindowRecord& r, BcdReal* t) {
  // With a negative step tmin is the upper end, so the two limits swap roles.
  const bool rising = BcdValSign(r.v[kViewTStep]) > 0;
  const BcdReal& low = rising ? r.v[kViewTMin] : r.v[kViewTMax];
  const BcdReal& high = rising ? r.v[kViewTMax] : r.v[kViewTMin];
  if (Less(*t, low)) *t = low;
  if (Less(high, *t)) *t = high;
}

// Evaluates the parameter point and maps it.
int ParamPoint(GraphView& view, GraphSolveState& s) {
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  if (const int code = GraphTracePolarParamSettled(item, s.t, member, view.AngleUnit(), &s.x, &s.y); code != 0) {
    return code;
  }
  // Either coordinate can leave the screen on its own, so the bits of both mappings are combined.
  s.bits = view.XToColumn(s.x, &s.column) | view.YToRow(s.y, &s.row);
  return 0;
}

}  // namespace

int GraphTraceStartParam(GraphView& view, GraphSolveState& s) {
  s.t = view.View().v[kViewTMin];
  return ParamPoint(view, s);
}

int GraphTraceKeyParam(GraphView& view, GraphSolveState& s, int key) {
  if (key == kTraceKeyEscape) {
    view.Owner().SetEditLine("");
    return 2;
  }
  if (key != kKeyLeft && key != kKeyRight && key != kKeyRefresh) return 0;
  const ViewWindowRecord& r = view.View();
  if (key != kKeyRefresh) {
    int k = GraphParamIndex(view, s.t);
    // The grid value as the keys set it: one snapped to 0 is on the grid,
    // or the cursor could never pass 0.
    const BcdReal onGrid = GraphSnapToZero(Add(r.v[kViewTMin], Mul(Int(k), r.v[kViewTStep])), r.v[kViewTStep]);
    const bool rising = BcdValSign(r.v[kViewTStep]) > 0;
    const bool right = key == kKeyRight;
    // A point off the grid first moves to the grid value on the key's side.
    const bool offGrid = BcdValIsZero(Sub(onGrid, s.t)) == 0;
    // With tmin 0, step 1 and t at 1.3, k is 1: the left key stops at 1, while the right key goes
    // on to 2. A negative step makes t fall as k grows, so the comparison turns round, but the
    // right key still raises k.
    const bool gridOnKeySide = offGrid && ((right == rising) ? Less(s.t, onGrid) : Less(onGrid, s.t));
    if (!gridOnKeySide) k += right ? 1 : -1;
    s.t = GraphSnapToZero(Add(r.v[kViewTMin], Mul(Int(k), r.v[kViewTStep])), r.v[kViewTStep]);
    // The range need not be a whole number of steps: from 0 to 1 by 0.3, the right key at 0.9
    // reaches 1.2 and is cut to 1. The left key then returns to 0.9, the nearest grid value.
    ClipParam(r, &s.t);
  }
  if (const int code = ParamPoint(view, s); code != 0) {
    if (key == kKeyRefresh) return 0;
    view.Owner().ShowError(code);
    return 2;
  }
  return 0;
}

int GraphTraceKeep(GraphView& view, GraphSolveState& s) {
  const GraphPlotItem& item = view.Item(s.item);
  if ((item.flags & kItemY) != 0) {
    // Evaluate sets only the row, so the column is found here from the kept x, which is not moved
    // onto a pixel.
    view.XToColumn(s.x, &s.column);
    return Evaluate(view, s);
  }
  if ((item.flags & kItemX) != 0) {
    const int member = (item.flags & kItemList) != 0 ? s.member : 0;
    view.YToRow(s.y, &s.row);
    if (const int code = GraphTraceFunctionSettled(item, s.y, member, &s.x); code != 0) return code;
    s.bits = view.XToColumn(s.x, &s.column);
    return 0;
  }
  ClipParam(view.View(), &s.t);
  return ParamPoint(view, s);
}

bool GraphIsValueEntryKey(int key) {
  if (key == 8 || key == 9 || key == 13 || key == kTraceKeyEscape || key == 61) return false;
  if (key >= 600 && key <= 616) return false;
  if (key >= 650 && key <= 661) return false;
  return true;
}

namespace {

// Both ends count as inside and may come in either order, as a parameter range can run downward.
bool InRange(const BcdReal& value, const BcdReal& a, const BcdReal& b) {
  const BcdReal& low = LessEq(a, b) ? a : b;
  const BcdReal& high = LessEq(a, b) ? b : a;
  return LessEq(low, value) && LessEq(value, high);
}

}  // namespace

int GraphTraceToValue(GraphView& view, GraphSolveState& s, const BcdReal& value) {
  if (!Finite(value)) return 8;
  ViewWindowRecord stored{};
  GraphLoadViewWindow(stored);
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  if ((item.flags & kItemY) != 0) {
    // The range is tested before the state is written, so a rejected value leaves the point where
    // it was.
    if (!InRange(value, stored.v[kViewXMin], stored.v[kViewXMax])) return 8;
    s.x = value;
    view.XToColumn(s.x, &s.column);
    return Evaluate(view, s);
  }
  if ((item.flags & kItemX) != 0) {
    // The y limits are refitted for a tall pane before the test, so the value is compared with the
    // range in that pane's form.
    if (view.Owner().TallPane()) GraphFitYRange(stored, 0, 0);
    if (!InRange(value, stored.v[kViewYMin], stored.v[kViewYMax])) return 8;
    s.y = value;
    if (const int code = GraphTraceFunctionSettled(item, s.y, member, &s.x); code != 0) return code;
    s.bits = view.XToColumn(s.x, &s.column) | view.YToRow(s.y, &s.row);
    return 0;
  }
  if (!InRange(value, stored.v[kViewTMin], stored.v[kViewTMax])) return 8;
  // The typed parameter is used as it is, even between steps; the next left or right key brings it
  // back to the grid.
  s.t = value;
  return ParamPoint(view, s);
}
