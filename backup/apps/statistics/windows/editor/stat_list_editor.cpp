#include "backup/apps/statistics/windows/editor/stat_list_editor.h"

#include <new>

#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_pane_gone.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

StatListEditor::StatListEditor(const Rect& bounds, int columnCount, int column, int row) : Window(bounds, 0) {
  const Rect c = client;
  grid_ = new (std::nothrow) StatListGrid(geo::Make(c.left, c.top, c.right, c.bottom - 16), columnCount, column, row);
  if (grid_ != nullptr) Add(grid_, 0);
  prefixLabel_ = new (std::nothrow) TextLabel(geo::Make(c.left, c.bottom - 13, c.left + 44, c.bottom), "", kPrefixId, 0x4041);
  if (prefixLabel_ != nullptr) Add(prefixLabel_, 0);
  entry_ = new (std::nothrow) StatListEntryLine(geo::Make(c.left + 44, c.bottom - 14, c.right, c.bottom - 1), kEntryId);
  if (entry_ != nullptr) {
    Add(entry_, 0);
    // Its focus gained and lost signals too: typing starts and stops there.
    entry_->SetSignalMask(0x3C00 | (1u << gui_signal::kFocusIn) | (1u << gui_signal::kFocusOut));
  }
  // A tap on the prefix label or the bare strip keeps the focus where it
  // is, as the grid does for its own parts.
  AddStatus(gui_status::kNoFocusOnPress);
  ShowEntry();
}

void StatListEditor::Place(const Rect& grid, const Rect& prefix, const Rect& entry) {
  if (grid_ != nullptr) grid_->Resize(grid);
  if (prefixLabel_ != nullptr) prefixLabel_->Resize(prefix);
  if (entry_ != nullptr) entry_->Resize(entry);
}

void StatListEditor::Resize(const Rect& r) {
  // The children are placed here; the parent-resized round of the base
  // would hand the entry line a message it answers by resizing again.
  Widget::Resize(r);
  Place(geo::Make(r.left, r.top, r.right, r.bottom - 18), geo::Make(r.left + 2, r.bottom - 16, r.left + 44, r.bottom - 2),
        geo::Make(r.left + 46, r.bottom - 16, r.right - 2, r.bottom - 2));
  // While typing, the cursor cell shows ">" again in the new layout.
  if (entry_ != nullptr && grid_ != nullptr && entry_->HasStatus(gui_status::kFocusPath)) {
    grid_->ShowEntryMark(true);
    grid_->InvalidateClient();
  }
}

void StatListEditor::ShowEntry(bool draw) {
  if (grid_ == nullptr) return;
  char folder[9], name[9];
  const bool empty = !statcalc::ListSysGetSlot(grid_->Column(), folder, name);
  prefix_ = StatEntryPrefix(grid_->Row(), empty);
  if (prefixLabel_ != nullptr) {
    prefixLabel_->SetText(prefix_.c_str());
    prefixLabel_->InvalidateBounds();
    // The label has no background of its own: the editor clears its place
    // first, or a shorter prefix would keep the old one's tail.
    if (draw) Draw();
  }
  if (entry_ != nullptr) {
    const std::string text = StatEntryText(grid_->Column(), grid_->Row());
    entry_->SetText(text.c_str());
    entry_->InvalidateBounds();
    if (draw) entry_->Draw();
  }
  InvalidateClient();
}

void StatListEditor::FocusCursor(bool force) {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr || grid_ == nullptr) return;
  // A refresh of an editor behind another front pane takes no focus.
  AppMainWindow* main = AppFindMainWindow();
  if (!force && main != nullptr && (main->MenuOwner() == nullptr || main->MenuOwner()->TypeCode() != kEditorTypeCode)) return;
  // Out of view, no cell keeps the focus: the grid takes it.
  Widget* cell = grid_->CursorCell();
  root->SetFocus(cell != nullptr ? static_cast<Widget*>(cell) : grid_);
}

