// Trace on the statistics graphs: the cursor steps through a graph's
// points (a box plot's values from left to right), the readouts name the
// value by the graph's kind, and xc and yc (a histogram's frequency: Fc)
// follow the point.

#include "backup/apps/graph/analysis/graph_point_trace.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/message_queue.h"

namespace {

// Traces statistics graphs with a cursor held in point_ as an item and a one-based member. A key
// changes the member, StatTracePoint turns it into values and a screen position, and ShowPoint is
// called after that. WriteStatReadouts formats what point_ holds, so the point must be worked out
// first. Statistics sets still waiting in the message queue are also taken out and freed here.
constexpr int kStatKeyLeft = 608;
constexpr int kStatKeyRight = 609;
constexpr int kStatKeyEscape = 27;
constexpr int kStatKeyRefresh = 602;

bool IsBoxKind(int sourceKind) { return sourceKind == 5 || sourceKind == 6; }

class QueuedStatSetMatcher : public MessageMatcher {
 public:
  explicit QueuedStatSetMatcher(const Widget* target) : target_(target) {}
  bool Matches(const GuiMessage& m) const override {
    // A null target matches messages for every widget. Only these two types, 49592 and 49624, may
    // pass, because the caller reads the payload of each match as a StatGraphSet and frees it.
    return (target_ == nullptr || m.target == target_) && (m.type == 3091 * 16 + 136 || m.type == 3093 * 16 + 136);
  }

 private:
  const Widget* target_;
};

}  // namespace

void GraphFreeQueuedStatSets(const Widget* target) {
  MessageQueue* queue = GuiGetMessageQueue();
  if (queue == nullptr) return;
  GuiMessage m;
  while (queue->TakeFirstMatching(QueuedStatSetMatcher(target), &m)) {
    statcalc::StatGraphFreeAll(m.Pointer<statcalc::StatGraphSet>());
  }
}

void GraphWindow::FreeQueuedStatSets() { GraphFreeQueuedStatSets(this); }

bool GraphWindow::IsStatTraceItem(int item) {
  return item >= 0 && item < view_->ItemCount() && view_->Item(item).stat != nullptr;
}

bool GraphWindow::Traceable(int item) {
  return GraphTraceOffers(*view_, item) || IsStatTraceItem(item);
}

int GraphWindow::StatTracePoint() {
  GraphPlotItem& item = view_->Item(point_.item);
  // A refresh arrives with the member unchanged, so this clamp brings it back into range: 7
  // becomes 5 when count is 5. With a count of 0 the member ends as 0.
  if (point_.member < 1) point_.member = 1;
  if (point_.member > item.count) point_.member = item.count;
  BcdReal x{}, y{};
  if (!item.StatPoint(point_.member, &x, &y)) {
    BcdMakeUndefined(x);
    BcdMakeUndefined(y);
  }
  point_.x = x;
  point_.y = y;
  const int kind = item.sourceKind;
  if (IsBoxKind(kind)) {
    // On the box's own row.
    point_.row = item.value + (TallPane() ? kGraphHalfPaneFirstRow : 0);
    // The y comes from the row, replacing the one StatPoint gave, so the row must be set first.
    // This branch returns before the system reals are written.
    point_.y = view_->RowToY(point_.row);
    point_.bits = view_->XToColumn(x, &point_.column);
    return 0;
  }
  // Kinds 4 and 8 shift only the drawn column. With x = 10 and a half width of 2.5 the cursor
  // stands at 12.5, while the readout and 0xE430 keep 10.
  const BcdReal drawnX = kind == 4 || kind == 8 ? graphbcd::Add(x, item.stat->halfBinWidth.v) : x;
  point_.bits = view_->XToColumn(drawnX, &point_.column) | view_->YToRow(y, &point_.row);
  GraphWriteSystemReal(0xE430, x);
  GraphWriteSystemReal(static_cast<std::uint16_t>(kind == 4 || kind == 8 ? 0xE4C4 : 0xE431), y);
  return 0;
}

void GraphWindow::WriteStatReadouts() {
  const GraphPlotItem& item = view_->Item(point_.item);
  const int kind = item.sourceKind;
  if (!IsBoxKind(kind)) {
    readoutX_->SetPrefixAndValue("xc=", point_.x, 0);
    readoutY_->SetPrefixAndValue(kind == 4 || kind == 8 ? "Fc=" : "yc=", point_.y, 0);
    return;
  }
  // A box value by its place: minX, Q1, Med, Q3, maxX; the outliers and
  // a modified box's whisker ends are plain xc.
  static const char* const kNames[5] = {"minX=", "Q\xEC\xF1=", "Med=", "Q\xEC\xF3=", "maxX="};
  const int low = item.StatLowPointCount();
  const int a = point_.member;
  const char* prefix = "xc=";
  if (a == 1) {
    prefix = kNames[0];
  } else if (a == item.count) {
    prefix = kNames[4];
  } else if (a >= low + 2 && a <= low + 4) {
    // With low = 2, members 4, 5 and 6 give indexes 1, 2 and 3. The first and last members are
    // tested earlier, so they take the end names.
    prefix = kNames[a - low - 1];
  }
  readoutX_->SetPrefixAndValue(prefix, point_.x, 6);
  readoutY_->SetText("");
}

int GraphWindow::StatTraceKey(int key) {
  switch (key) {
    case kStatKeyEscape:
      SetEditLine("");
      return 1;
    case kStatKeyLeft:
      // Steps stop at either end without wrapping.
      if (point_.member > 1) --point_.member;
      break;
    case kStatKeyRight:
      if (point_.member < view_->Item(point_.item).count) ++point_.member;
      break;
    case kStatKeyRefresh:
      break;
    default:
      return 0;
  }
  StatTracePoint();
  ShowPoint();
  return 0;
}
