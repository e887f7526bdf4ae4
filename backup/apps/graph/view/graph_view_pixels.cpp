// The graph view's pixel geometry: mapping between values and pixels,
// pixel writes with their screen echo, line styles, lines, marks and
// rectangles, and the background of axes, ticks and grid.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/apps/graph/window/graph_picture_items.h"

#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

// The largest scale multiple index k with k * scale <= v is floor(v/scale);
// the smallest with k * scale >= v is ceil(v/scale).
BcdReal FirstMultiple(const BcdReal& v, const BcdReal& scale) {
  // Rounding the quotient up keeps the start at or above v: from -6.3 with a scale of 2, the
  // quotient -3.15 goes up to -3 and the walk starts at -6. The scale must not be zero; callers
  // test that first.
  return Mul(BcdValCeil(Div(v, scale)), scale);
}

// Bounds a walk over scale multiples: more steps than pixels cannot land
// on distinct pixels.
constexpr int kMaxMultiples = 400;

// One value of a log axis's decade lines: its column or row, and whether its
// leading digit is 1 (those lines are solid, the others dotted).
struct LogAxisMark {
  int position = 0;
  bool leadingOne = false;
};

// The values of a log axis from 10^min rounded up to one significant digit:
// each step adds one unit of the value's leading digit (1, 2, .., 9, 10,
// 20, ..), or ten units when the axis's rule is not positive (more than 20
// decades); the walk ends at the first value outside the view. None when
// the rule is the error value (too many decades).
std::vector<LogAxisMark> LogAxisMarks(const GraphView& view, bool yAxis) {
  std::vector<LogAxisMark> marks;
  const ViewWindowRecord& v = view.View();
  const BcdReal& rule = v.v[yAxis ? kViewYScl : kViewXScl];
  if (!Finite(rule)) return marks;
  // On a log axis the view record holds exponents, so the bound is raised to a real value first;
  // XToColumn and YToRow take the logarithm again when the value is mapped.
  const BcdReal low = Pow10(v.v[yAxis ? kViewYMin : kViewXMin]);
  BcdReal value = low;
  if (BcdRoundUpSignificant(value, 1) != 0 || !Positive(value)) return marks;
  // If rounding landed below the bound, one unit of the leading digit brings the value back into
  // view: a bound of 2.24 rounded to 2 becomes 3.
  if (Less(value, low)) value = Add(value, Pow10(Int(BcdExponent(value))));
  const bool wholeDecades = !Positive(rule);
  for (int i = 0; i < kMaxMultiples; ++i) {
    int position = 0;
    if ((yAxis ? view.YToRow(value, &position) : view.XToColumn(value, &position)) != 0) break;
    // The unit is taken afresh at each step, so the stride grows with the decade: 9 plus 1 gives
    // 10, whose unit is 10, and the next value is 20.
    const BcdReal unit = Pow10(Int(BcdExponent(value)));
    // The test is a quotient below 2, not equality with 1, because whole-decade steps need not
    // stay on round numbers: from 3 they run 3, 13, 113, and 1.3 still counts as a leading 1.
    marks.push_back({position, Less(Div(value, unit), Int(2))});
    value = Add(value, wholeDecades ? Mul(unit, Int(10)) : unit);
  }
  return marks;
}

}  // namespace

// Removes the residue left when a bound and a multiple of the pixel step should cancel. A value
// more than eight decimal orders below the step becomes 0: with a step of 0.1, 3E-10 is dropped
// while 1E-9 stays. Zero and non-finite arguments are returned before their exponents are read.
BcdReal GraphSnapToZero(const BcdReal& value, const BcdReal& step) {
  if (!Finite(value) || !Finite(step) || IsZero(value) || IsZero(step)) return value;
  if (BcdExponent(value) < BcdExponent(step) - 8) return Int(0);
  return value;
}