bool StatListEditor::EndEdit(bool force) {
  if (entry_ == nullptr || grid_ == nullptr) return false;
  if (!force && !entry_->HasStatus(gui_status::kFocusPath)) return false;
  entry_->SetText("");
  entry_->EndEdit();
  grid_->ShowEntryMark(false);
  grid_->RefreshCells();
  grid_->InvalidateClient();
  FocusCursor();
  ShowEntry();
  return true;
}

bool StatListEditor::DropEntryAfterFocusLeft() {
  if (entry_ == nullptr || grid_ == nullptr || !entry_->IsEditing()) return false;
  entry_->SetText("");
  entry_->EndEdit();
  grid_->ShowEntryMark(false);
  grid_->InvalidateClient();
  grid_->Draw();
  ShowEntry();
  return true;
}

bool StatListEditor::EntryActive() const { return !StatRedefineQuestionOpen(); }

bool StatListEditor::StartsEntry(const GuiMessage& key) {
  if (key.type != GuiMessage::kKey) return false;
  const unsigned code = key.code;
  if (code == 8 || (code >= 32 && code <= 126)) return true;
  const unsigned lead = code >> 8, second = code & 0xFF;
  return (lead == 0xEC || lead == 0xED || lead == 0xEE) && second >= 0x01 && second <= 0xFE &&
         !(second >= 0xEC && second <= 0xEF);
}

std::uint16_t StatListEditor::Commit(int moveKey) {
  if (entry_ == nullptr || grid_ == nullptr) return 0;
  const std::string text = entry_->Text() != nullptr ? entry_->Text() : "";
  int caret = -1;
  const std::uint16_t e = StatCommitCell(grid_->Column(), grid_->Row(), text, &caret);
  // The commit may have run a dialog (the number base, the redefine
  // question), and a quit taken there closes this editor's pane: the
  // window waits for this handler, which must touch nothing more.
  if (AppPaneGone(this)) return e;
  if (e != 0) {
    entry_->SetEditing(false);
    // No tap moves the cursor while the error is up: the kept text must go
    // back to the cell it was typed for.
    grid_->EnableSelection(false);
    AppShowError(e, 0);
    if (AppPaneGone(this)) return e;
    grid_->EnableSelection(true);
    if (e == 47) {
      // Input into a protected list is dropped, and a tap goes on to its
      // cell.
      entry_->EndEdit();
      grid_->ShowEntryMark(false);
      FocusCursor();
      ShowEntry();
      return e;
    }
    // The typed text stays for correcting it; a tap that asked for the
    // commit moves nothing.
    grid_->SetCommitFailed(true);
    entry_->SetText(text.c_str());
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(entry_);
    entry_->SetCaret(caret);
    entry_->SetEditing(true);
    return e;
  }
  // A column formula may have made its list the longest.
  grid_->GrowVerticalMaximum();
  MoveAfterEntry(moveKey, !text.empty());
  return 0;
}

// Typing has started: the cursor cell shows ">" on the screen at once,
// not only on the next full repaint.
void StatListEditor::DrawEntryMark() {
  if (grid_ == nullptr) return;
  grid_->ShowEntryMark(true);
  grid_->InvalidateClient();
  grid_->Draw();
}

// The entry ends and the cursor moves: up, or down unless an empty entry
// stands on the name row.
void StatListEditor::MoveAfterEntry(int key, bool holdsText) {
  entry_->EndEdit();
  grid_->ShowEntryMark(false);
  if (key == kMoveUp || (key == kMoveDown && (grid_->Row() != kStatNameRow || holdsText))) grid_->MoveRow(key);
  grid_->RefreshCells();
  FocusCursor();
  ShowEntry();
  grid_->InvalidateClient();
  grid_->Draw();
}

// Up (signal 11), down and Enter (12, 13) in the entry line: what was
// typed is committed first; with nothing typed the cursor just moves.
void StatListEditor::CommitAndMove(int key) {
  if (entry_ == nullptr || grid_ == nullptr) return;
  if (entry_->IsEditing()) {
    Commit(key);
    return;
  }
  MoveAfterEntry(key, entry_->Text() != nullptr && entry_->Text()[0] != '\0');
}

