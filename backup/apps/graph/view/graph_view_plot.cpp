// Function plotting: preparing the items, y=f(x) column by column, x=f(y)
// row by row, r=f(theta) and parametric graphs over the parameter range,
// Simul Graph, inequality shading and the extents pass of the automatic
// view.

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

using namespace graphbcd;

namespace {

// Limit for graphs in one drawing, with each member of a list counted as a graph.
constexpr int kMaxGraphs = 255;
constexpr char kPlotTheta[] = "\xED\x6E";

// A compiled function text, freed with its owner.
class Compiled {
 public:
  Compiled() = default;
  ~Compiled() { AppHeapRelease(block_); }
  // The block has a single owner; a copy would release it a second time.
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  int Compile(const std::string& text) {
    AppHeapRelease(block_);
    // Cleared before compiling again, so the released block cannot be reached through Get.
    block_ = nullptr;
    CasErrorCode code = 0;
    block_ = AppCompileFunctionText(text.c_str(), AppHeapAllocate, &code);
    // A missing block without a code is reported as 2, so callers can take 0 to mean that a block
    // exists.
    if (block_ == nullptr) return code != 0 ? code : 2;
    return 0;
  }
  const std::uint8_t* Get() const { return block_; }

 private:
  std::uint8_t* block_ = nullptr;
};

int EvalAt(const std::uint8_t* compiled, const char* variable, const BcdReal& argument, int member, BcdReal* out) {
  return GraphEvalCompiled(compiled, variable, argument, member, out);
}

}  // namespace

// The list member of a list-valued function is passed to the engine as the
// element number; a plain function is evaluated whole (member 0 or 1).
static int MemberIndex(const GraphPlotItem& item, int member) {
  // PlotItemMembers counts from 1 even for a plain function, whose number is turned into 0 here.
  return (item.flags & kItemList) != 0 ? member : 0;
}

// Widens the gathered range by one point. Only the not-finite bits matter: they exclude one
// coordinate, while a point beyond an edge of the view still counts. Values that fail the range
// check are left out.
void GraphView::ExtendExtents(const BcdReal& x, const BcdReal& y, int bits) {
  if ((bits & kOutXNotFinite) == 0 && Finite(x) && GraphCheckRange(x) == 0) {
    // Error value 3 marks a range that is still empty, so the first accepted value becomes both
    // ends. The values 2, -1 and 5 give 2..2, then -1..2, then -1..5.
    if (IsErrorValue(extents_.xLow, 3)) {
      extents_.xLow = x;
      extents_.xHigh = x;
    } else {
      if (Less(x, extents_.xLow)) extents_.xLow = x;
      if (Less(extents_.xHigh, x)) extents_.xHigh = x;
    }
  }
  if ((bits & kOutYNotFinite) == 0 && Finite(y) && GraphCheckRange(y) == 0) {
    if (IsErrorValue(extents_.yLow, 3)) {
      extents_.yLow = y;
      extents_.yHigh = y;
    } else {
      if (Less(y, extents_.yLow)) extents_.yLow = y;
      if (Less(extents_.yHigh, y)) extents_.yHigh = y;
    }
  }
}

// Finds out which items are list-valued and how many graphs there are, before anything is drawn.
// Returns 0 or an error code; the total is written on success only.
int GraphView::PrepareItems(int* total) {
  int running = 0;
  for (auto& owned : items_) {
    GraphPlotItem& item = *owned;
    if (++running > kMaxGraphs) return 2;
    // Point items and items without a kind are counted but have no formula to compile.
    if ((item.flags & kItemPoints) != 0 || (item.flags & kItemKindBits) == 0) continue;
    const char* variable = GraphItemVariable(item);
    // Compiled only to measure the list length and freed at the end of this pass; the plotting
    // methods compile the text again.
    Compiled first;
    if (const int code = first.Compile(item.text); code != 0) return code;
    int n = 0;
    // A failed length query is not an error here: the item is treated as a plain function.
    if (CasResultListLength(first.Get(), variable, &n) != 0) n = 0;
    if (item.IsParametric()) {
      Compiled second;
      if (const int code = second.Compile(item.secondText); code != 0) return code;
      int m = 0;
      if (CasResultListLength(second.Get(), variable, &m) != 0) m = 0;
      // Members of the two coordinate lists are paired by number, so lists of 3 and 2 elements
      // cannot be plotted together.
      if (m != n) return 9;
    }
    if (n > 0) {
      item.count = n;
      item.flags |= kItemList;
      // The item itself was counted above, so a list of 5 adds 4.
      running += n - 1;
      if (running > kMaxGraphs) return 2;
    }
  }
  if (total != nullptr) *total = running;
  return 0;
}

