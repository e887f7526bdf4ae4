// View changes made by pixel input: Zoom Box, scrolling and zoom by
// factor.

#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"

using namespace graphbcd;

namespace {

// Turns pixel input into a new view window by changing the bounds of a freshly loaded one. The
// three GraphView methods work in drawing form, where a log axis holds logarithms, and hand the
// result to ApplyNewView. That checks it, remembers the old view, stores the new one and redraws
// if asked.
constexpr int kInvalidRange = 28;

}  // namespace

// Checks, remembers, stores and redraws a new view; 1 after an error.
static int ApplyNewView(GraphView& view, const ViewWindowRecord& current, const ViewWindowRecord& next, bool redraw) {
  // The check comes first, so a refused view changes neither the previous-view memory nor the
  // stored window.
  if (GraphViewRangeError(view, next, view.Owner().TallPane()) != 0) {
    view.Owner().ShowError(kInvalidRange);
    return 1;
  }
  GraphSavePreviousView(current, view.Owner().TallPane());
  view.StoreView(next);
  if (redraw) return view.Redraw(true);
  return 0;
}

int GraphView::ZoomBox(int x0, int y0, int x1, int y1) {
  ViewWindowRecord current{};
  if (const int code = LoadView(current, false); code != 0) {
    owner_.ShowError(code);
    return 1;
  }
  view_ = current;
  // A box without width or height has no range to show and leaves the stored window as it is.
  if (x0 == x1 || y0 == y1) return 0;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  ViewWindowRecord next = current;
  const auto logX = [&](const BcdReal& v) { return (display_ & kShowXLog) != 0 ? Log10(v) : v; };
  const auto logY = [&](const BcdReal& v) { return (display_ & kShowYLog) != 0 ? Log10(v) : v; };
  next.v[kViewXMin] = logX(ColumnToX(x0));
  next.v[kViewXMax] = logX(ColumnToX(x1));
  // Rows count downwards, so the larger row gives the lower bound: a box over rows 10 to 60 takes
  // its y minimum from row 60.
  next.v[kViewYMin] = logY(RowToY(y1));
  next.v[kViewYMax] = logY(RowToY(y0));
  next.v[kViewXDot] = Div(Sub(next.v[kViewXMax], next.v[kViewXMin]), Int(width_));
  next.v[kViewYDot] = Div(Sub(next.v[kViewYMax], next.v[kViewYMin]), Int(height_));
  return ApplyNewView(*this, current, next, true);
}

int GraphView::ScrollView(int columns, int rows, bool redraw) {
  ViewWindowRecord current{};
  if (const int code = LoadView(current, false); code != 0) {
    owner_.ShowError(code);
    return 1;
  }
  view_ = current;
  ViewWindowRecord next = current;
  // On a log axis the dot is a step in decades, so a scroll multiplies the plain bounds by a
  // constant. Both bounds move equally and the dots stay valid: -7.7 to 7.7 has dot 0.1, and 10
  // columns give -6.7 to 8.7.
  const BcdReal dx = Mul(Int(columns), current.v[kViewXDot]);
  const BcdReal dy = Mul(Int(rows), current.v[kViewYDot]);
  next.v[kViewXMin] = Add(next.v[kViewXMin], dx);
  next.v[kViewXMax] = Add(next.v[kViewXMax], dx);
  next.v[kViewYMin] = Add(next.v[kViewYMin], dy);
  next.v[kViewYMax] = Add(next.v[kViewYMax], dy);
  return ApplyNewView(*this, current, next, redraw);
}

int GraphView::ZoomFactor(const BcdReal& xFactor, const BcdReal& yFactor) {
  ViewWindowRecord current{};
  if (const int code = LoadView(current, false); code != 0) {
    owner_.ShowError(code);
    return 1;
  }
  view_ = current;
  ViewWindowRecord next = current;
  const BcdReal two = Int(2);
  const BcdReal cx = Div(Add(current.v[kViewXMin], current.v[kViewXMax]), two);
  const BcdReal cy = Div(Add(current.v[kViewYMin], current.v[kViewYMax]), two);
  // The factor scales the half range about the centre, so values above 1 widen the view: 0 to 10
  // with factor 2 has centre 5 and half range 10, giving -5 to 15.
  const BcdReal hx = Mul(Div(Sub(current.v[kViewXMax], current.v[kViewXMin]), two), xFactor);
  const BcdReal hy = Mul(Div(Sub(current.v[kViewYMax], current.v[kViewYMin]), two), yFactor);
  next.v[kViewXMin] = Sub(cx, hx);
  next.v[kViewXMax] = Add(cx, hx);
  next.v[kViewYMin] = Sub(cy, hy);
  next.v[kViewYMax] = Add(cy, hy);
  next.v[kViewXDot] = Div(Sub(next.v[kViewXMax], next.v[kViewXMin]), Int(width_));
  next.v[kViewYDot] = Div(Sub(next.v[kViewYMax], next.v[kViewYMin]), Int(height_));
  return ApplyNewView(*this, current, next, true);
}
