// The trace of point items and the sequence readouts.

#include "backup/apps/graph/analysis/graph_point_trace.h"

#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

constexpr int kPointKeyUp = 606;
constexpr int kPointKeyDown = 607;
constexpr int kPointKeyLeft = 608;
constexpr int kPointKeyRight = 609;
constexpr int kPointKeyRefresh = 602;
constexpr int kPointKeyEscape = 27;

// The point of state.member: coordinates, pixel and bits; xc and yc
// follow it.
void GraphPointTraceLocate(GraphView& view, GraphSolveState& state) {
  BcdReal x{}, y{};
  view.SequencePoint(state.item, state.member, &x, &y);
  state.x = x;
  state.y = y;
  // The plain | runs both conversions, so the column and the row are both asked for even when the
  // first already reports a bit.
  state.bits = view.XToColumn(x, &state.column) | view.YToRow(y, &state.row);
  GraphWriteSystemReal(0xE430, x);
  GraphWriteSystemReal(0xE431, y);
}

// The upper limit comes first, so an item with count 0 leaves the number at 1, not 0. Point 9
// carried over to an item of 5 points becomes point 5.
void GraphPointTraceLimit(GraphView& view, GraphSolveState& state) {
  const int count = view.Item(state.item).count;
  if (state.member > count) state.member = count;
  if (state.member < 1) state.member = 1;
}

}  // namespace

bool GraphPointTraceable(GraphView& view, int index) {
  if (index < 0 || index >= view.ItemCount()) return false;
  const GraphPlotItem& item = view.Item(index);
  return (item.flags & kItemPoints) != 0 && item.sourceKind == 22;
}

bool GraphTraceOffers(GraphView& view, int index) {
  if (index < 0 || index >= view.ItemCount()) return false;
  return (view.Item(index).flags & kItemPoints) == 0 || GraphPointTraceable(view, index);
}

int GraphPointTraceStart(GraphView& view, GraphSolveState& state) {
  // GraphPointTraceable also checks the index range, so it has to come before the count is read.
  if (!GraphPointTraceable(view, state.item) || view.Item(state.item).count < 1) return 21;
  GraphPointTraceLimit(view, state);
  if ((view.DisplayFlags() & kShowFunction) != 0) view.ShowItemText(state.item);
  GraphPointTraceLocate(view, state);
  return 0;
}

int GraphPointTraceKey(GraphView& view, GraphSolveState& state, int key) {
  switch (key) {
    case kPointKeyEscape:
      view.Owner().SetEditLine("");
      return 2;
    case kPointKeyLeft:
      if (state.member > 1) --state.member;
      break;
    case kPointKeyRight:
      if (state.member < view.Item(state.item).count) ++state.member;
      break;
    case kPointKeyUp:
    case kPointKeyDown: {
      const int n = view.ItemCount();
      int item = state.item;
      // At most n steps: if no other graph is offered, the last step lands on the starting item
      // again. With no items the body is skipped, so % n cannot divide by zero.
      for (int i = 0; i < n; ++i) {
        // Adding n - 1 steps back without a negative remainder: with 4 items, up from item 0 gives
        // 3 % 4 = 3.
        item = (item + (key == kPointKeyDown ? 1 : n - 1)) % n;
        if (GraphTraceOffers(view, item)) break;
      }
      state.item = item;
      // This return comes before the point is limited and located, so member, x and y still belong
      // to the old item.
      if (!GraphPointTraceable(view, item)) return 7;
      GraphPointTraceLimit(view, state);
      if ((view.DisplayFlags() & kShowFunction) != 0) view.ShowItemText(item);
      break;
    }
    case kPointKeyRefresh:
      break;
    default:
      return 0;
  }
  GraphPointTraceLocate(view, state);
  return 0;
}

bool GraphSequenceReadoutPrefixes(int readoutKind, std::string* first, std::string* second) {
  if (readoutKind < 5 || readoutKind > 16) return false;
  const int k = readoutKind - 5;
  // Kind 12 gives k = 7: group 2 and, from 7 % 3 = 1, the letter b, so an E follows and nothing
  // goes in front.
  const int group = k / 3;  // terms, sums, explicit terms, explicit sums
  std::string name = (group == 1 || group == 3) ? "\xEE\x51" : "";
  name += static_cast<char>('a' + k % 3);
  name += "\xEC\xFE";
  if (group >= 2) name += "E";
  *first = "n=";
  *second = name + "=";
  return true;
}