void GraphView::ShowItemText(int index) {
  const GraphPlotItem& item = Item(index);
  const int kind = item.Kind();
  // Statistics items show their graph's label.
  if (kind == 12 || kind == 13) {
    owner_.SetEditLine(item.display);
    return;
  }
  std::string line;
  switch (kind) {
    case 1: case 5: line = "y"; break;
    case 2: case 6: line = "x"; break;
    case 3: case 7: line = "f"; break;
    case 4: case 8: line = "r"; break;
    default: break;
  }
  // Only kinds 1 to 4 carry their number in the name; kinds 5 to 8 show the bare letter.
  if (kind >= 1 && kind <= 4) line += std::to_string(item.number);
  // Sequence items are named by their formula: a(n+1), a(n+2) or a(n)E.
  if (kind >= 9 && kind <= 11) {
    line = SeqDisplayName(kind == 9 ? kSeqNext0 : kind == 10 ? kSeqTwoTerm0 : kSeqExplicit, item.number, 0);
  }
  // Bit 0x80 marks an inequality, while 0x10 and 0x20 choose among its four signs; any other
  // combination is shown as an equation.
  switch (item.flags & 0xb0) {
    case 0x80: line += "<"; break;
    case 0x90: line += ">"; break;
    case 0xa0: line += "\xEE\x12"; break;
    case 0xb0: line += "\xEE\x13"; break;
    default: line += "="; break;
  }
  std::vector<char> text(kTokLineBytes + 1, '\0');
  // A formula that cannot be converted is left out, and the line then ends after the relation
  // sign.
  if (TokTokensToText(item.text.c_str(), text.data(), nullptr) == 0) line += text.data();
  if (item.IsParametric() && TokTokensToText(item.secondText.c_str(), text.data(), nullptr) == 0) {
    line += ",";
    line += text.data();
  }
  owner_.SetEditLine(line);
}

int GraphView::PlotItems() {
  SysBusyClockStart();
  // Must come first, since the list flags and member counts set there drive the loops below. An
  // error returns before display_ is changed.
  if (const int code = PrepareItems(nullptr); code != 0) return code;
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  const std::uint16_t savedDisplay = display_;
  if (extentsPass) {
    // Error value 3 in all four bounds is what ExtendExtents recognises as empty.
    extents_.xLow = extents_.xHigh = extents_.yLow = extents_.yHigh = ErrorValue(3);
    // The extents are collected by the item-by-item methods, so Simul Graph is switched off for
    // this pass, as is the formula line. The saved flags come back at the end, after an error too.
    display_ &= static_cast<std::uint16_t>(~(kShowFunction | kShowSimul));
  }
  int result = 0;
  if ((display_ & kShowSimul) != 0) {
    // Each group starts only if the one before it returned 0, so the first error or break ends the
    // drawing.
    result = PlotYTogether(kItemPoints);
    if (result == 0) result = PlotTableItems();
    if (result == 0) result = PlotPolarParamTogether(kItemPoints);
    if (result == 0) result = PlotXTogether(kItemPoints);
  } else {
    for (int i = 0; i < ItemCount() && result == 0; ++i) {
      GraphPlotItem& item = Item(i);
      if ((display_ & kShowFunction) != 0 && (mode_ & kModeNoEcho) == 0) ShowItemText(i);
      if ((item.flags & kItemPoints) != 0) {
        result = PlotPointItem(i);
        continue;
      }
      result = PlotItemMembers(i);
      if (result == 0 && extentsPass) {
        const bool xLog = (display_ & kShowXLog) != 0;
        const bool yLog = (display_ & kShowYLog) != 0;
        // The log view holds exponents, but the extents are kept as real values: a bound of -1
        // enters as 0.1.
        BcdReal x0 = xLog ? Pow10(view_.v[kViewXMin]) : view_.v[kViewXMin];
        BcdReal x1 = xLog ? Pow10(view_.v[kViewXMax]) : view_.v[kViewXMax];
        BcdReal y0 = yLog ? Pow10(view_.v[kViewYMin]) : view_.v[kViewYMin];
        BcdReal y1 = yLog ? Pow10(view_.v[kViewYMax]) : view_.v[kViewYMax];
        if ((item.flags & kItemY) != 0) {
          // For y=f(x) the whole x range of the view belongs to the result even where the function
          // is undefined. The not-finite bit passed here keeps the view's y bounds out.
          ExtendExtents(x0, y0, kOutYNotFinite);
          ExtendExtents(x1, y1, kOutYNotFinite);
        } else if ((item.flags & kItemX) != 0) {
          ExtendExtents(x0, y0, kOutXNotFinite);
          ExtendExtents(x1, y1, kOutXNotFinite);
        }
      }
    }
  }
  display_ = savedDisplay;
  return result;
}