// Returns 0 for a column in view, otherwise a kOut bit naming the side or a non-finite value. The
// column is left unwritten when no usable position exists, so callers set it beforehand.
int GraphView::XToColumn(const BcdReal& x, int* column) const {
  const BcdReal xv = (display_ & kShowXLog) != 0 ? Log10(x) : x;
  if (!Finite(xv)) return kOutXNotFinite;
  const BcdReal q = Div(Sub(xv, view_.v[kViewXMin]), view_.v[kViewXDot]);
  long long r = 0;
  int sign = 0;
  if (!PixelOffset(q, &r, &sign)) {
    // Without a pixel offset the sign still tells which side the value lies on; sign 0 means not
    // even that is known, and the value is treated as not finite.
    if (sign == 0) return kOutXNotFinite;
    return sign > 0 ? kOutRight : kOutLeft;
  }
  const long long c = left_ + r;
  // Points are stored with 16-bit positions, so a column beyond that range is reported by its side
  // alone and never written. Columns just outside the view are still written before the edge tests
  // below.
  if (c < -32768 || c > 32767) return c > 0 ? kOutRight : kOutLeft;
  *column = static_cast<int>(c);
  if (c > right_) return kOutRight;
  if (c < left_) return kOutLeft;
  return 0;
}

// Rows grow downwards while y grows upwards, so the offset is taken from bottom_: with a lower
// bound of -3 and a step of 0.1, y = 0 has offset 30 and lands on row bottom_ - 30. The return
// bits and the unwritten row follow the rules of XToColumn.
int GraphView::YToRow(const BcdReal& y, int* row) const {
  const BcdReal yv = (display_ & kShowYLog) != 0 ? Log10(y) : y;
  if (!Finite(yv)) return kOutYNotFinite;
  const BcdReal q = Div(Sub(yv, view_.v[kViewYMin]), view_.v[kViewYDot]);
  long long r = 0;
  int sign = 0;
  if (!PixelOffset(q, &r, &sign)) {
    if (sign == 0) return kOutYNotFinite;
    return sign > 0 ? kOutAbove : kOutBelow;
  }
  const long long rr = bottom_ - r;
  if (rr < -32768 || rr > 32767) return rr < 0 ? kOutAbove : kOutBelow;
  *row = static_cast<int>(rr);
  if (rr < top_) return kOutAbove;
  if (rr > bottom_) return kOutBelow;
  return 0;
}

// Inverse of XToColumn at the exact pixel position.
BcdReal GraphView::ColumnToX(int column) const {
  BcdReal x = Add(Mul(Int(column - left_), view_.v[kViewXDot]), view_.v[kViewXMin]);
  // Snapping comes before Pow10, while the value is still in axis units; on a log axis a residue
  // in the exponent becomes 0 and x is exactly 1.
  x = GraphSnapToZero(x, view_.v[kViewXDot]);
  return (display_ & kShowXLog) != 0 ? Pow10(x) : x;
}

BcdReal GraphView::RowToY(int row) const {
  BcdReal y = Add(Mul(Int(bottom_ - row), view_.v[kViewYDot]), view_.v[kViewYMin]);
  y = GraphSnapToZero(y, view_.v[kViewYDot]);
  return (display_ & kShowYLog) != 0 ? Pow10(y) : y;
}

// Every drawing routine of the view ends here, so this clipping lets lines, marks and thick styles
// run past the edges without checks of their own.
void GraphView::PlotPixel(int column, int row) {
  if (column < left_ || column > right_ || row < top_ || row > bottom_) return;
  // The limits above are in view rows. A short view occupies only part of the picture, so its rows
  // are shifted after clipping, not before.
  const int pictureRow = bottom_ == kGraphShortRows ? row + kGraphHalfPaneFirstRow : row;
  GraphPicture& picture = owner_.Picture();
  picture.Set(pictureSelector_ == 0 ? picture.main : picture.overlay, column, pictureRow, pen_ == 1);
  // The echo passes the combined state rather than the pen: a pixel cleared in the overlay stays
  // lit on the screen while the main picture has it set.
  if ((mode_ & kModeNoEcho) == 0) owner_.EchoPixel(column, pictureRow, picture.Lit(column, pictureRow));
}

