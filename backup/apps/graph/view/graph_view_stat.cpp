// Statistics items: the prepared statistics graphs as point items (scatter,
// xyLine, normal probability, histogram, box plots, broken line) or as
// y=f(x) curves (normal distribution, regressions), and the drawing entry
// point of the statistics graph window.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

// Items of these statistics types are drawn from their points.
bool IsStatPointType(int type) { return (type >= 1 && type <= 6) || type == 8; }
// Box items carry x values only; StatPoint leaves their y at 0.
bool IsBoxType(int type) { return type == 5 || type == 6; }

// The values below the low whisker (minX, then the low outliers) and above
// the high one (the high outliers, then maxX) of a modified box plot.
int LowPointCount(const statcalc::StatGraphRecord& r) {
  // The extra 1 is minX: with two low outliers there are 3 points. A negative count is treated as
  // none.
  return r.graphType == 6 && r.lowOutlierFlag != 0 ? 1 + std::max(0, r.lowOutlierCount) : 0;
}
int HighPointCount(const statcalc::StatGraphRecord& r) {
  return r.graphType == 6 && r.highOutlierFlag != 0 ? 1 + std::max(0, r.highOutlierCount) : 0;
}

bool ResultAt(const statcalc::StatGraphRecord& r, int i, BcdReal* out) {
  statcalc::Real v;
  if (r.ResultValue(i, v) == 0) return false;
  *out = v.v;
  return true;
}

// The five values of the box: low whisker end, Q1, Med, Q3, high whisker
// end (k = 1..5). The result list holds minX, [low whisker end], Q1, Med,
// Q3, [high whisker end], maxX.
bool BoxValue(const statcalc::StatGraphRecord& r, int k, BcdReal* out) {
  // A low whisker end in the result list moves the later values up by one. With it, k = 1 to 5
  // reads results 2 to 6; without it, 1 to 5.
  const int low = r.graphType == 6 && r.lowOutlierFlag != 0 ? 1 : 0;
  return ResultAt(r, k == 1 ? 1 + low : k + low, out);
}

}  // namespace

// Takes over the record. Point types keep it in the item; for curves, and when nullptr is
// returned, it is destroyed on return, so the item must copy what it needs.
std::unique_ptr<GraphPlotItem> GraphPlotItem::StatItem(std::unique_ptr<statcalc::StatGraphRecord> record) {
  if (record == nullptr) return nullptr;
  const int type = record->graphType;
  auto item = std::make_unique<GraphPlotItem>();
  if (IsStatPointType(type)) {
    item->sourceKind = type;
    item->display = record->label;
    item->flags = kItemOwnsStat | kItemPoints | kItemY;
    item->lineStyle = 0;
    item->mark = record->mark;
    if (type == 5) {
      item->count = 5;
    } else if (type == 6) {
      // With two low outliers and one high one, both flags set, this is 3 + 2 + 5 = 10 points.
      item->count = LowPointCount(*record) + HighPointCount(*record) + 5;
    } else {
      item->count = record->ResultCount();
    }
    const int high = type == 4 || type == 8 ? 0x11 : type == 5 ? 0x12 : type == 6 ? 0x13 : 0x01;
    item->kindWord = static_cast<std::uint16_t>(12 | (high << 8));
    // Marks the types whose points PlotStatItem joins by lines.
    item->extraFlags = type == 2 || type == 8 ? 0x02 : 0;
    // The record is moved last because the lines above still read it.
    item->stat = std::move(record);
    return item;
  }
  if (type != 7 && (type < 9 || type > 19)) return nullptr;
  CalcString tokens;
  int status = 0;
  TokStringToTokenForm(tokens, CalcString(record->formula.c_str()), &status);
  // A formula that can't be turned into tokens, or gives none, yields no item, and DrawStatGraphs
  // passes over it.
  if (status != 0 || tokens.Text()[0] == '\0') return nullptr;
  item->text = tokens.Text();
  item->display = record->label;
  item->flags = kItemY | kItemOwnsText;
  item->lineStyle = 0;
  item->kindWord = static_cast<std::uint16_t>(13 | (1 << 8));
  return item;
}

// Points are numbered from 1 to count. A modified box plot numbers its low points first, then the
// five box values, then the high points.
bool GraphPlotItem::StatPoint(int a, BcdReal* x, BcdReal* y) const {
  if (stat == nullptr || a < 1 || a > count) return false;
  const statcalc::StatGraphRecord& r = *stat;
  *y = Int(0);
  // Other point types pair result a as x with data value a as y.
  if (!IsBoxType(r.graphType)) {
    statcalc::Real yv;
    if (!ResultAt(r, a, x) || r.DataListValue(a, yv) == 0) return false;
    *y = yv.v;
    return true;
  }
  if (r.graphType == 5) return BoxValue(r, a, x);
  const int lowPoints = LowPointCount(r);
  const int highPoints = HighPointCount(r);
  if (a <= lowPoints) {
    if (a == 1) return ResultAt(r, 1, x);
    statcalc::Real v;
    if (r.DataListValue(a - 1, v) == 0) return false;
    *x = v.v;
    return true;
  }
  if (a <= lowPoints + 5) return BoxValue(r, a - lowPoints, x);
  // With two low outliers and one high one, points 1 to 3 are low, 4 to 8 are the box, and 9 and
  // 10 give k = 1 and 2. Point 9 is then data value 3 and point 10 is maxX.
  const int k = a - lowPoints - 5;  // 1..highPoints
  if (k == highPoints) {
    // maxX ends the result list, whose length is five plus one for each whisker end present: 7
    // with both flags set.
    const int n = 5 + (r.lowOutlierFlag != 0 ? 1 : 0) + (r.highOutlierFlag != 0 ? 1 : 0);
    return ResultAt(r, n, x);
  }
  statcalc::Real v;
  // The data list holds the low outliers before the high ones, so their count is the offset.
  if (r.DataListValue(std::max(0, r.lowOutlierCount) + k, v) == 0) return false;
  *x = v.v;
  return true;
}