// Runs the drawing as a silent measuring pass whose result stays in extents_. The mode is
// restored, but view_ keeps the window loaded here.
int GraphView::GatherExtents() {
  const std::uint16_t saved = mode_;
  mode_ |= kModeExtents | kModeNoEcho;
  ViewWindowRecord drawing{};
  int result = LoadView(drawing, true);
  if (result == 0) {
    view_ = drawing;
    result = PlotItems();
  }
  mode_ = saved;
  return result;
}

// Relies on PrepareItems having set the count; list members are numbered from 1.
int GraphView::PlotItemMembers(int index) {
  const GraphPlotItem& item = Item(index);
  const int members = (item.flags & kItemList) != 0 ? item.count : 1;
  int result = 0;
  for (int m = 1; m <= members && result == 0; ++m) result = PlotMember(index, m);
  return result;
}

void GraphView::LeadPlotPoint(int column, int row, int bits) {
  if ((display_ & kShowLeadCursor) != 0 && bits == 0) ShowLeadingCursor(column, row);
}

// The flags are tested in this order, and an item with none of them is passed over without an
// error.
int GraphView::PlotMember(int index, int member) {
  const GraphPlotItem& item = Item(index);
  if ((item.flags & kItemY) != 0) return PlotY(index, member);
  if ((item.flags & kItemX) != 0) return PlotX(index, member);
  if ((item.flags & kItemPolar) != 0) return PlotPolarParam(index, member);
  return 0;
}

void GraphView::AdvanceShading() {
  // Phase 1 belongs to the first inequality, which lights its region. Every later one has phase 2
  // and clears what fails it, so only the common region remains: y>1 lights all above 1, then y<3
  // clears all above 3.
  if (shadingPhase_ < 2) ++shadingPhase_;
}

// Joins the new point in points_[0] to the one held at index k. When one of them is above or below
// the view, the line is taken to that edge; when both are outside, nothing is drawn.
void GraphView::ConnectYPoints(int k, int style) {
  const GraphPoint& now = points_[0];
  const GraphPoint& before = points_[static_cast<std::size_t>(k)];
  if (now.bits == 0) {
    if (before.bits == 0) {
      DrawLine(before.column, before.row, now.column, now.row, style);
    } else if ((before.bits & kOutAbove) != 0) {
      // A curve coming into view is drawn in the new point's column, straight from the edge.
      DrawLineFrom(now.column, top_, now.column, now.row, style);
    } else if ((before.bits & kOutBelow) != 0) {
      DrawLineFrom(now.column, bottom_, now.column, now.row, style);
    } else if ((before.bits & kOutYNotFinite) != 0) {
      // After an undefined value there is no direction to come from, so the point stands alone.
      PlotPixel(now.column, now.row);
    }
    return;
  }
  if (before.bits != 0) return;
  if ((now.bits & kOutAbove) != 0 && (now.bits & (kOutLeft | kOutRight | kOutXNotFinite)) == 0) {
    // A curve leaving the view rises in the previous point's column. That point is already
    // plotted, so DrawLine may omit it.
    DrawLine(before.column, before.row, before.column, top_, style);
  } else if ((now.bits & kOutBelow) != 0 && (now.bits & (kOutLeft | kOutRight | kOutXNotFinite)) == 0) {
    DrawLine(before.column, before.row, before.column, bottom_, style);
  }
}