// Uses the same clipping and row shift as PlotPixel, so that the cursor sits on the pixel just
// plotted, but leaves both pictures alone.
void GraphView::ShowLeadingCursor(int column, int row) {
  if ((mode_ & kModeNoEcho) != 0) return;
  if (column < left_ || column > right_ || row < top_ || row > bottom_) return;
  owner_.ShowLeadingCursor(column, bottom_ == kGraphShortRows ? row + kGraphHalfPaneFirstRow : row);
}

void GraphView::PlotStripPixel(int column, int row) {
  if ((mode_ & kModeStrip) != 0) {
    // In strip mode only the eleven columns from right_ - 10 to right_, or from left_ to left_ +
    // 10, are let through. Lines do not pass here and are not held to the strip.
    if ((mode_ & kModeRightStrip) != 0 ? column < right_ - 10 : column > left_ + 10) return;
  }
  PlotPixel(column, row);
}

void GraphView::PlotStyled(int column, int row, int style) {
  switch (style) {
    case 0: PlotPixel(column, row); break;
    case 2:
      // The block of style 1 is stamped at counts 0, 3, 6 and so on. DrawLine advances the
      // counter, so the spacing carries on from one segment of a curve to the next.
      if (styleCounter_ % 3 != 0) break;
      [[fallthrough]];
    case 1:
      // The two-pixel pen grows to the left and upwards from the given point.
      PlotPixel(column, row);
      PlotPixel(column - 1, row);
      PlotPixel(column, row - 1);
      PlotPixel(column - 1, row - 1);
      break;
    case 3:
      // On odd counts the eight neighbours are drawn and the centre is left out, which gives a
      // chain of small rings.
      if (styleCounter_ % 2 == 0) break;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx != 0 || dy != 0) PlotPixel(column + dx, row + dy);
        }
      }
      break;
    case 4:
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // The checkerboard is tied to the picture position, not to the point, so overlapping
          // stamps along a curve keep one pattern instead of filling each other's gaps.
          if (((column + dx) + (row + dy)) % 2 != 0) PlotPixel(column + dx, row + dy);
        }
      }
      break;
    case 5:
      if (styleCounter_ % 2 != 0) PlotPixel(column, row);
      break;
    case 6:
      // Styles 6 and 7 depend on position alone, so they need no counter: 6 dots a vertical line
      // by its rows, 7 a horizontal one by its columns.
      if (row % 2 != 0) PlotPixel(column, row);
      break;
    case 7:
      if (column % 2 != 0) PlotPixel(column, row);
      break;
    case 8:
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) PlotPixel(column + dx, row + dy);
      }
      break;
    default: break;  // 9: nothing
  }
}

// Steps along the longer axis and moves on the shorter one when the error term falls below zero.
// The start pixel is left out and the end pixel included, so joined segments do not stamp their
// shared point twice; a line of zero length draws nothing.
void GraphView::DrawLine(int x0, int y0, int x1, int y1, int style) {
  if (style == 9) return;
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy;
  const int minor = xMajor ? dy : dx;
  // Starting at half of the 2 * major cycle centres the steps. From (0,0) to (4,2) the error runs
  // 4, 0, 4, 0, 4 and the pixels are (1,0), (2,1), (3,1), (4,2).
  int error = major;
  int x = x0;
  int y = y0;
  for (int i = 0; i < major; ++i) {
    if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
    error -= 2 * minor;
    if (error < 0) {
      error += 2 * major;
      if (xMajor) {
        y += sy;
      } else {
        x += sx;
      }
    }
    PlotStyled(x, y, style);
    // Solid lines leave the counter alone, so the shading drawn between two segments of a dotted
    // curve does not disturb its dots.
    if (style != 0) ++styleCounter_;
  }
}

void GraphView::DrawLineFrom(int x0, int y0, int x1, int y1, int style) {
  // The first pixel is plotted plainly whatever the style is, so a line whose ends coincide still
  // leaves one pixel.
  PlotPixel(x0, y0);
  DrawLine(x0, y0, x1, y1, style);
}

