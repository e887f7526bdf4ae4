// Drag and drop of a math edit's selection: the source provides a private
// copy of its selection through message 3854; a drop on the control itself
// moves the text, a drop elsewhere inserts a copy.
#include <new>

#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_states.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

bool MathEdit::SelectionContains(MathPoint p) const { return selected_ && selection_.Bounds().Contains(p); }

void MathEdit::ClearSelection() {
  selected_ = false;
  Redraw();
}

void MathEdit::TrackPointer(MathPoint p) {
  if (!root_.IsSet()) return;
  const MathCursor c = root_->CursorAt(p);
  if (caret_ && c.Equals(cursor_)) return;
  cursor_ = c;
  // No caret inside a selection.
  caret_ = !(selected_ && selection_.Bounds().Contains(cursor_.CaretPoint()));
  Redraw();
  if (caret_) Notice(math_edit_msg::kCaretMoved, 0, false);
}

bool MathEdit::GiveUpCaptureOutside(MathPoint p, bool mayScroll) {
  if (!HasStatus(gui_status::kCaptured)) return false;
  const int x = p.x + client.left;
  const int y = p.y + client.top;
  if (geo::ContainsXY(clip, x, y)) return false;
  // A viewport hands the whole of its area to its edit, which is often
  // narrower than it: the pointer beside a short content is still over the
  // edit, and the root would route it back here at once.
  const Widget* host = Parent();
  if (host != nullptr && host->TypeCode() == MathEditFrame::kTypeCode &&
      static_cast<const MathEditFrame*>(host)->Edit() == this && geo::ContainsXY(host->clip, x, y)) {
    return false;
  }
  // A target in a narrower host scrolls while the pointer is beside it
  // (CheckAutoScroll); only a pointer above or below leaves it.
  const bool scrollsSideways = mayScroll && Parent() != nullptr &&
                               Parent()->client.right - Parent()->client.left < client.right - client.left;
  if (scrollsSideways && y >= clip.top && y <= clip.bottom) return false;
  // The kit sends every move to the capturing widget, so while a drag's
  // source or target holds it no other control could learn that the drag
  // passes over it. Once the pointer leaves, the capture goes and the same
  // move is dispatched again: the root's hover tracking tells this control
  // it was left and the control under the pointer that it was entered.
  EndTracking();
  StopAutoScroll();
  ReleasePointer();
  // Once the pen is up (the move that comes with a release) a synthesized
  // move would be taken for a new press.
  GuiRoot* root = GuiGetRoot();
  if (root != nullptr && root->PenDown()) root->Synthesize(GuiMessage::kPenMove);
  return true;
}

void MathEdit::EndTracking() {
  if (!caret_) return;
  caret_ = false;
  Redraw();
}

void MathEdit::ProvideDragData(ClipHolder* holder) {
  if (holder == nullptr || !selected_) return;
  MathNodeHandle part;
  selection_.Copy(part);
  part.Detach();
  holder->Hold(new (std::nothrow) NodeClipData(part));
}

bool MathEdit::FetchDragData(MathNodeHandle& out) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr) return false;
  ClipHolder holder;
  GuiMessage ask(math_edit_msg::kDragData, focus);
  ask.source = this;
  ask.SetPointer(&holder);
  focus->Message(ask);
  if (holder.Held() == nullptr) return false;
  return ClipToNode(holder.Held(), out);
}

int MathEdit::ClassifyDrop(const MathNodeHandle& node) {
  if (MathHasGrid(node.Get()) && MathHasGridHolding(root_.Get(), cursor_.Node().NodeOrNull())) {
    if (node->Grid() == nullptr) return 0;
    return MathFindCellRange(root_.Get(), cursor_.Node().NodeOrNull()).holder != nullptr ? 1 : 0;
  }
  return node->TypeId() == MathSubMatrixNode::kTypeId ? 1 : 2;
}

void MathEdit::DropAt(MathPoint p) {
  TrackPointer(p);
  if (IsReadOnly()) {
    selected_ = false;
    caret_ = false;
    Redraw();
  } else if (caret_) {
    InvalidateRect(bounds);
    MathNodeHandle node;
    if (FetchDragData(node)) {
      const int kind = ClassifyDrop(node);
      if (kind != 0) {
        GuiRoot* root = GuiGetRoot();
        if (root != nullptr && root->Focus() != this) root->SetFocus(this);
        BeginChange();
        node.Detach();
        if (kind == 2 && selected_) {
          // The drag came from this control: the text moves.
          const bool shared = cursor_.Node().SameNode(selection_.Node());
          cursor_.AdjustForDeletion(selection_);
          MathCursor left;
          MathNodeHandle r;
          root_->DeleteSelection(r, selection_, left);
          root_ = r;
          if (shared) cursor_ = MathCursor(left.Node(), cursor_.Position());
          selected_ = false;
        }
        if (node->Grid() != nullptr && node->TypeId() != MathSolveNode::kTypeId) {
          PasteGrid(nullptr, node->Grid(), 0, 0);
        } else {
          InsertAtCursor(node);
        }
      }
      ApplyKinds(root_, true);
      if (!EnforceLimits()) Relayout();
      Notice(math_edit_msg::kCaretMoved, 0, false);
      Redraw();
    }
  }
  SetPendingState(new (std::nothrow) MathEditEditingState());
}