// The same rules as ConnectYPoints with the axes exchanged: the edges are left and right, and
// lines to them run along a row.
void GraphView::ConnectXPoints(int k, int style) {
  const GraphPoint& now = points_[0];
  const GraphPoint& before = points_[static_cast<std::size_t>(k)];
  if (now.bits == 0) {
    if (before.bits == 0) {
      DrawLine(before.column, before.row, now.column, now.row, style);
    } else if ((before.bits & kOutRight) != 0) {
      DrawLineFrom(right_, now.row, now.column, now.row, style);
    } else if ((before.bits & kOutLeft) != 0) {
      DrawLineFrom(left_, now.row, now.column, now.row, style);
    } else if ((before.bits & kOutXNotFinite) != 0) {
      PlotPixel(now.column, now.row);
    }
    return;
  }
  if (before.bits != 0) return;
  if ((now.bits & kOutRight) != 0 && (now.bits & (kOutAbove | kOutBelow | kOutYNotFinite)) == 0) {
    DrawLine(before.column, before.row, right_, before.row, style);
  } else if ((now.bits & kOutLeft) != 0 && (now.bits & (kOutAbove | kOutBelow | kOutYNotFinite)) == 0) {
    DrawLine(before.column, before.row, left_, before.row, style);
  }
}

void GraphView::ShadeColumn(int column, int row, int bits, GraphPlotItem& item) {
  const std::uint8_t savedPen = pen_;
  const int savedSelector = pictureSelector_;
  // Shading goes to the overlay, so that clearing in later phases cannot erase the curves in the
  // main picture.
  pictureSelector_ = 1;
  const bool greater = (item.flags & kItemGreater) != 0;
  const bool inside = bits == 0;
  int from = -1;
  int to = -1;
  if (shadingPhase_ == 1) {
    pen_ = 1;
    if (greater) {
      // For a greater-than relation the part above the curve is lit. A curve below the view leaves
      // the full column lit, and one above it, or undefined, lights nothing.
      if (inside) { from = top_; to = row; }
      else if ((bits & kOutBelow) != 0) { from = top_; to = bottom_; }
    } else {
      if (inside) { from = row; to = bottom_; }
      else if ((bits & kOutAbove) != 0) { from = top_; to = bottom_; }
    }
  } else {
    // Later inequalities clear the side opposite to the one they would light, so the directions
    // are reversed here.
    pen_ = 0;
    if (!greater) {
      if (inside) { from = top_; to = row; }
      else if ((bits & (kOutBelow | kOutYNotFinite)) != 0) { from = top_; to = bottom_; }
    } else {
      if (inside) { from = row; to = bottom_; }
      else if ((bits & (kOutAbove | kOutYNotFinite)) != 0) { from = top_; to = bottom_; }
    }
  }
  // A start of -1 means there is nothing to change in this column.
  if (from >= 0) DrawLineFrom(column, from, column, to, 0);
  // The curve is still being drawn, so its pen and picture must be back before the next segment.
  pen_ = savedPen;
  pictureSelector_ = savedSelector;
}

// Counterpart of ShadeColumn for x=f(y): less-than lights the part left of the curve, greater-than
// the part right of it, and phase 2 clears the opposite part. It works on the overlay for the same
// reason.
void GraphView::ShadeRow(int column, int row, int bits, GraphPlotItem& item) {
  const std::uint8_t savedPen = pen_;
  const int savedSelector = pictureSelector_;
  pictureSelector_ = 1;
  const bool greater = (item.flags & kItemGreater) != 0;
  const bool inside = bits == 0;
  int from = -1;
  int to = -1;
  if (shadingPhase_ == 1) {
    pen_ = 1;
    if (!greater) {
      if (inside) { from = left_; to = column; }
      else if ((bits & kOutRight) != 0) { from = left_; to = right_; }
    } else {
      if (inside) { from = column; to = right_; }
      else if ((bits & kOutLeft) != 0) { from = left_; to = right_; }
    }
  } else {
    pen_ = 0;
    if (greater) {
      if (inside) { from = left_; to = column; }
      else if ((bits & (kOutRight | kOutXNotFinite)) != 0) { from = left_; to = right_; }
    } else {
      if (inside) { from = column; to = right_; }
      else if ((bits & (kOutLeft | kOutXNotFinite)) != 0) { from = left_; to = right_; }
    }
  }
  if (from >= 0) DrawLineFrom(from, row, to, row, 0);
  pen_ = savedPen;
  pictureSelector_ = savedSelector;
}