bool StatListEditor::DropFromDragSource() {
  GuiRoot* root = GuiGetRoot();
  Widget* source = root != nullptr ? root->DragSource() : nullptr;
  if (source == nullptr) return false;
  ClipHolder holder;
  GuiMessage ask(app_msg::kAskClip, source);
  ask.source = this;
  ask.SetPointer(&holder);
  source->Message(ask);
  const ClipData* clip = holder.Held();
  if (clip == nullptr || !clip->HasFormat(clip_format::kText)) return true;
  CalcString text;
  clip->GetText(text);
  const std::uint16_t e = StatDropMatrixText(text.Text() != nullptr ? text.Text() : "");
  if (e != 0) AppShowError(e, 0);
  if (AppPaneGone(this)) return true;
  if (grid_ != nullptr) {
    grid_->RefreshCells();
    grid_->InvalidateClient();
    // The first shown column's name takes the focus.
    grid_->Select(grid_->FirstColumn(), 0);
  }
  ShowEntry();
  FocusCursor();
  return true;
}

std::uint16_t StatListEditor::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kPenUp) DropFromDragSource();
  if (m.type == GuiMessage::kPaste && entry_ != nullptr) {
    // A paste starts an entry like typing does.
    if (!entry_->HasStatus(gui_status::kFocusPath)) {
      entry_->BeginEdit();
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(entry_);
      DrawEntryMark();
    }
    entry_->Message(m);
    entry_->SetEditing(true);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kEntryId, gui_signal::kOn)) {
    // The entry line's text changed.
    if (entry_ != nullptr) entry_->SetEditing(true);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kEntryId, gui_signal::kSelected)) {
    CommitAndMove(kMoveUp);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kEntryId, gui_signal::kDeselected) ||
      m.type == GuiMessage::SignalType(kEntryId, gui_signal::kEnter)) {
    CommitAndMove(kMoveDown);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kEntryId, gui_signal::kFocusIn) && entry_ != nullptr && grid_ != nullptr) {
    // Typing starts: the cursor cell in view, showing ">".
    entry_->BeginEdit();
    if (grid_->CursorCell() == nullptr) grid_->ScrollToCursor();
    DrawEntryMark();
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kEntryId, gui_signal::kFocusOut) && entry_ != nullptr && grid_ != nullptr) {
    // Left without typing: the cells and the entry strip as they were.
    if (!entry_->IsEditing()) {
      entry_->EndEdit();
      grid_->ShowEntryMark(false);
      grid_->InvalidateClient();
      ShowEntry();
    }
    return 0;
  }
  if (m.type == GuiMessage::SignalType(StatListGrid::kCommitSignalId, 8)) {
    // What the entry line holds is committed before the cursor moves.
    if (grid_ != nullptr) grid_->SetCommitFailed(false);
    if (entry_ != nullptr && entry_->IsEditing()) Commit(0);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(StatListGrid::kScrolledSignalId, 8)) {
    // After a scroll: ">" again in the cursor cell while typing, else the
    // cursor cell (when in view) takes the focus.
    if (entry_ != nullptr && entry_->HasStatus(gui_status::kFocusPath)) {
      if (grid_ != nullptr) grid_->ShowEntryMark(true);
    } else {
      FocusCursor();
    }
    return 0;
  }
  if (m.type == GuiMessage::SignalType(StatListGrid::kMovedSignalId, 8)) {
    FocusCursor();
    ShowEntry();
    return 0;
  }
  if (m.type == GuiMessage::kKey && entry_ != nullptr && !entry_->HasStatus(gui_status::kFocusPath) && StartsEntry(m)) {
    entry_->BeginEdit();
    entry_->SetEditing(true);
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(entry_);
    DrawEntryMark();
    entry_->Message(m);
    return 0;
  }
  return Window::Message(m);
}

}  // namespace statwin