int GraphPlotItem::StatLowPointCount() const { return stat != nullptr ? LowPointCount(*stat) : 0; }

// Takes ownership of the set: it is freed on the early return and deleted after its records have
// been moved into items. Request 3093 also adds the graph functions and may run without a set.
int GraphView::DrawStatGraphs(int request, statcalc::StatGraphSet* set) {
  ClearItems();
  int boxes = 0;
  if (set != nullptr) {
    int drawn = 0;
    for (statcalc::StatGraphRecord* r : *set) {
      if (r != nullptr && r->drawn != 0) ++drawn;
      if (r != nullptr && r->drawn != 0 && IsBoxType(r->graphType)) ++boxes;
    }
    // A prepared set with nothing to draw comes only from a preparation
    // the user cancelled (Set Interval): nothing is drawn and no error
    // shown.
    if (drawn == 0 && request != 3093) {
      statcalc::StatGraphFreeAll(set);
      return 1;
    }
    // The boxes are counted beforehand because their total fixes the spacing of the first one
    // already.
    const bool narrow = boxes >= 6;
    int boxIndex = 0;
    for (statcalc::StatGraphRecord*& slot : *set) {
      std::unique_ptr<statcalc::StatGraphRecord> record(slot);
      // The slot is cleared since the record now belongs to the unique_ptr and then perhaps to an
      // item; the set must not keep a pointer to it.
      slot = nullptr;
      if (record == nullptr || record->drawn == 0) continue;
      // Read before the move below empties record.
      const bool box = IsBoxType(record->graphType);
      std::unique_ptr<GraphPlotItem> item = GraphPlotItem::StatItem(std::move(record));
      if (item == nullptr) continue;
      if (box) {
        // Centre row of the box: the third one (index 2) lies at 36, or at 24 with narrow spacing.
        // The index advances only for items really built, so a skipped one leaves no gap.
        item->value = narrow ? 10 + 7 * boxIndex : 12 + 12 * boxIndex;
        if (narrow) item->extraFlags |= 0x08;
        ++boxIndex;
      }
      PushItem(std::move(item));
    }
    delete set;
  }
  if (request == 3093) PushGraphFunctions();
  if (items_.empty()) {
    statcalc::StatGraphClearResults();
    owner_.ShowError(request == 3093 ? 49 : 50);
    return 1;
  }
  const int result = Redraw(true);
  // A redraw that ends with a nonzero result also discards the statistics results, while the view
  // is saved in either case.
  if (result != 0) statcalc::StatGraphClearResults();
  GraphSaveHomeView(view_, false, owner_.TallPane());
  return result;
}

void GraphView::DrawHistogramBar(const BcdReal& x0, const BcdReal& x1, const BcdReal& frequency) {
  // A bar with an undefined edge or height is left out whole.
  if (!Finite(x0) || !Finite(x1) || !Finite(frequency)) return;
  int left = 0, right = 0, top = 0, bottom = 0;
  const int leftBits = XToColumn(x0, &left);
  const int rightBits = XToColumn(x1, &right);
  const int topBits = YToRow(frequency, &top);
  const int bottomBits = YToRow(Int(0), &bottom);
  // An edge beyond the view is drawn just outside it.
  auto clampColumn = [this](int bits, int* c) {
    // Two pixels beyond the edge replace whatever XToColumn left for an outside value, so the
    // rectangle keeps its visible sides without drawing a false one on the border.
    if ((bits & kOutLeft) != 0) *c = left_ - 2;
    if ((bits & kOutRight) != 0) *c = right_ + 2;
  };
  auto clampRow = [this](int bits, int* r) {
    if ((bits & kOutAbove) != 0) *r = top_ - 2;
    if ((bits & kOutBelow) != 0) *r = bottom_ + 2;
  };
  clampColumn(leftBits, &left);
  clampColumn(rightBits, &right);
  clampRow(topBits, &top);
  clampRow(bottomBits, &bottom);
  DrawRectangle(left, top, right, bottom, false);
}