// Turns the bounds into at most two spans of columns, inclusive at both ends. A bound that has no
// position on the axis gives no span, so nothing is shaded.
GraphIntegralRange GraphView::IntegralRangeState(const GraphPlotItem& item) const {
  GraphIntegralRange r;
  const BcdReal& small = item.lowerBound;
  const BcdReal& large = item.upperBound;
  int smallColumn = 0;
  int largeColumn = 0;
  const int smallBits = XToColumn(small, &smallColumn) & (kOutLeft | kOutRight | kOutXNotFinite);
  const int largeBits = XToColumn(large, &largeColumn) & (kOutLeft | kOutRight | kOutXNotFinite);
  if (((smallBits | largeBits) & kOutXNotFinite) != 0) return r;
  // Columns of a bound: the edge beyond it when it lies outside the view.
  const int smallAt = smallBits == kOutLeft ? left_ : smallBits == kOutRight ? right_ : smallColumn;
  const int largeAt = largeBits == kOutLeft ? left_ : largeBits == kOutRight ? right_ : largeColumn;
  // For an integral item the two relation flags do not describe an inequality but choose one of
  // four ranges.
  switch (item.flags & (kItemGreater | kItemOrEqual)) {
    case 0:  // up to the smaller bound
      // A bound left of the view leaves no visible part, while one beyond the right edge makes the
      // span cover the full width.
      if (smallBits != kOutLeft) r.spans[r.count++] = {left_, smallAt};
      break;
    case kItemGreater:  // from the smaller bound on
      if (smallBits != kOutRight) r.spans[r.count++] = {smallAt, right_};
      break;
    case kItemOrEqual:  // between the bounds
      // Drawn only if the interval reaches into the view; a bound outside is replaced by the edge.
      if (!(largeBits == kOutLeft || smallBits == kOutRight)) r.spans[r.count++] = {smallAt, largeAt};
      break;
    default: {  // both tails
      const bool outside = (largeBits == kOutLeft) || (smallBits == kOutRight);
      // No column strictly between the bounds: the tails meet.
      bool noneBetween = !Less(small, large);
      // A narrow interval may fall between two pixels. With column values at multiples of 0.1, the
      // bounds 1.02 and 1.08 contain none of them, so the tails join into one span over the full
      // width.
      if (!noneBetween && Less(Sub(large, small), Mul(Int(2), view_.v[kViewXDot]))) {
        noneBetween = true;
        for (int c = left_; c <= right_ && noneBetween; ++c) {
          const BcdReal x = ColumnToX(c);
          if (Less(small, x) && Less(x, large)) noneBetween = false;
        }
      }
      if (outside || noneBetween) {
        r.spans[r.count++] = {left_, right_};
      } else {
        // A tail that lies wholly outside the view is dropped, so the other may be the only span.
        if (smallBits != kOutLeft) r.spans[r.count++] = {left_, smallAt};
        if (largeBits != kOutRight) r.spans[r.count++] = {largeAt, right_};
      }
      break;
    }
  }
  return r;
}

// Lights the overlay between the curve and the x axis in one column, if the column is in a span
// and the function is defined there.
void GraphView::ShadeIntegralColumn(int column, int row, int bits, const GraphIntegralRange& range) {
  bool inside = false;
  for (int i = 0; i < range.count; ++i) {
    if (column >= range.spans[i].from && column <= range.spans[i].to) inside = true;
  }
  if (!inside || (bits & kOutYNotFinite) != 0) return;
  const std::uint8_t savedPen = pen_;
  const int savedSelector = pictureSelector_;
  pictureSelector_ = 1;
  pen_ = 1;
  int axisRow = 0;
  const int axisBits = YToRow(Int(0), &axisRow);
  const bool curveAbove = (bits & kOutAbove) != 0;
  const bool curveBelow = (bits & kOutBelow) != 0;
  const bool axisAbove = (axisBits & kOutAbove) != 0;
  const bool axisBelow = (axisBits & kOutBelow) != 0;
  // With curve and axis beyond the same edge, nothing between them is visible. Otherwise the one
  // outside is replaced by its edge: a curve above and an axis below fill the whole column.
  if (!((curveAbove && axisAbove) || (curveBelow && axisBelow))) {
    const int from = curveAbove ? top_ : curveBelow ? bottom_ : row;
    const int to = axisAbove ? top_ : axisBelow ? bottom_ : axisRow;
    DrawLineFrom(column, from, column, to, 0);
  }
  pen_ = savedPen;
  pictureSelector_ = savedSelector;
}

