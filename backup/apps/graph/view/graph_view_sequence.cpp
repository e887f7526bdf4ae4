// Sequence items: the rows of the sequence table SqResult drawn as marks,
// joined for the connected graphs, and the drawing entry point of the
// sequence graphs.

#include <cstdint>
#include <string>

#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

// Draws the sequence table as graphs. DrawSequenceGraphs builds one item for each selected
// definition and calls Redraw; PlotSequenceItem later walks the table rows, either widening the
// extents or passing each point to DrawRunPoint. Column 1 gives x for all items, and an item's own
// column comes from its place among the sequence items. DrawRunPoint keeps the joining state in a
// PointRun owned by the caller, and the statistics items use it too.
constexpr char kSeqGraphTable[] = "\xE4\x47";

BcdReal SeqGraphElement(int row, int column) {
  BcdReal v{};
  if (GraphReadMatrixReal("system", kSeqGraphTable, row, column, &v) != 0) BcdMakeUndefined(v);
  return v;
}

}  // namespace

// The row count is read from the table here, so the table must exist before the item is built and
// keep its size while the item is in use.
std::unique_ptr<GraphPlotItem> GraphPlotItem::SequenceItem(const char* text, int n, int kind, bool modeBit,
                                                           int value, bool joined) {
  auto item = std::make_unique<GraphPlotItem>();
  item->mark = 5;
  item->count = GraphMatrixRows("system", kSeqGraphTable);
  item->sourceKind = 22;
  item->text = text != nullptr ? text : "";
  item->value = value;
  item->number = n;
  item->flags = 0x908;
  item->lineStyle = 0;
  item->extraFlags = (joined ? 0x02 : 0) | (modeBit ? 0x01 : 0);
  const bool explicitKind = kind == kSeqExplicit;
  const int low = SeqIsTwoTerm(kind) ? 10 : explicitKind ? 11 : 9;
  const int high = explicitKind ? n + (modeBit ? 13 : 10) : n + (modeBit ? 7 : 4);
  // Packs two codes into one word, low byte first. An explicit sequence with n = 2 and no modeBit
  // gives low 11 and high 12, so 0x0C0B.
  item->kindWord = static_cast<std::uint16_t>(low | (high << 8));
  return item;
}

int GraphView::DrawSequenceGraphs(int columns, bool offset, bool joined) {
  ClearItems();
  if (GraphItemExists("system", kSeqGraphTable) == 0) {
    owner_.ShowError(16);
    return 1;
  }
  const int kind = SeqCurrentKind();
  for (int i = 1; i <= 3; ++i) {
    std::string text;
    int selection = 0;
    if (SeqQueryDefinition(i, &text, &selection, kind) == 0 || selection == 0) continue;
    PushItem(GraphPlotItem::SequenceItem(text.c_str(), i, kind, offset, columns, joined));
  }
  if (items_.empty()) {
    owner_.ShowError(52);
    return 1;
  }
  const int result = Redraw(true);
  GraphSaveHomeView(view_, false, owner_.TallPane());
  return result;
}

int GraphView::SequenceColumn(int index) {
  // The item's place among the sequence items gives its column.
  int k = 0;
  for (int i = 0; i < index; ++i) {
    if (Item(i).sourceKind == 22) ++k;
  }
  const GraphPlotItem& item = Item(index);
  // value is the number of table columns per sequence, and the mode bit moves the start by one.
  // The second item (k = 1) with value 2 reads column 4, or 5 with the bit set.
  return k * item.value + ((item.extraFlags & 0x01) != 0 ? 3 : 2);
}

// True only says that the item is a sequence. A row that can't be read still returns true, with
// undefined values.
bool GraphView::SequencePoint(int index, int a, BcdReal* x, BcdReal* y) {
  if (index < 0 || index >= ItemCount() || Item(index).sourceKind != 22) return false;
  *x = SeqGraphElement(a, 1);
  *y = SeqGraphElement(a, SequenceColumn(index));
  return true;
}

int GraphView::PlotSequenceItem(int index) {
  GraphPlotItem& item = Item(index);
  const bool extentsPass = (mode_ & kModeExtents) != 0;
  const int column = SequenceColumn(index);
  // The run starts afresh for each item, so the last point of one sequence is not joined to the
  // first of the next.
  PointRun run;
  for (int a = 1; a <= item.count; ++a) {
    if (a > 1 && ShellPollBreak() != 0) return 1;
    const BcdReal x = SeqGraphElement(a, 1);
    const BcdReal y = SeqGraphElement(a, column);
    int c = 0, r = 0;
    const int bits = XToColumn(x, &c) | YToRow(y, &r);
    if (extentsPass) {
      if (Finite(x) && Finite(y) && GraphCheckRange(x) == 0 && GraphCheckRange(y) == 0) ExtendExtents(x, y, bits);
      continue;
    }
    DrawRunPoint(x, y, item.mark, (item.extraFlags & 0x02) != 0, run);
  }
  return 0;
}

// Draws one point of a run and remembers it for the next call, so points must arrive in drawing
// order with the same run.
void GraphView::DrawRunPoint(const BcdReal& x, const BcdReal& y, int mark, bool joined, PointRun& run) {
  int column = 0, row = 0;
  const bool defined = Finite(x) && Finite(y);
  // An undefined point gets -1, which counts as outside and breaks the line.
  const int wide = defined ? (XToColumnWide(x, &column) | YToRowWide(y, &row)) : -1;
  const bool inside = wide == 0;
  if (inside) {
    DrawMark(column, row, mark);
    if (joined) {
      if (run.previousInside) {
        DrawLine(run.previousColumn, run.previousRow, column, row, 0);
      } else {
        PlotPixel(column, row);
      }
    }
  }
  // Outside points are stored as well. If points 1, 2 and 4 are inside and 3 is not, a line joins
  // 1 and 2, and 4 starts again with a single pixel.
  run.previousInside = inside;
  run.previousColumn = column;
  run.previousRow = row;
  points_[1].column = static_cast<std::int16_t>(column);
  points_[1].row = static_cast<std::int16_t>(row);
  points_[1].bits = static_cast<std::int16_t>(wide);
}