void GraphView::DrawMark(int column, int row, int mark) {
  static const char* const kPatterns[6][5] = {
      {},
      {"11111", "10001", "10001", "10001", "11111"},
      {"10001", "01010", "00100", "01010", "10001"},
      {"00000", "01110", "01110", "01110", "00000"},
      {},
      {"00000", "01110", "01010", "01110", "00000"},
  };
  // Rows 0 and 4 of the table hold null pointers, so these marks, and numbers outside the table,
  // must turn into a single pixel before the patterns are read.
  if (mark != 1 && mark != 2 && mark != 3 && mark != 5) {
    PlotPixel(column, row);
    return;
  }
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      // Subtracting 2 centres the 5 by 5 pattern on the point.
      if (kPatterns[mark][r][c] == '1') PlotPixel(column + c - 2, row + r - 2);
    }
  }
}

void GraphView::DrawRectangle(int x0, int y0, int x1, int y1, bool fill) {
  if (fill) {
    // The corners may come in any order: the columns are sorted here, and DrawLine picks its own
    // direction for the rows.
    for (int c = std::min(x0, x1); c <= std::max(x0, x1); ++c) DrawLineFrom(c, y0, c, y1, 0);
    return;
  }
  DrawLineFrom(x0, y0, x1, y0, 0);
  DrawLineFrom(x1, y0, x1, y1, 0);
  DrawLineFrom(x1, y1, x0, y1, 0);
  DrawLineFrom(x0, y1, x0, y0, 0);
}

// Returns 1 when the user's break stopped the drawing; the picture is then emptied, so that no
// half-drawn grid is left behind.
int GraphView::DrawBackground() {
  owner_.Picture().Clear();
  GraphDrawBackgroundPicture(owner_.Picture());
  if (DrawAxes() != 0) {
    owner_.Picture().Clear();
    return 1;
  }
  return 0;
}