// Evaluates the function once per column and handles each point fully before the next: curve,
// shading, then storage as the previous point. Returns the first compile or evaluation error,
// leaving what was drawn so far.
int GraphView::PlotY(int index, int member) {
  GraphPlotItem& item = Item(index);
  // Advanced once per call, so each member of a list-valued inequality counts as an inequality of
  // its own.
  if (item.IsInequality()) AdvanceShading();
  const bool integral = (item.flags & kItemIntegral) != 0;
  const GraphIntegralRange range = integral ? IntegralRangeState(item) : GraphIntegralRange{};
  int first = left_;
  int last = right_;
  int step = 1;
  if ((mode_ & kModeStrip) != 0) {
    if ((mode_ & kModeRightStrip) != 0) {
      // Strip mode redraws ten columns only: right_ - 9 to right_ going right, or left_ + 9 down
      // to left_ going left.
      first = right_ - 9;
    } else {
      first = left_ + 9;
      last = left_;
      step = -1;
    }
  }
  Compiled compiled;
  if (const int code = compiled.Compile(item.text); code != 0) return code;
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  const int style = item.lineStyle;
  // The loop runs in either direction, so it ends by comparing with the last column after that
  // column has been handled.
  for (int column = first;; column += step) {
    const BcdReal x = ColumnToX(column);
    BcdReal y{};
    if (const int code = EvalAt(compiled.Get(), "x", x, MemberIndex(item, member), &y); code != 0) return code;
    int row = 0;
    const int bits = YToRow(y, &row);
    if (extentsPass) {
      // Points outside the view are wanted here, since the aim is to find a view that holds them.
      if (Finite(x) && Finite(y) && GraphCheckRange(x) == 0 && GraphCheckRange(y) == 0) ExtendExtents(x, y, bits);
    } else {
      GraphPoint& now = points_[0];
      now.column = static_cast<std::int16_t>(column);
      now.row = static_cast<std::int16_t>(row);
      now.bits = static_cast<std::int16_t>(bits);
      LeadPlotPoint(column, row, bits);
      if (column == first) {
        // The first column has no predecessor; points_[1] may still hold a point of another graph,
        // so nothing is connected and the dotting starts anew.
        styleCounter_ = 0;
        if (bits == 0) PlotPixel(column, row);
      } else if ((display_ & kShowConnect) != 0) {
        ConnectYPoints(1, style);
      } else if (bits == 0) {
        PlotPixel(column, row);
      }
      if (item.IsInequality()) ShadeColumn(column, row, bits, item);
      if (integral) ShadeIntegralColumn(column, row, bits, range);
      // Stored last, because ConnectYPoints reads the previous point from this place.
      points_[1] = now;
    }
    if (column == last) break;
  }
  return 0;
}

int GraphView::PlotX(int index, int member) {
  GraphPlotItem& item = Item(index);
  if (item.IsInequality()) AdvanceShading();
  Compiled compiled;
  if (const int code = compiled.Compile(item.text); code != 0) return code;
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  const int style = item.lineStyle;
  // Goes from the bottom row upwards, so y rises as the rows fall. The strip flags are not
  // consulted here.
  for (int row = bottom_; row >= top_; --row) {
    const BcdReal y = RowToY(row);
    BcdReal x{};
    if (const int code = EvalAt(compiled.Get(), "y", y, MemberIndex(item, member), &x); code != 0) return code;
    int column = 0;
    const int bits = XToColumn(x, &column);
    if (extentsPass) {
      if (Finite(x) && Finite(y) && GraphCheckRange(x) == 0 && GraphCheckRange(y) == 0) ExtendExtents(x, y, bits);
      continue;
    }
    GraphPoint& now = points_[0];
    now.column = static_cast<std::int16_t>(column);
    now.row = static_cast<std::int16_t>(row);
    now.bits = static_cast<std::int16_t>(bits);
    LeadPlotPoint(column, row, bits);
    // As in PlotY, the first point starts the dotting and is not joined to what an earlier graph
    // left in points_[1].
    if (row == bottom_) {
      styleCounter_ = 0;
      if (bits == 0) PlotPixel(column, row);
    } else if ((display_ & kShowConnect) != 0) {
      ConnectXPoints(1, style);
    } else if (bits == 0) {
      PlotPixel(column, row);
    }
    if (item.IsInequality()) ShadeRow(column, row, bits, item);
    points_[1] = now;
  }
  return 0;
}

