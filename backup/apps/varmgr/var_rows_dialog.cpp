/*
 * Builds the shared row window and keeps its scroll position, focus and row marks in step. A
 * derived window adds the menu, rows and buttons, reports its list length through SetEntryCount
 * and fills the rows in RefreshRows. Key handling moves the focus within the visible rows, or
 * shifts the position by one entry, refreshes and selects again. Controls that could not be
 * allocated stay null, and the code here that uses the stored pointers checks for that.
 */
#include "backup/apps/varmgr/var_rows_dialog.h"

#include <algorithm>
#include <new>

#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kTitleMessage = 154;
constexpr int kInputCaption = 97;
constexpr int kCloseCaption = 105;

std::int16_t RowsShort(int v) { return static_cast<std::int16_t>(v); }

}  // namespace

VarRowsDialog::VarRowsDialog(const char* title)
    : DialogWindow(3, 0, title != nullptr ? title : SysMessageText(kTitleMessage), nullptr, 2,
                   dialog_mode::kLeaveKeyboard) {
  InitClient();
}

// Type 163 is 128 + 35, which gives row 2 and n = 3. Types 128 to 143 would be row 0 and are
// rejected; n is left untouched whenever 0 is returned.
int VarRowsDialog::RowOfSignal(std::uint16_t type, int* n) {
  if (type < 128) return 0;
  const int id = (type - 128) / 16;
  if (id < 1 || id > kVarRows) return 0;
  *n = (type - 128) % 16;
  return id;
}

void VarRowsDialog::AddMenu(const MenuShortItem* items) {
  if (auto* bar = new (std::nothrow) MenuBar(items, gui_type::kMenuBar)) Add(bar, 0);
  InitClient();
}

void VarRowsDialog::AddRows(int frameTop, int frameBottom, bool folderRows) {
  const Rect& c = client;
  ScrollInfo info;
  info.minimum = 0;
  info.maximum = 0;
  info.position = 0;
  info.step = 1;
  info.visible = kVarRows;
  bar_ = new (std::nothrow) VerticalScrollBar(Rect{RowsShort(c.right - 9), RowsShort(frameTop), c.right, RowsShort(frameBottom)}, info,
                                              kVarScrollBarId);
  if (bar_ != nullptr) Add(bar_, 0);
  // Rows are 10 pixels apart: with frameTop 20 the first covers 21 to 30 and the second starts at
  // 31. Their ids run from 1 to 16, the numbering Row and FocusedRow use.
  int top = frameTop + 1;
  for (int i = 0; i < kVarRows; ++i) {
    const Rect r{c.left, RowsShort(top), RowsShort(c.right - 11), RowsShort(top + 9)};
    ListItem* row = folderRows ? new (std::nothrow) ListItem(r, ListItem::FolderRow{}, static_cast<std::uint16_t>(i + 1), 0x8000)
                               : new (std::nothrow) ListItem(r, "", static_cast<std::uint16_t>(i + 1), 0x8000);
    rows_[i] = row;
    if (row != nullptr) Add(row, 0);
    top = r.bottom + 1;
  }
}

void VarRowsDialog::AddButtons(std::uint16_t inputId) {
  const Rect& c = client;
  // The two buttons and the gap between them span 85 columns, m to m + 84, and are centred as one
  // block.
  const int m = (geo::Width(c) + 1 - 85) / 2 + c.left;
  const int top = c.bottom - 17;
  auto* input = new (std::nothrow)
      TextButton(Rect{RowsShort(m), RowsShort(top), RowsShort(m + 38), RowsShort(top + 11)}, SysMessageText(kInputCaption), inputId, 0x8080);
  auto* close = new (std::nothrow) TextButton(Rect{RowsShort(m + 46), RowsShort(top), RowsShort(m + 84), RowsShort(top + 11)},
                                              SysMessageText(kCloseCaption), gui_id::kClose, 0x8080);
  for (Widget* b : {static_cast<Widget*>(input), static_cast<Widget*>(close)}) {
    if (b == nullptr) continue;
    b->RemoveStatus(gui_status::kSelectable);
    Add(b, 0);
  }
}

// Every mark is combined with entry, so a row that falls blank after scrolling loses the marks of
// the entry it showed before.
void VarRowsDialog::ShowRowMarks(ListItem* row, bool entry, bool checked, bool locked, bool current) {
  row->SetChecked(entry && checked);
  row->SetMarker(entry && locked);
  row->SetSelected(entry && current, false);
  const std::uint16_t style = row->GetStyle();
  row->SetStyle(static_cast<std::uint16_t>(entry ? (style | gui_button::kEnabled) : (style & ~gui_button::kEnabled)));
}

void VarRowsDialog::RedrawIfVisible() {
  if (HasStatus(gui_status::kVisible)) {
    // The qualified call goes straight to Widget's handler, past any override in a derived window.
    GuiMessage redraw(GuiMessage::kRedraw, this);
    Widget::Message(redraw);
  }
}

std::uint16_t VarRowsDialog::DeliverText(const char* text, std::uint16_t inputId) {
  const int status = GuiStoreDeliveredText(text);
  if (status != 0) {
    AppShowError(status, 0);
    return 0;
  }
  return inputId;
}

void VarRowsDialog::SetEntryCount(int count) {
  count_ = count;
  // Pulls the position back when the list shrinks: 20 entries at position 10 would fill only 10
  // rows, so it becomes 4. With fewer than 16 entries it becomes 0.
  if (count - position_ < kVarRows) position_ = std::max(0, count - kVarRows);
  if (bar_ != nullptr) {
    ScrollInfo info = bar_->Info();
    info.minimum = 0;
    info.maximum = static_cast<std::int16_t>(count);
    info.position = static_cast<std::int16_t>(position_);
    info.visible = kVarRows;
    bar_->SetInfo(info);
  }
}

int VarRowsDialog::FocusedRow() const {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  for (int i = 0; i < kVarRows; ++i) {
    // The null test matters when nothing has the focus: a row that was not created would otherwise
    // match it.
    if (rows_[i] != nullptr && rows_[i] == focus) return i + 1;
  }
  return 0;
}

void VarRowsDialog::SelectRow(int row) {
  ListItem* item = Row(row);
  // A disabled row is refused, so Down below the last entry leaves the focus where it is.
  if (item == nullptr || !item->IsEnabled()) return;
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(item);
  item->SetSelected(true, true);
}

bool VarRowsDialog::HandleRowKey(const GuiMessage& m) {
  if (m.type != GuiMessage::kKey) return false;
  const int row = FocusedRow();
  if (row == 0) return false;
  if (m.code == gui_key::kDown) {
    if (row == kVarRows) {
      // With 20 entries the position stops at 4. Refreshing comes before selecting because
      // SelectRow tests the row's enabled state, which must belong to the new entry. The key
      // counts as handled even at the end of the list.
      if (position_ < count_ - kVarRows) {
        ++position_;
        RefreshRows();
        SelectRow(kVarRows);
      }
    } else {
      SelectRow(row + 1);
    }
    return true;
  }
  if (m.code == gui_key::kUp) {
    if (row == 1) {
      if (position_ > 0) {
        --position_;
        RefreshRows();
        SelectRow(1);
      }
    } else {
      SelectRow(row - 1);
    }
    return true;
  }
  return false;
}
