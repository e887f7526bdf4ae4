#include "backup/apps/statistics/windows/editor/stat_list_grid.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/color_set.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

namespace {

constexpr std::uint16_t kHeaderStyle = 0x8041;
constexpr std::uint16_t kNumberStyle = 0x8021;
constexpr std::uint16_t kTextStyle = 0x8041;
constexpr std::uint16_t kReadOnlyStyle = 0x8081;
constexpr std::uint16_t kRowNumberStyle = 0x20;
constexpr size_t kHeaderBytes = 10;
constexpr size_t kCellBytes = 22;
constexpr int kKeyUp = 606, kGridKeyDown = 607, kKeyLeft = 608, kKeyRight = 609;

// At most `bytes` bytes of whole characters.
std::string Whole(const std::string& text, size_t bytes) {
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = GuiIsLeadByte(static_cast<std::uint8_t>(text[n])) && n + 1 < text.size() ? 2 : 1;
    if (n + step > bytes) break;
    n += step;
  }
  return text.substr(0, n);
}

TextLabel* NewLabel(std::uint16_t id, std::uint16_t style) {
  auto* label = new (std::nothrow) TextLabel(geo::Make(0, 0, -1, -1), "", id, style);
  // Header, data and Cal cells tell the grid when they are tapped.
  if (label != nullptr && (style & 0x8000) != 0) label->SetSignalMask(1u << gui_signal::kClicked);
  return label;
}

}  // namespace

int StatListGrid::ColumnWidth(int visibleColumns) { return visibleColumns == 2 ? 55 : visibleColumns == 3 ? 37 : 25; }

StatListGrid::StatListGrid(const Rect& bounds, int columnCount, int column, int row) : Window(bounds, 0) {
  if (columnCount == 0) {
    const int flag = SysGetSetupFlag(6);
    columnCount = flag == 0 ? 2 : flag == 2 ? 4 : 3;
  }
  visibleColumns_ = columnCount >= 2 && columnCount <= 4 ? columnCount : 4;
  column_ = std::clamp(column, 1, 99);
  row_ = std::clamp(row, 0, kStatCalRow);
  for (int i = 0; i < kMaxVisibleColumns; ++i) {
    headers_[static_cast<size_t>(i)] = NewLabel(static_cast<std::uint16_t>(101 + i), kHeaderStyle);
    calCells_[static_cast<size_t>(i)] = NewLabel(static_cast<std::uint16_t>(111 + i), kTextStyle);
    for (int k = 0; k < kMaxVisibleRows; ++k) {
      cells_[static_cast<size_t>(i)][static_cast<size_t>(k)] =
          NewLabel(static_cast<std::uint16_t>(201 + 100 * i + k), kNumberStyle);
    }
  }
  for (int k = 0; k < kMaxVisibleRows; ++k) rowNumbers_[static_cast<size_t>(k)] = NewLabel(static_cast<std::uint16_t>(801 + k), kRowNumberStyle);
  calLabel_ = NewLabel(110, kRowNumberStyle);
  auto add = [this](TextLabel* label) {
    if (label != nullptr) Window::Add(label, 0);
  };
  for (auto* l : headers_) add(l);
  for (auto& column : cells_) {
    for (auto* l : column) add(l);
  }
  for (auto* l : calCells_) add(l);
  for (auto* l : rowNumbers_) add(l);
  add(calLabel_);
  if (calLabel_ != nullptr) calLabel_->SetText("Cal\xee\x86");
  hMax_ = HorizontalMaximum();
  vMax_ = VerticalMaximum();
  hBar_ = new (std::nothrow) HorizontalScrollBar(geo::Make(0, 0, -1, -1), ScrollInfo{1, 2, 1, 1, 1}, kHorizontalBarId);
  vBar_ = new (std::nothrow) VerticalScrollBar(geo::Make(0, 0, -1, -1), ScrollInfo{1, 2, 1, 1, 1}, kVerticalBarId);
  if (hBar_ != nullptr) Window::Add(hBar_, 0);
  if (vBar_ != nullptr) Window::Add(vBar_, 0);
  // Only a cell takes the focus on a tap. A tap on a scroll bar, a row
  // number, the Cal label or between cells leaves it where it is: taken
  // from the entry line, it stranded what was typed there (Enter and Esc
  // no longer reached it, a later cell tap stored it anyway).
  AddStatus(gui_status::kNoFocusOnPress);
  if (hBar_ != nullptr) hBar_->AddStatus(gui_status::kNoFocusOnPress);
  if (vBar_ != nullptr) vBar_->AddStatus(gui_status::kNoFocusOnPress);
  Layout();
  ScrollToCursor();
}