int GraphView::PlotStatItem(int index) {
  GraphPlotItem& item = Item(index);
  const statcalc::StatGraphRecord* r = item.stat.get();
  if (r == nullptr) return 0;
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  // Boxes have a drawing routine of their own; only their extents pass uses the loop below.
  if (IsBoxType(item.sourceKind) && !extentsPass) return PlotBoxItem(index);
  const bool histogram = item.sourceKind == 4;
  const bool broken = item.sourceKind == 8;
  const bool joined = (item.extraFlags & 0x02) != 0;
  PointRun run;
  for (int a = 1; a <= item.count; ++a) {
    if (a > 1 && ShellPollBreak() != 0) return 1;
    BcdReal x{}, y{};
    // A point that can't be read is skipped without touching run, so its neighbours are joined
    // directly. This differs from an undefined point, which breaks the line.
    if (!item.StatPoint(a, &x, &y)) continue;
    int column = 0, row = 0;
    if (extentsPass) {
      // Box plots have no y: only their x values widen the view.
      const bool box = IsBoxType(item.sourceKind);
      const int bits = XToColumn(x, &column) | (box ? kOutYNotFinite : YToRow(y, &row));
      if (Finite(x) && Finite(y) && GraphCheckRange(x) == 0 && GraphCheckRange(y) == 0) ExtendExtents(x, y, bits);
      continue;
    }
    if (histogram) {
      // x is the left edge of the bin. With a half width of 2.5 and x = 10 the bar spans 10 to 15.
      const BcdReal width = Add(r->halfBinWidth.v, r->halfBinWidth.v);
      DrawHistogramBar(x, Add(x, width), y);
      continue;
    }
    // The broken line runs through the middles of the bins, 12.5 in the same example.
    if (broken) x = Add(x, r->halfBinWidth.v);
    DrawRunPoint(x, y, item.mark, joined, run);
  }
  return 0;
}

int GraphView::PlotBoxItem(int index) {
  GraphPlotItem& item = Item(index);
  const statcalc::StatGraphRecord& r = *item.stat;
  // item.value counts rows from the top of the pane, so it is shifted when the view's bottom is
  // not that of the short layout.
  const int center = item.value + (bottom_ == kGraphShortRows ? 0 : kGraphHalfPaneFirstRow);
  const bool narrow = (item.extraFlags & 0x08) != 0;
  const int half = narrow ? 2 : 4;
  const int cap = narrow ? 1 : 2;
  // The points beyond the whiskers, both sides.
  const int lowPoints = LowPointCount(r);
  const int highPoints = HighPointCount(r);
  for (int a = 1; a <= item.count; ++a) {
    // The five box values sit in the middle of the numbering and are drawn by the second loop.
    if (a > lowPoints && a <= lowPoints + 5) continue;
    if (ShellPollBreak() != 0) return 1;
    BcdReal x{}, y{};
    int column = 0;
    if (item.StatPoint(a, &x, &y) && XToColumnWide(x, &column) == 0) DrawMark(column, center, 5);
  }
  (void)highPoints;
  int previousColumn = 0, previousBits = 0;
  for (int k = 1; k <= 5; ++k) {
    if (ShellPollBreak() != 0) return 1;
    BcdReal x{};
    if (!BoxValue(r, k, &x)) return 0;
    int column = 0;
    // Uses the plain mapping, unlike the marks above, because the outside bits are needed to cut
    // the lines at the edges.
    const int bits = XToColumn(x, &column) & (kOutLeft | kOutRight | kOutXNotFinite);
    if (bits == 0) {
      // The whisker ends get short caps and Q1, Med and Q3 longer bars: 2 and 4 pixels either side
      // of the centre, or 1 and 2 when narrow.
      if (k == 1 || k == 5) DrawLine(column, center - cap, column, center + cap, 0);
      if (k >= 2 && k <= 4) DrawLine(column, center - half, column, center + half, 0);
    }
    if (k >= 2) {
      // From the previous value to this one, cut at the view's edges.
      const bool sameSideOut = (bits & previousBits & (kOutLeft | kOutRight)) != 0;
      // Nothing is visible between two values off the same side, and an undefined value gives no
      // end to draw to.
      if (!sameSideOut && ((bits | previousBits) & kOutXNotFinite) == 0) {
        // With the previous value off the left and this one off the right, the line spans left_ to
        // right_.
        const int from = (previousBits & kOutLeft) != 0 ? left_ : (previousBits & kOutRight) != 0 ? right_ : previousColumn;
        const int to = (bits & kOutRight) != 0 ? right_ : (bits & kOutLeft) != 0 ? left_ : column;
        // The first and last stretches are whiskers, one line along the centre; the two between
        // are the box, drawn as its upper and lower sides.
        if (k == 2 || k == 5) {
          DrawLine(from, center, to, center, 0);
        } else {
          DrawLine(from, center - half, to, center - half, 0);
          DrawLine(from, center + half, to, center + half, 0);
        }
      }
    }
    previousColumn = column;
    previousBits = bits;
    // Records 1 to 5 keep the five box values, including those outside the view, with their bits.
    points_[static_cast<std::size_t>(k)].column = static_cast<std::int16_t>(column);
    points_[static_cast<std::size_t>(k)].row = static_cast<std::int16_t>(center);
    points_[static_cast<std::size_t>(k)].bits = static_cast<std::int16_t>(bits);
  }
  return 0;
}
