// The table grid panel.

#include "backup/apps/tables/grid/table_grid_panel.h"

#include "backup/apps/tables/grid/table_grid_owner.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr ScrollInfo kColumnInfo{1, 2, 1, 1, 4};
constexpr ScrollInfo kRowInfo{1, 1, 1, 1, 4};
constexpr std::uint16_t kFormulaLineStyle = 0xA040;

Rect ColumnBarRect(const Rect& c) { return geo::Make(c.left - 1, c.bottom - 9, c.right - 9, c.bottom + 1); }
Rect RowBarRect(const Rect& c) { return geo::Make(c.right - 9, c.top - 1, c.right + 1, c.bottom - 9); }

bool IsSignalOf(const GuiMessage& m, std::uint16_t first, std::uint16_t last) {
  if (!GuiMessage::IsSignal(m.type) || GuiMessage::SignalNumber(m.type) != gui_signal::kClicked) return false;
  const std::uint16_t id = GuiMessage::SignalId(m.type);
  return id >= first && id <= last;
}

}  // namespace

TableGridPanel::TableGridPanel(const Rect& rect, std::uint16_t style, TableGridOwner* owner)
    : Window(rect, style), owner_(owner) {
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  const Rect c = client;
  columnBar_ = new HorizontalScrollBar(ColumnBarRect(c), kColumnInfo, kHorizontalBarId);
  rowBar_ = new VerticalScrollBar(RowBarRect(c), kRowInfo, kVerticalBarId);
  formulaLine_ = new TextLabel(geo::Make(c.left + 5, c.top, c.right - 11, c.top + 10), "", kFormulaLineId,
                               kFormulaLineStyle);
  formulaLine_->RemoveStatus(gui_status::kSelectable);
  // Type 22 and a clicked signal: the owner receives the line's text.
  formulaLine_->SetTypeCode(gui_type::kEditString);
  formulaLine_->SetSignalMask(1u << gui_signal::kClicked);
  Add(columnBar_, 0);
  Add(rowBar_, 0);
  Add(formulaLine_, 0);
}

void TableGridPanel::PlaceBars() {
  columnBar_->Resize(ColumnBarRect(client));
  rowBar_->Resize(RowBarRect(client));
}

void TableGridPanel::Resize(const Rect& rect) {
  Window::Resize(rect);
  PlaceBars();
}

void TableGridPanel::UpdateScrollBars() {
  if (owner_ == nullptr) return;
  int rows = 0, columns = 0;
  owner_->TableSize(&rows, &columns);
  const TableGridState& g = owner_->GridState();
  ScrollInfo h = columnBar_->Info();
  h.maximum = static_cast<std::int16_t>(columns + 1);
  h.position = static_cast<std::int16_t>(g.firstColumn);
  h.visible = static_cast<std::int16_t>(g.visibleColumns);
  columnBar_->SetInfo(h);
  ScrollInfo v = rowBar_->Info();
  v.maximum = static_cast<std::int16_t>(rows + 1);
  v.position = static_cast<std::int16_t>(g.firstRow);
  v.visible = static_cast<std::int16_t>(g.visibleRows);
  rowBar_->SetInfo(v);
  columnBar_->InvalidateBounds();
  rowBar_->InvalidateBounds();
}

void TableGridPanel::Scrolled() {
  if (owner_ == nullptr) return;
  TableGridState& g = owner_->GridState();
  const int oldColumn = g.firstColumn;
  g.firstColumn = columnBar_->Info().position;
  // The variable column does not scroll with the others.
  if (!g.onVariableColumn) g.cursorColumn += oldColumn - g.firstColumn;
  const int oldRow = g.firstRow;
  g.firstRow = rowBar_->Info().position;
  g.cursorRow += oldRow - g.firstRow;
  UpdateScrollBars();
  owner_->RefreshCells();
}

void TableGridPanel::Draw() {
  BeginDraw();
  InvalidateBounds();
  DrawFrame(1);
  DrawChildren();
  const ColorSet pen(1, 0, 0);
  for (Widget* w = FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (w->TypeCode() != gui_type::kTextLabel || w->Id() != 0) continue;
    DrawLine(w->bounds.left + 2, w->bounds.bottom + 1, w->bounds.right - 2, w->bounds.bottom + 1, pen);
  }
  DrawBrackets();
  DrawSeparators();
  EndDraw();
}

// Right-aligned cells of digits + 1 characters nearly fill their columns:
// without a line between them neighbours read as one number. A line one
// pixel inside the end of each headed column but the last, over the rows
// shown: a right-aligned text keeps a blank pixel on its left and the
// next column's text one on its right. The line lies in the
// right margin of the cells to its left, so the panel draws it after them.
void TableGridPanel::DrawSeparators() {
  if (owner_ == nullptr) return;
  const TableGridState& g = owner_->GridState();
  const ColorSet pen(1, 0, 0);
  const Rect& w = bounds;
  // From the first cell row's top (under the header and its underline).
  const int y0 = w.top + g.rowHeight + 13;
  const bool lastRowShown = g.rows - g.firstRow < g.visibleRows;
  const int yEnd = lastRowShown ? (g.rows - g.firstRow + 2) * g.rowHeight + w.top + 12 : w.bottom - 11;
  const int firstLeft = w.left + 6;
  for (Widget* c = FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() != gui_type::kTextLabel || c->Id() != 0 || c->bounds.left <= firstLeft) continue;
    DrawLine(c->bounds.left - 2, y0, c->bounds.left - 2, yEnd, pen);
  }
}

void TableGridPanel::DrawBrackets() {
  if (owner_ == nullptr) return;
  const TableGridState& g = owner_->GridState();
  const ColorSet pen(1, 0, 0);
  const Rect& w = bounds;
  const int y0 = w.top + g.rowHeight + 14;
  const bool lastRowShown = g.rows - g.firstRow < g.visibleRows;
  const int yEnd = (g.rows - g.firstRow + 2) * g.rowHeight + w.top + 12;
  const bool top = g.firstRow == 1;
  // Left bracket.
  if (top) DrawLine(w.left + 2, y0, w.left + 6, y0, pen);
  if (lastRowShown) {
    DrawLine(w.left + 2, y0, w.left + 2, yEnd, pen);
    DrawLine(w.left + 2, yEnd, w.left + 6, yEnd, pen);
  } else {
    DrawLine(w.left + 2, y0, w.left + 2, w.bottom - 11, pen);
  }
  // Right bracket, only beside the last column.
  if (g.columns - g.firstColumn >= g.visibleColumns) return;
  const int a = w.left + 6 + g.columnWidth * (g.columns <= g.visibleColumns ? g.columns : g.visibleColumns);
  if (top) DrawLine(a, y0, a + 4, y0, pen);
  if (lastRowShown) {
    DrawLine(a + 4, y0, a + 4, yEnd, pen);
    DrawLine(a, yEnd, a + 4, yEnd, pen);
  } else {
    DrawLine(a + 4, y0, a + 4, w.bottom - 11, pen);
  }
}

std::uint16_t TableGridPanel::Message(GuiMessage& message) {
  if (message.type == GuiMessage::kPenDown && owner_ != nullptr) {
    owner_->FocusFromGrid();
    return Window::Message(message);
  }
  if (owner_ != nullptr &&
      (message.type == GuiMessage::kPenUp || IsSignalOf(message, kFirstCellId, kLastCellId))) {
    return owner_->GridMessage(message);
  }
  if (IsSignalOf(message, kHorizontalBarId, kVerticalBarId)) {
    Scrolled();
    return 1;
  }
  return Window::Message(message);
}
