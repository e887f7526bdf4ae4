// Point items: the rows of the number table drawn as marks (joined to the
// function's own curve for G-Connect), and the drawing entry point of the
// table graphs.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

// Draws the number table as graphs. DrawTableGraphs turns the selected functions of the current
// kind into items and calls Redraw. The point passes then read each row back from the system
// matrix and draw a mark, after the function's own curve for source kind 20. In extents mode the
// same row loop draws nothing and only feeds ExtendExtents. An item's table columns follow from
// its position among the table items, so the order of items_ must match the order of the table's
// columns.
constexpr char kTable[] = "\xE4\x2F";
constexpr int kWideMargin = 100;

// A failed read gives an undefined value instead of an error, so one bad cell does not end the
// loop over the rows.
BcdReal Element(int row, int column) {
  BcdReal v{};
  if (GraphReadMatrixReal("system", kTable, row, column, &v) != 0) BcdMakeUndefined(v);
  return v;
}

}  // namespace

// Accepts a point up to kWideMargin columns beyond either side and returns 0 for it, so a line can
// run towards a point off the view. With left_ 1 and right_ 127, an offset of 150 gives column
// 151, which is accepted. An offset of 230 gives 231, past 227, so the bits of XToColumn come back
// unchanged.
int GraphView::XToColumnWide(const BcdReal& x, int* column) const {
  const int bits = XToColumn(x, column);
  if ((bits & (kOutLeft | kOutRight)) == 0) return bits;
  BcdReal xv = (display_ & kShowXLog) != 0 ? Log10(x) : x;
  const BcdReal q = Div(Sub(xv, view_.v[kViewXMin]), view_.v[kViewXDot]);
  long long r = 0;
  int sign = 0;
  if (!PixelOffset(q, &r, &sign)) return bits;
  const long long c = left_ + r;
  // The margin is tested on the long long, before the cast to int can cut anything off.
  if (c > right_ + kWideMargin || c < left_ - kWideMargin) return bits;
  *column = static_cast<int>(c);
  return 0;
}

int GraphView::YToRowWide(const BcdReal& y, int* row) const {
  const int bits = YToRow(y, row);
  if ((bits & (kOutAbove | kOutBelow)) == 0) return bits;
  BcdReal yv = (display_ & kShowYLog) != 0 ? Log10(y) : y;
  const BcdReal q = Div(Sub(yv, view_.v[kViewYMin]), view_.v[kViewYDot]);
  long long r = 0;
  int sign = 0;
  if (!PixelOffset(q, &r, &sign)) return bits;
  // Rows count downwards, so the offset is subtracted: with bottom_ 63 an offset of 70 gives row
  // -7, still within the margin if top_ is 1.
  const long long rr = bottom_ - r;
  if (rr < top_ - kWideMargin || rr > bottom_ + kWideMargin) return bits;
  *row = static_cast<int>(rr);
  return 0;
}

// Only widens: a stored limit replaces the window's when it is finite and lies outside it. A
// window of 0 to 6 with stored limits 2 and 10 becomes 0 to 10. It changes view_ itself, so a
// caller must save and restore the record.
void GraphView::WidenParameterToTable() {
  BcdReal start{}, end{};
  if (GraphReadSystemReal(0xE42C, &start) == 0 && Finite(start) && Less(start, view_.v[kViewTMin])) {
    view_.v[kViewTMin] = start;
  }
  if (GraphReadSystemReal(0xE42D, &end) == 0 && Finite(end) && Less(view_.v[kViewTMax], end)) {
    view_.v[kViewTMax] = end;
  }
}

// The first item's source kind decides for the whole list whether the curves are drawn together
// first. A nonzero result skips the marks, but view_ is restored before that is tested.
int GraphView::PlotTableItems() {
  int result = 0;
  if (!items_.empty() && items_.front()->sourceKind == 20 && (mode_ & kModeExtents) == 0) {
    // Everything once more, side by side, over the table's whole range; the
    // widening lasts for these three passes only.
    const ViewWindowRecord saved = view_;
    WidenParameterToTable();
    result = PlotYTogether(0);
    if (result == 0) result = PlotPolarParamTogether(0);
    if (result == 0) result = PlotXTogether(0);
    view_ = saved;
  }
  for (int i = 0; i < ItemCount() && result == 0; ++i) {
    if ((Item(i).flags & kItemPoints) != 0) result = PlotPointItem(i);
  }
  return result;
}