namespace {

// x and y of an r=f(theta) or parametric graph at parameter t.
int EvalPolarParam(const GraphPlotItem& item, const std::uint8_t* first, const std::uint8_t* second,
                   const BcdReal& t, int member, int angleUnit, BcdReal* x, BcdReal* y) {
  if (item.IsParametric()) {
    if (const int code = EvalAt(first, "t", t, member, x); code != 0) return code;
    return EvalAt(second, "t", t, member, y);
  }
  BcdReal r{};
  if (const int code = EvalAt(first, kPlotTheta, t, member, &r); code != 0) return code;
  BcdReal c{};
  BcdReal s{};
  // The angle is read in the given unit: r = 2 at 90 degrees gives x = 0 and y = 2. A negative r
  // lands on the opposite side of the origin.
  graphbcd::CosSin(t, angleUnit, &c, &s);
  *x = Mul(r, c);
  *y = Mul(r, s);
  return 0;
}

}  // namespace

int GraphView::PlotPolarParam(int index, int member) {
  GraphPlotItem& item = Item(index);
  const BcdReal& tmin = view_.v[kViewTMin];
  const BcdReal& tmax = view_.v[kViewTMax];
  const BcdReal& tstep = view_.v[kViewTStep];
  const BcdReal steps = Div(Sub(tmax, tmin), tstep);
  // The number of steps must be finite and fit the loop counter; otherwise 28 is returned before
  // anything is compiled or drawn.
  if (!Finite(steps) || !Less(Int(-32767), steps) || !Less(steps, Int(32766))) return 28;
  const int n = BcdValToInt(steps);
  if (item.text.empty() || (item.IsParametric() && item.secondText.empty())) return 2;
  Compiled first;
  Compiled second;
  if (const int code = first.Compile(item.text); code != 0) return code;
  // For a polar graph the second block stays null; EvalPolarParam reads it for parametric items
  // only.
  if (item.IsParametric()) {
    if (const int code = second.Compile(item.secondText); code != 0) return code;
  }
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  const int m = MemberIndex(item, member);
  const int style = item.lineStyle;
  const bool rising = BcdValSign(tstep) > 0;
  bool finalTaken = false;
  BcdReal t = tmin;
  for (int g = 0;; ++g) {
    if (g > 0) {
      if (g <= n) {
        // Each t is computed from tmin instead of adding to the last one, so rounding errors do
        // not build up over many steps.
        t = GraphSnapToZero(Add(tmin, Mul(Int(g), tstep)), tstep);
      } else if (!finalTaken && (rising ? Less(t, tmax) : Less(tmax, t))) {
        t = tmax;
        finalTaken = true;
      } else {
        break;
      }
    }
    BcdReal x{};
    BcdReal y{};
    if (const int code = EvalPolarParam(item, first.Get(), second.Get(), t, m, angleUnit_, &x, &y); code != 0) {
      return code;
    }
    int column = 0;
    int row = 0;
    // The bits of both axes are joined, so a point counts as visible only when both coordinates
    // are in view.
    const int bits = XToColumn(x, &column) | YToRow(y, &row);
    if (extentsPass) {
      if (Finite(x) && Finite(y) && GraphCheckRange(x) == 0 && GraphCheckRange(y) == 0) ExtendExtents(x, y, bits);
      continue;
    }
    GraphPoint& now = points_[0];
    now.column = static_cast<std::int16_t>(column);
    now.row = static_cast<std::int16_t>(row);
    now.bits = static_cast<std::int16_t>(bits);
    LeadPlotPoint(column, row, bits);
    if (g == 0) {
      styleCounter_ = 0;
      if (bits == 0) PlotPixel(column, row);
    } else if ((display_ & kShowConnect) != 0) {
      const GraphPoint& before = points_[1];
      // Only two visible points are joined. Unlike PlotY, no line is drawn to an edge, since such
      // a curve can leave the view in any direction.
      if (bits == 0 && before.bits == 0) {
        if (before.column != column || before.row != row) DrawLine(before.column, before.row, column, row, style);
      } else if (bits == 0) {
        PlotPixel(column, row);
      }
    } else if (bits == 0) {
      PlotPixel(column, row);
    }
    // Points out of view are stored too, so the next visible point sees the gap and is not joined
    // across it.
    points_[1] = now;
  }
  return 0;
}
