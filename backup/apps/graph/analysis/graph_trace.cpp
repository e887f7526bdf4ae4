// Trace along a y=f(x) graph.

#include "backup/apps/graph/analysis/graph_trace.h"

#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"

using namespace graphbcd;

namespace {

constexpr int kKeyRefresh = 602;
constexpr int kKeyEscape = 27;
constexpr int kScrollColumns = 8;

// y at the state's x, its row and bits; xc and yc written.
int Evaluate(GraphView& view, GraphSolveState& s) {
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  if (const int code = GraphTraceFunction(item, s.x, member, &s.y); code != 0) return code;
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
  if (key == kKeyEscape) {
    view.Owner().SetEditLine("");
    return 2;
  }
  if (key == kKeyLeft || key == kKeyRight) {
    const BcdReal columnX = view.ColumnToX(s.column);
    int column = s.column;
    if (key == kKeyRight && LessEq(columnX, s.x)) ++column;
    if (key == kKeyLeft && LessEq(s.x, columnX)) --column;
    if (column > view.Right() || column < view.Left()) {
      column = column > view.Right() ? view.Right() : view.Left();
      if (OnlyYGraphs(view)) {
        // The view moves 8 columns; the cursor 7 columns back in.
        const int shift = key == kKeyRight ? kScrollColumns : -kScrollColumns;
        ViewWindowRecord stored{};
        if (view.LoadView(stored, false) == 0) {
          stored.v[kViewXMin] = Add(stored.v[kViewXMin], Mul(Int(shift), stored.v[kViewXDot]));
          stored.v[kViewXMax] = Add(stored.v[kViewXMax], Mul(Int(shift), stored.v[kViewXDot]));
          GraphSavePreviousView(stored);
          view.StoreView(stored);
          column += key == kKeyRight ? -(kScrollColumns - 1) : (kScrollColumns - 1);
          if (view.Redraw(true) != 0) return 3;
        }
      }
    }
    s.column = column;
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