void StatListGrid::SetVisibleColumns(int count) {
  const int n = count >= 2 && count <= 4 ? count : 4;
  if (n == visibleColumns_) return;
  visibleColumns_ = n;
  Layout();
  ScrollToCursor();
  InvalidateClient();
}

void StatListGrid::Resize(const Rect& r) {
  Window::Resize(r);
  Layout();
}

void StatListGrid::Layout() {
  const int x0 = client.left, y0 = client.top, h = client.Height();
  visibleRows_ = h < 96 ? 5 : kMaxVisibleRows;
  const int c = ColumnWidth(visibleColumns_), W = c + 3;
  const Rect none = geo::Make(0, 0, -1, -1);
  for (int i = 0; i < kMaxVisibleColumns; ++i) {
    const bool shown = i < visibleColumns_;
    const auto si = static_cast<size_t>(i);
    if (headers_[si] != nullptr) headers_[si]->Resize(shown ? geo::Make(x0 + 27 + W * i, y0 + 1, x0 + 28 + W * i + c, y0 + 9) : none);
    if (calCells_[si] != nullptr) {
      calCells_[si]->Resize(shown ? geo::Make(x0 + 27 + W * i, y0 + h - 19, x0 + 25 + W * (i + 1), y0 + h - 11) : none);
    }
    for (int k = 0; k < kMaxVisibleRows; ++k) {
      const bool rowShown = k < visibleRows_ && 9 * k + 20 <= h - 19;
      TextLabel* cell = cells_[si][static_cast<size_t>(k)];
      if (cell != nullptr) {
        cell->Resize(shown && rowShown ? geo::Make(x0 + 27 + W * i, y0 + 12 + 9 * k, x0 + 25 + W * (i + 1), y0 + 20 + 9 * k) : none);
      }
    }
  }
  for (int k = 0; k < kMaxVisibleRows; ++k) {
    const bool rowShown = k < visibleRows_ && 9 * k + 21 <= h - 19;
    if (rowNumbers_[static_cast<size_t>(k)] != nullptr) {
      rowNumbers_[static_cast<size_t>(k)]->Resize(rowShown ? geo::Make(x0 + 2, y0 + 12 + 9 * k, x0 + 27, y0 + 21 + 9 * k) : none);
    }
  }
  if (calLabel_ != nullptr) calLabel_->Resize(geo::Make(x0, y0 + h - 19, x0 + 25, y0 + h - 11));
  const int w = client.Width();
  if (hBar_ != nullptr) hBar_->Resize(geo::Make(x0, y0 + h - 10, x0 + w - 10, y0 + h));
  if (vBar_ != nullptr) vBar_->Resize(geo::Make(x0 + w - 10, y0, x0 + w, y0 + h - 10));
  UpdateScrollBars();
  RefreshCells();
}

void StatListGrid::SetLabel(TextLabel* label, std::string& keep, const std::string& text, std::uint16_t style) {
  keep = text;
  if (label == nullptr) return;
  label->SetStyle(style);
  label->SetText(keep.c_str());
}

void StatListGrid::RefreshColumn(int i) {
  const auto si = static_cast<size_t>(i);
  const int slot = firstColumn_ + i;
  char folder[9] = {}, name[9] = {};
  const bool hasList = slot <= 99 && statcalc::ListSysGetSlot(slot, folder, name);
  // Header: the list's display name, whole characters within the column.
  std::string header;
  if (hasList) {
    std::vector<char> shown(kTokLineBytes, 0);
    if (TokTokensToText(name, shown.data(), nullptr) == 0) header = shown.data();
    header = Whole(header, kHeaderBytes);
    const int width = ColumnWidth(visibleColumns_) - 1;
    while (!header.empty() && TextWidth(header.c_str(), GuiDefaultFont()) > width) header = Whole(header, header.size() - 1);
  }
  // While a name is typed the name cell shows ">" like any other cell.
  if (entryMark_ && slot == column_ && row_ == kStatNameRow) header = ">";
  SetLabel(headers_[si], headerTexts_[si], header, kHeaderStyle);
  for (int k = 0; k < kMaxVisibleRows; ++k) {
    const int row = firstRow_ + k;
    std::string text;
    std::uint16_t style = kTextStyle;
    if (hasList && StatListGetValue(folder, name, row, holder_)) {
      text = Whole(holder_.ShortText(visibleColumns_), kCellBytes);
      if (holder_.Kind() == StatValueHolder::kReal || holder_.Kind() == StatValueHolder::kComplex) style = kNumberStyle;
    }
    if (entryMark_ && slot == column_ && row == row_) {
      text = ">";
      style = kTextStyle;
    }
    SetLabel(cells_[si][static_cast<size_t>(k)], dataTexts_[si][static_cast<size_t>(k)], text, style);
  }
  std::string cal;
  std::uint16_t calStyle = kTextStyle;
  if (hasList && statcalc::ListSysIsSlotReadOnly(slot)) {
    cal = "\xee\x7b";
    calStyle = kReadOnlyStyle;
  } else if (hasList) {
    char formula[kTokLineBytes];
    // An empty text in LISTCAL stands for no formula (the item is padded
    // with empty texts up to the highest slot that has one).
    if (statcalc::ListCalGet(slot, formula, sizeof formula) && formula[0] != '\0') {
      StatValueHolder text(reinterpret_cast<const std::uint8_t*>(formula), false, static_cast<std::uint32_t>(std::strlen(formula) + 1));
      cal = Whole(text.ShortText(visibleColumns_), kCellBytes);
    }
  }
  if (entryMark_ && slot == column_ && row_ >= kStatCalRow) cal = ">";
  SetLabel(calCells_[si], calTexts_[si], cal, calStyle);
}