// Draws into the pictures without echo and does not show the result itself. Returns 1 if a break
// was seen while the grid was drawn, 0 otherwise.
int GraphView::DrawAxes() {
  SysBusyClockStart();
  const std::uint16_t savedMode = mode_;
  // Echo is off until the saved mode is put back at the end; a return added in between would leave
  // the view silent.
  mode_ |= kModeNoEcho;
  GraphPicture& picture = owner_.Picture();
  std::memset(picture.marker, 0, sizeof picture.marker);
  const bool xLog = (display_ & kShowXLog) != 0;
  const bool yLog = (display_ & kShowYLog) != 0;
  const BcdReal& xmin = view_.v[kViewXMin];
  const BcdReal& xmax = view_.v[kViewXMax];
  const BcdReal& ymin = view_.v[kViewYMin];
  const BcdReal& ymax = view_.v[kViewYMax];
  const BcdReal& xscl = view_.v[kViewXScl];
  const BcdReal& yscl = view_.v[kViewYScl];
  const BcdReal& xdot = view_.v[kViewXDot];
  const BcdReal& ydot = view_.v[kViewYDot];
  int result = 0;

  const bool axes = (display_ & kShowAxes) != 0;
  // Computed even when the axes are off, because the log grid further down takes its rows and
  // columns from the same marks.
  const std::vector<LogAxisMark> logRows = yLog ? LogAxisMarks(*this, true) : std::vector<LogAxisMark>{};
  const std::vector<LogAxisMark> logColumns = xLog ? LogAxisMarks(*this, false) : std::vector<LogAxisMark>{};
  if (axes) {
    // A dotted line starts one step outside, so that its first pixel keeps
    // the dotting too.
    for (const LogAxisMark& m : logRows) {
      if (m.leadingOne) DrawLineFrom(left_, m.position, right_, m.position, 0);
      else DrawLine(left_ - 1, m.position, right_, m.position, 7);
    }
    for (const LogAxisMark& m : logColumns) {
      // Vertical lines need style 6 and horizontal ones style 7: a dotting keyed to the coordinate
      // that stays fixed would give a solid line or none.
      if (m.leadingOne) DrawLineFrom(m.position, top_, m.position, bottom_, 0);
      else DrawLine(m.position, top_ - 1, m.position, bottom_, 6);
    }
  }

  if (axes) {
    bool haveTickRow = false;
    int tickRow = 0;
    if (!yLog) {
      int row = 0;
      const int bits = YToRow(Int(0), &row);
      if (bits == 0) {
        DrawLineFrom(left_, row, right_, row, 0);
        // Ticks sit on the row above the axis, or below it when the axis is in the top row, where
        // a tick above would be clipped.
        tickRow = row == top_ ? row + 1 : row - 1;
        const int enlargedRow = bottom_ == kGraphShortRows ? row + kGraphHalfPaneFirstRow : row;
        // The thresholds are in rows of the full picture, hence the shift for a short view. An
        // axis high in the picture gets 1, the same as one above the view, and a low one gets 2,
        // the same as one below it.
        picture.markerPosition = enlargedRow == 50 ? -1 : enlargedRow < 50 ? 1 : enlargedRow > 126 ? 2 : 0;
        haveTickRow = true;
      } else if ((bits & kOutAbove) != 0) {
        picture.markerPosition = 1;
        // With y = 0 out of view the ticks move to the nearest edge.
        tickRow = top_;
        haveTickRow = true;
      } else if ((bits & kOutBelow) != 0) {
        picture.markerPosition = 2;
        tickRow = bottom_;
        haveTickRow = true;
      } else {
        picture.markerPosition = 0;
      }
    }
    bool haveTickColumn = false;
    // Cleared when the ticks stand at a view edge or beside an axis in the last column; such ticks
    // are plotted even outside the strip.
    bool strip = true;
    int tickColumn = 0;
    if (!xLog) {
      int column = 0;
      const int bits = XToColumn(Int(0), &column);
      if (bits == 0) {
        DrawLineFrom(column, top_, column, bottom_, 0);
        if (column == right_) {
          tickColumn = column - 1;
          strip = false;
        } else {
          tickColumn = column + 1;
        }
        haveTickColumn = true;
      } else if ((bits & kOutRight) != 0) {
        tickColumn = right_;
        strip = false;
        haveTickColumn = true;
      } else if ((bits & kOutLeft) != 0) {
        tickColumn = left_;
        strip = false;
        haveTickColumn = true;
      }
    }
    if (haveTickRow && !xLog && !IsZero(xscl)) {
      // Ticks are separate only while the scale is wider than a pixel. Otherwise every column
      // would have one, so all marker bits are set and the row is drawn solid.
      if (Less(xdot, xscl)) {
        BcdReal x = FirstMultiple(xmin, xscl);
        for (int i = 0; i < kMaxMultiples && LessEq(x, xmax); ++i) {
          int column = 0;
          if (XToColumn(x, &column) == 0) {
            // The marker holds one bit per column, eight to a byte: column 10 is in byte 1.
            picture.marker[column / 8] |= GraphPicture::BitOf(column);
            PlotStripPixel(column, tickRow);
          }
          x = Add(x, xscl);
        }
      } else {
        std::memset(picture.marker, 0xFF, sizeof picture.marker);
        DrawLineFrom(left_, tickRow, right_, tickRow, 0);
      }
    }
    if (haveTickColumn && !yLog && !IsZero(yscl)) {
      if (Less(ydot, yscl)) {
        BcdReal y = FirstMultiple(ymin, yscl);
        for (int i = 0; i < kMaxMultiples && LessEq(y, ymax); ++i) {
          int row = 0;
          if (YToRow(y, &row) == 0) {
            if (strip) {
              PlotStripPixel(tickColumn, row);
            } else {
              PlotPixel(tickColumn, row);
            }
          }
          y = Add(y, yscl);
        }
      } else {
        DrawLineFrom(tickColumn, top_, tickColumn, bottom_, 0);
      }
    }
  }

  // Four cases follow: points where both scales exceed a pixel, vertical or horizontal lines where
  // just one does, and a filled view where neither does. A zero scale on either axis turns the
  // grid off.
  if ((display_ & kShowGrid) != 0 && !xLog && !yLog && !IsZero(xscl) && !IsZero(yscl)) {
    const bool xFine = Less(xdot, xscl);
    const bool yFine = Less(ydot, yscl);
    if (xFine) {
      BcdReal x = FirstMultiple(xmin, xscl);
      for (int i = 0; i < kMaxMultiples && LessEq(x, xmax) && result == 0; ++i) {
        // The break is polled once per grid column, not per point, so a column that was begun is
        // finished.
        if (ShellPollBreak() != 0) {
          result = 1;
          break;
        }
        int column = 0;
        if (XToColumn(x, &column) == 0) {
          if (yFine) {
            BcdReal y = FirstMultiple(ymin, yscl);
            for (int j = 0; j < kMaxMultiples && LessEq(y, ymax); ++j) {
              int row = 0;
              if (YToRow(y, &row) == 0) PlotStripPixel(column, row);
              y = Add(y, yscl);
            }
          } else {
            DrawLineFrom(column, top_, column, bottom_, 0);
          }
        }
        x = Add(x, xscl);
      }
    } else if (yFine) {
      BcdReal y = FirstMultiple(ymin, yscl);
      for (int j = 0; j < kMaxMultiples && LessEq(y, ymax); ++j) {
        if (ShellPollBreak() != 0) {
          result = 1;
          break;
        }
        int row = 0;
        if (YToRow(y, &row) == 0) DrawLineFrom(left_, row, right_, row, 0);
        y = Add(y, yscl);
      }
    } else {
      for (int column = left_; column <= right_; ++column) DrawLineFrom(column, top_, column, bottom_, 0);
    }
  } else if ((display_ & kShowGrid) != 0 && !axes && (xLog || yLog)) {
    // Log grids stand where the decade lines would: grid points at the
    // crossings, or lines where the other axis's scale is coarser than a
    // pixel's step.
    const bool yFine = !yLog && !IsZero(yscl) && Less(ydot, yscl);
    const bool xFine = !xLog && !IsZero(xscl) && Less(xdot, xscl);
    std::vector<int> columns;
    std::vector<int> rows;
    for (const LogAxisMark& m : logColumns) columns.push_back(m.position);
    for (const LogAxisMark& m : logRows) rows.push_back(m.position);
    // The pixels of the scale multiples in view on a linear axis.
    const auto multiples = [&](const BcdReal& low, const BcdReal& high, const BcdReal& scale, bool yAxis,
                               std::vector<int>* positions) {
      BcdReal v = FirstMultiple(low, scale);
      for (int i = 0; i < kMaxMultiples && LessEq(v, high); ++i) {
        int position = 0;
        if ((yAxis ? YToRow(v, &position) : XToColumn(v, &position)) == 0) positions->push_back(position);
        v = Add(v, scale);
      }
    };
    if (xFine) multiples(xmin, xmax, xscl, false, &columns);
    if (yFine) multiples(ymin, ymax, yscl, true, &rows);
    // A linear axis with zero scale suppresses the whole grid, even the lines of the log axis.
    const bool xUsable = xLog || !IsZero(xscl);
    const bool yUsable = yLog || !IsZero(yscl);
    if (xUsable && yUsable) {
      // This branch needs a log axis, so at least one of the two flags is true and there is no
      // case that fills the view.
      const bool pointColumns = xLog || xFine;
      const bool pointRows = yLog || yFine;
      // One grid column or row at a time, the break polled before each.
      const auto each = [&](const std::vector<int>& positions, const auto& draw) {
        for (int position : positions) {
          if (ShellPollBreak() != 0) {
            result = 1;
            return;
          }
          draw(position);
        }
      };
      if (pointColumns && pointRows) {
        each(columns, [&](int column) {
          for (int row : rows) PlotStripPixel(column, row);
        });
      } else if (pointColumns) {
        each(columns, [&](int column) { DrawLineFrom(column, top_, column, bottom_, 0); });
      } else if (pointRows) {
        each(rows, [&](int row) { DrawLineFrom(left_, row, right_, row, 0); });
      }
    }
  }
  // Records whether the grid was finished, before the caller's mode comes back.
  backgroundComplete_ = result == 0;
  mode_ = savedMode;
  return result;
}