int GraphView::PlotPointItem(int index) {
  GraphPlotItem& item = Item(index);
  if (item.sourceKind == 22) return PlotSequenceItem(index);
  if (item.stat != nullptr) return PlotStatItem(index);
  if (item.sourceKind != 20 && item.sourceKind != 21) return 0;
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  // The curve goes down before the marks. The extents pass leaves it out, so only table points
  // count towards the extents.
  if (item.sourceKind == 20 && !extentsPass) {
    int code = 0;
    if ((item.flags & kItemY) != 0) {
      code = PlotY(index, 1);
    } else if ((item.flags & kItemX) != 0) {
      code = PlotX(index, 1);
    } else {
      // The parameter range widened to the table's range for the curve.
      const ViewWindowRecord saved = view_;
      WidenParameterToTable();
      code = PlotPolarParam(index, 1);
      view_ = saved;
    }
    if (code != 0) return code;
  }
  // The item's place among the table graphs gives its columns.
  int k = 0;
  for (int i = 0; i < index; ++i) {
    const int s = Item(i).sourceKind;
    if (s == 20 || s == 21) ++k;
  }
  // Column 1 holds the argument and each graph's columns follow in item order, with a wider stride
  // when derivatives are tabulated. For k = 1 a y or x graph reads column 3, or 4 with
  // derivatives; a parametric one reads 4 and 5, or 7 and 8; a polar one reads 3, or 5.
  const bool derivatives = (item.extraFlags & 0x04) != 0;
  for (int a = 1; a <= item.count; ++a) {
    if (a > 1 && ShellPollBreak() != 0) return 1;
    const BcdReal first = Element(a, 1);
    BcdReal x{}, y{};
    if ((item.flags & kItemY) != 0) {
      x = first;
      y = Element(a, derivatives ? 2 * k + 2 : k + 2);
    } else if ((item.flags & kItemX) != 0) {
      y = first;
      x = Element(a, derivatives ? 2 * k + 2 : k + 2);
    } else if (item.IsParametric()) {
      x = Element(a, derivatives ? 5 * k + 2 : 2 * k + 2);
      y = Element(a, derivatives ? 5 * k + 3 : 2 * k + 3);
    } else {
      const BcdReal r = Element(a, derivatives ? 3 * k + 2 : k + 2);
      BcdReal c{};
      BcdReal s{};
      // For polar graphs column 1 is the angle, taken in the current angle unit.
      graphbcd::CosSin(first, angleUnit_, &c, &s);
      x = Mul(r, c);
      y = Mul(r, s);
    }
    int column = 0, row = 0;
    const int bits = XToColumn(x, &column) | YToRow(y, &row);
    if (extentsPass) {
      if (Finite(x) && Finite(y) && GraphCheckRange(x) == 0 && GraphCheckRange(y) == 0) ExtendExtents(x, y, bits);
      continue;
    }
    const int wide = XToColumnWide(x, &column) | YToRowWide(y, &row);
    if (wide == 0) DrawMark(column, row, item.mark);
    points_[1].column = static_cast<std::int16_t>(column);
    points_[1].row = static_cast<std::int16_t>(row);
    points_[1].bits = static_cast<std::int16_t>(wide);
  }
  return 0;
}

int GraphView::DrawTableGraphs(bool joined) {
  ClearItems();
  if (GraphItemExists("system", kTable) == 0) {
    owner_.ShowError(16);
    return 1;
  }
  const int type = SysGetSetupFlag(31);
  // type also indexes kFlags below, so values outside 0 to 3 must stop here.
  if (type < 0 || type > 3) {
    owner_.ShowError(49);
    return 1;
  }
  const int wanted = kPlotY + type;
  static const std::uint32_t kFlags[4] = {0x908, 0xc09, 0xc0a, 0xa08};
  const int sheet = GraphGetActiveSheet();
  for (int i = 1; i <= 20; ++i) {
    // Each sheet holds 20 function numbers: entry 5 of sheet 2 is number 45.
    const int n = i + 20 * sheet;
    const char* body1 = nullptr;
    const char* body2 = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(n, &body1, &body2, &attr) == 0 || attr.selected != 1 || attr.kind != wanted) continue;
    if (wanted == kPlotParam) {
      if (body1 == nullptr || body2 == nullptr) continue;
      PushItem(GraphPlotItem::TableParamItem(joined, kFlags[type], body1, body2, n, attr.lineStyle));
    } else {
      PushItem(GraphPlotItem::TableItem(joined, kFlags[type], body1 != nullptr ? body1 : "", n, attr.lineStyle));
    }
  }
  if (items_.empty()) {
    owner_.ShowError(49);
    return 1;
  }
  const int result = Redraw(true);
  GraphSaveHomeView(view_, false, owner_.TallPane());
  return result;
}