void StatListGrid::RefreshCells() {
  for (int i = 0; i < visibleColumns_; ++i) RefreshColumn(i);
  for (int k = 0; k < kMaxVisibleRows; ++k) {
    const int row = firstRow_ + k;
    SetLabel(rowNumbers_[static_cast<size_t>(k)], rowTexts_[static_cast<size_t>(k)], row <= 9999 ? std::to_string(row) : "",
             kRowNumberStyle);
  }
}

void StatListGrid::ScrollToCursor() {
  if (column_ >= firstColumn_ + visibleColumns_) firstColumn_ = column_ - visibleColumns_ + 1;
  if (column_ < firstColumn_) firstColumn_ = column_;
  if (row_ >= 1 && row_ <= 9999) {
    if (row_ < firstRow_) firstRow_ = row_;
    if (row_ >= firstRow_ + visibleRows_) firstRow_ = row_ - visibleRows_ + 1;
  }
  UpdateScrollBars();
  RefreshCells();
}

void StatListGrid::ScrollToRow(int firstRow) {
  firstRow_ = std::clamp(firstRow, 1, 9999);
  UpdateScrollBars();
  RefreshCells();
}

void StatListGrid::RecomputeVerticalMaximum() {
  vMax_ = VerticalMaximum();
  UpdateScrollBars();
}

bool StatListGrid::GrowVerticalMaximum() {
  const int wanted = VerticalMaximum();
  if (wanted <= vMax_) return false;
  vMax_ = wanted;
  UpdateScrollBars();
  return true;
}

void StatListGrid::CursorColumnDropped() {
  row_ = kStatNameRow;
  ScrollToRow(1);
  MessageQueue* queue = GuiGetMessageQueue();
  if (parent != nullptr && queue != nullptr) queue->Push(GuiMessage(GuiMessage::SignalType(kMovedSignalId, 8), parent));
}

int StatListGrid::ColumnsInUse() const {
  const int count = static_cast<int>(ListSysCount());
  return count < 6 ? 6 : count > 99 ? 99 : count;
}

int StatListGrid::HorizontalMaximum() const { return std::min(ColumnsInUse() + 1, 100); }

int StatListGrid::VerticalMaximum() const {
  int32_t longest = 0;
  const int columns = ColumnsInUse();
  for (int s = 1; s <= columns; ++s) longest = std::max(longest, statcalc::StatSlotLength(s));
  return static_cast<int>(std::clamp<int32_t>(longest + 1, 101, 10000));
}

// The ranges of both bars from the view: a maximum computed anew at the
// first position, grown so the view and the cursor fit, at most 100
// columns and 10000 rows.
void StatListGrid::UpdateScrollBars() {
  if (firstColumn_ == 1) hMax_ = HorizontalMaximum();
  if (hMax_ <= firstColumn_ + visibleColumns_ && hMax_ < 100) hMax_ = firstColumn_ + visibleColumns_ + 1;
  if (hMax_ <= column_ + 1 && column_ < 99) hMax_ = column_ + 2;
  hMax_ = std::min(hMax_, 100);
  // A view wider than what is left of the range (more columns shown than
  // before) is pulled back so that it ends on column 99.
  if (firstColumn_ > hMax_ - visibleColumns_) firstColumn_ = std::max(1, hMax_ - visibleColumns_);
  if (firstRow_ == 1) vMax_ = std::max(vMax_, VerticalMaximum());
  if (vMax_ < firstRow_ + visibleRows_) vMax_ = firstRow_ + visibleRows_ + 1;
  if (vMax_ > 10000) {
    // The view ends on row 9999.
    vMax_ = 10000;
    firstRow_ = 10000 - visibleRows_;
  }
  if (hBar_ != nullptr) {
    hBar_->SetInfo(ScrollInfo{1, static_cast<std::int16_t>(hMax_), static_cast<std::int16_t>(firstColumn_), 1,
                              static_cast<std::int16_t>(visibleColumns_)});
  }
  if (vBar_ != nullptr) {
    vBar_->SetInfo(ScrollInfo{1, static_cast<std::int16_t>(vMax_), static_cast<std::int16_t>(firstRow_), 1,
                              static_cast<std::int16_t>(visibleRows_)});
  }
}

// A scroll bar moved: the view follows its position (the cursor stays),
// a vertical maximum grows by one at the end of the range, and the
// parent hears signal 903.
void StatListGrid::Scrolled(bool vertical, int position) {
  if (vertical) {
    firstRow_ = std::clamp(position, 1, 9999);
    if (firstRow_ + visibleRows_ >= vMax_ && vMax_ <= 9999) ++vMax_;
    // Back at the top the range fits the lists again, unless that would
    // cut off the cursor's row.
    if (firstRow_ == 1) {
      const int anew = VerticalMaximum();
      if (row_ >= kStatCalRow || anew >= row_) vMax_ = anew;
    }
  } else {
    firstColumn_ = std::clamp(position, 1, 99);
    if (firstColumn_ == 1 && ColumnsInUse() + 1 >= column_) hMax_ = HorizontalMaximum();
  }
  UpdateScrollBars();
  if (parent != nullptr) {
    GuiMessage scrolled(GuiMessage::SignalType(kScrolledSignalId, 8), parent);
    parent->Message(scrolled);
  }
  RefreshCells();
  InvalidateClient();
  Draw();
}

TextLabel* StatListGrid::CursorCell() const {
  const int i = column_ - firstColumn_;
  if (i < 0 || i >= visibleColumns_) return nullptr;
  const auto si = static_cast<size_t>(i);
  if (row_ == kStatNameRow) return headers_[si];
  if (row_ >= kStatCalRow) return calCells_[si];
  const int k = row_ - firstRow_;
  return k >= 0 && k < visibleRows_ ? cells_[si][static_cast<size_t>(k)] : nullptr;
}

void StatListGrid::ShowEntryMark(bool on) {
  entryMark_ = on;
  RefreshCells();
}

// A column whose slot names no existing list has only its name row.
void StatListGrid::CheckColumn() {
  char folder[9], name[9];
  if (!statcalc::ListSysGetSlot(column_, folder, name) || !statcalc::StatIsListItem(folder, name)) row_ = kStatNameRow;
}

bool StatListGrid::MoveRow(int key) {
  const int before = row_;
  if (key == kKeyUp) {
    if (row_ >= 1 && row_ <= 9999) --row_;
  } else if (key == kGridKeyDown) {
    char folder[9], name[9];
    const bool named = statcalc::ListSysGetSlot(column_, folder, name) != 0;
    if (named && row_ < 9999) ++row_;
  }
  // The row range grows by one when the view reaches its end, and fits the
  // lists again when the view is back at the top.
  if (row_ >= 1 && row_ <= 9999) {
    const int first = row_ < firstRow_ ? row_ : row_ >= firstRow_ + visibleRows_ ? row_ - visibleRows_ + 1 : firstRow_;
    if (first + visibleRows_ >= vMax_ && vMax_ <= 9999) ++vMax_;
    if (first == 1) vMax_ = VerticalMaximum();
  }
  ScrollToCursor();
  return row_ != before;
}

bool StatListGrid::MoveColumn(int key) {
  const int before = column_;
  if (key == kKeyLeft && column_ > 1) --column_;
  if (key == kKeyRight && column_ < 99) ++column_;
  CheckColumn();
  ScrollToCursor();
  return column_ != before;
}

void StatListGrid::Select(int column, int row) {
  column_ = std::clamp(column, 1, 99);
  row_ = std::clamp(row, 0, kStatCalRow);
  CheckColumn();
  ScrollToCursor();
}

std::uint16_t StatListGrid::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kKey) {
    switch (m.code) {
      case kKeyUp:
      case kGridKeyDown:
      case kKeyLeft:
      case kKeyRight: {
        if (m.code == kKeyUp || m.code == kGridKeyDown) {
          MoveRow(m.code);
        } else {
          MoveColumn(m.code);
        }
        RedrawAndTellMoved();
        return 0;
      }
      default:
        break;
    }
  }
  if (m.type == GuiMessage::kClear) {
    DeleteAtCursor();
    return 0;
  }
  // A release while something is dragged is the editor's drop.
  if (m.type == GuiMessage::kPenUp && parent != nullptr) {
    GuiRoot* root = GuiGetRoot();
    if (root != nullptr && root->DragSource() != nullptr) return parent->Message(m);
  }
  if (m.type == GuiMessage::SignalType(kHorizontalBarId, gui_signal::kClicked) ||
      m.type == GuiMessage::SignalType(kVerticalBarId, gui_signal::kClicked)) {
    Scrolled(m.type == GuiMessage::SignalType(kVerticalBarId, gui_signal::kClicked),
             static_cast<std::int32_t>(m.U32(0)));
    return 0;
  }
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    int column = 0, row = 0;
    if (CellOfLabel(GuiMessage::SignalId(m.type), &column, &row)) {
      ClickCell(column, row);
      return 0;
    }
  }
  return Window::Message(m);
}

// The cell a clicked label shows: headers 101..104 (row 0), Cal cells
// 111..114, data cells 201..216 to 501..516 of the visible rows.
bool StatListGrid::CellOfLabel(std::uint16_t id, int* column, int* row) const {
  int i = -1;
  if (id >= 101 && id <= 104) {
    i = id - 101;
    *row = kStatNameRow;
  } else if (id >= 111 && id <= 114) {
    i = id - 111;
    *row = kStatCalRow;
  } else if (id >= 201 && id <= 516 && (id % 100) >= 1 && (id % 100) <= kMaxVisibleRows) {
    i = id / 100 - 2;
    const int k = id % 100 - 1;
    if (k >= visibleRows_) return false;
    *row = firstRow_ + k;
    if (*row > 9999) return false;
  }
  if (i < 0 || i >= visibleColumns_) return false;
  *column = firstColumn_ + i;
  return *column <= 99;
}

// A clicked cell becomes the cursor once the entry strip has committed
// what was typed (signal 901); a failed commit keeps the cursor.
void StatListGrid::ClickCell(int column, int row) {
  if (!selectionEnabled_) return;
  commitFailed_ = false;
  if (parent != nullptr) {
    GuiMessage commit(GuiMessage::SignalType(kCommitSignalId, 8), parent);
    parent->Message(commit);
  }
  if (commitFailed_) return;
  column_ = column;
  row_ = row;
  CheckColumn();
  RedrawAndTellMoved();
}

// The cells filled again and drawn; the parent hears that the cursor
// moved (signal 902).
void StatListGrid::RedrawAndTellMoved() {
  RefreshCells();
  InvalidateClient();
  Draw();
  if (parent != nullptr) {
    GuiMessage moved(GuiMessage::SignalType(kMovedSignalId, 8), parent);
    parent->Message(moved);
  }
}

// The delete message: on the name row the editor window's Close List, on
// a data row its Delete Cell; on the Cal row the column formula goes.
void StatListGrid::DeleteAtCursor() {
  if (row_ >= kStatCalRow) {
    statcalc::ListCalSet(column_, nullptr);
    RedrawAndTellMoved();
    return;
  }
  const std::uint16_t command = row_ == kStatNameRow ? 1103 : 2009;
  for (Widget* w = parent; w != nullptr; w = w->Parent()) {
    if (w->TypeCode() == kEditorWindowType) {
      GuiMessage m(GuiMessage::SignalType(command, gui_signal::kClicked), w);
      m.code = command;
      w->Message(m);
      return;
    }
  }
}

void StatListGrid::Draw() {
  // The lines belong to the same drawing block as the cells: drawn after
  // that block has ended they would reach no pixel of a partial redraw.
  BeginDraw();
  Window::Draw();
  const int w = client.Width(), h = client.Height();
  const int W = ColumnWidth(visibleColumns_) + 3;
  for (int x = 26; x <= w; x += W) DrawClientLine(x, 1, x, h - 10, GuiDefaultColorSet);
  DrawClientLine(1, 11, w - 10, 11, GuiDefaultColorSet);
  DrawClientLine(1, h - 20, w - 10, h - 20, GuiDefaultColorSet);
  EndDraw();
}

}  // namespace statwin
