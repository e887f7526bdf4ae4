// What a math edit does with messages, keys, characters and the pointer.
#include <new>

#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_states.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/modal_memento.h"

namespace {

MathPoint ToMath(const EditCommand& e) {
  const GuiPoint p = InputStateWidget::PointOf(e);
  return MathPoint{p.x, p.y};
}

// Finds the template holding the target as a direct child.
class HolderSearch : public MathNodeVisitor {
 public:
  explicit HolderSearch(const MathNodeHandle& t) : target(t) {}
  int Visit(MathNode* node) override {
    if (found != nullptr || node == nullptr) return found != nullptr;
    Test(node);
    if (found == nullptr) node->Accept(*this);
    return found != nullptr;
  }
  int Test(MathNode* node) override {
    auto* t = dynamic_cast<MathTemplateNode*>(node);
    if (t != nullptr && t->HasChild(target)) found = t;
    return found != nullptr;
  }
  const MathNodeHandle& target;
  MathTemplateNode* found = nullptr;
};

}  // namespace

// States.

MathEdit* MathEditInputState::Edit() const { return static_cast<MathEdit*>(Owner()); }

void MathEditEditingState::OnPress(EditCommand& e) {
  MathEdit* edit = Edit();
  edit->CapturePointer();
  edit->StopAutoScroll();
  if (pressed) {
    if (edit->HasSelection()) edit->SetPendingState(new (std::nothrow) MathEditSelectionState());
    pressed = false;
  }
  if (edit->HasSelection() && edit->SelectionContains(ToMath(e))) {
    edit->SetPendingState(new (std::nothrow) MathEditDragSourceState());
    edit->BeginDrag();
    edit->SetCaretFlag(false);
    return;
  }
  edit->CursorToPoint(ToMath(e));
  pressed = true;
}

void MathEditEditingState::OnPointerEnter(EditCommand&) {
  GuiRoot* root = GuiGetRoot();
  if (pressed && root != nullptr && root->Focus() == Edit()) Edit()->CapturePointer();
}

void MathEditEditingState::OnPointerLeave(EditCommand& e) {
  if (!pressed || Edit()->Parent() == nullptr) return;
  GuiMessage left(math_edit_msg::kPointerLeft, Edit()->Parent());
  left.source = Edit();
  const GuiPoint p = InputStateWidget::PointOf(e);
  left.SetPoint(p.x, p.y);
  if (MessageQueue* q = GuiGetMessageQueue()) q->Post(left);
}

// The drag source.

void MathEditDragSourceState::OnRelease(EditCommand& e) {
  MathEdit* edit = Edit();
  const MathPoint p = ToMath(e);
  if (edit->HasSelection() && edit->SelectionContains(p)) {
    // Released on its own selection: only the selection goes.
    edit->ClearSelection();
    edit->CursorToPoint(p);
    edit->SetPendingState(new (std::nothrow) MathEditEditingState());
  } else {
    edit->DropAt(p);
  }
  edit->ReleasePointer();
}

void MathEditDragSourceState::OnMove(EditCommand& e) { Edit()->TrackPointer(ToMath(e)); }

void MathEditDragSourceState::OnPointerLeave(EditCommand&) { Edit()->EndTracking(); }

void MathEditDragSourceState::ProvideDragData(ClipHolder* holder) { Edit()->ProvideDragData(holder); }

InputState* MathEditDragSourceState::Clone() const { return new (std::nothrow) MathEditDragSourceState(); }

// The drop target.

void MathEditInactiveState::OnPointerEnter(EditCommand&) {
  MathNodeHandle node;
  dragOver = Edit()->FetchDragData(node);
  if (dragOver) {
    Edit()->CapturePointer();
    Edit()->StopAutoScroll();
  }
}

void MathEditInactiveState::OnMove(EditCommand& e) {
  if (!dragOver) return;
  Edit()->CheckAutoScroll(ToMath(e), false);
  if (!Edit()->AutoScrolling()) Edit()->TrackPointer(ToMath(e));
}

void MathEditInactiveState::OnPointerLeave(EditCommand&) {
  Edit()->EndTracking();
  Edit()->StopAutoScroll();
  Edit()->ReleasePointer();
  dragOver = false;
}

void MathEditInactiveState::OnRelease(EditCommand& e) {
  if (!dragOver) return;
  Edit()->StopAutoScroll();
  Edit()->ReleasePointer();
  Edit()->DropAt(ToMath(e));
}

void MathEditEditingState::OnMove(EditCommand& e) {
  if (!pressed) return;
  Edit()->CheckAutoScroll(ToMath(e), true);
  if (!Edit()->AutoScrolling()) Edit()->ExtendSelectionToPoint(ToMath(e));
}

void MathEditEditingState::OnRelease(EditCommand& e) {
  MathEdit* edit = Edit();
  if (pressed) {
    edit->ExtendSelectionToPoint(ToMath(e));
    if (edit->HasSelection()) {
      edit->SetPendingState(new (std::nothrow) MathEditSelectionState());
    } else if (edit->IsReadOnly()) {
      edit->SelectAll();
    }
    pressed = false;
  }
  edit->StopAutoScroll();
  edit->ReleasePointer();
}

int MathEditEditingState::OnChar(EditCommand& e) {
  if (e.value == 13) {
    Edit()->NotifyParent(8);
    return 1;
  }
  if (e.value < 32) return 0;
  Edit()->InsertChar(e.value);
  return 1;
}

int MathEditEditingState::OnKey(EditCommand& e) {
  if (e.value >= 0xEC00 && e.value <= 0xEEFF) {
    Edit()->InsertChar(e.value);
  } else {
    Edit()->HandleKey(e.value);
  }
  return 1;
}

InputState* MathEditEditingState::Clone() const {
  auto* s = new (std::nothrow) MathEditEditingState();
  if (s != nullptr) s->pressed = pressed;
  return s;
}

void MathEditSelectionState::Settle(bool pressedNow) {
  if (Edit()->HasSelection()) return;
  auto* s = new (std::nothrow) MathEditEditingState();
  if (s != nullptr) s->pressed = pressedNow;
  Edit()->SetPendingState(s);
}

void MathEditSelectionState::OnPress(EditCommand& e) {
  MathEditEditingState::OnPress(e);
  Settle(true);
}

void MathEditSelectionState::OnRelease(EditCommand& e) {
  MathEditEditingState::OnRelease(e);
  Settle(false);
}

void MathEditSelectionState::OnMove(EditCommand& e) {
  MathEditEditingState::OnMove(e);
  Settle(false);
}

int MathEditSelectionState::OnChar(EditCommand& e) {
  const int r = MathEditEditingState::OnChar(e);
  Settle(false);
  return r;
}

int MathEditSelectionState::OnKey(EditCommand& e) {
  MathEdit* edit = Edit();
  if (e.value == gui_key::kLeft || e.value == gui_key::kRight) {
    if ((edit->Mode() & MathEdit::kSelectAllMark) != 0) {
      edit->CollapseTo(e.value == gui_key::kRight);
      edit->SetPendingState(new (std::nothrow) MathEditEditingState());
    } else {
      edit->ExtendSelection(e.value == gui_key::kLeft ? 2 : 3);
    }
    return 1;
  }
  const int r = MathEditEditingState::OnKey(e);
  Settle(false);
  return r;
}

InputState* MathEditSelectionState::Clone() const {
  auto* s = new (std::nothrow) MathEditEditingState();
  if (s != nullptr) s->pressed = pressed;
  return s;
}

InputState* MathEditInactiveState::Clone() const {
  auto* s = new (std::nothrow) MathEditInactiveState();
  if (s != nullptr) s->dragOver = dragOver;
  return s;
}

// The control.

std::uint16_t MathEdit::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kFocusGained: {
      const std::uint16_t r = InputStateWidget::Message(m);
      selected_ = false;
      SetState(new (std::nothrow) MathEditEditingState());
      if (!caret_ && Parent() != nullptr) {
        // The first position in view: under the host's client top-left.
        const MathPoint corner = MathPoint::Make(Parent()->client.left - client.left, Parent()->client.top - client.top);
        cursor_ = root_->CursorAt(corner);
        if (cursor_.Position() < 0) cursor_ = MathCursor(root_, 0);
      } else if (!caret_) {
        cursor_ = MathCursor(root_, 0);
      }
      caret_ = true;
      Redraw();
      Notice(math_edit_msg::kFocusIn, 0, true);
      return r;
    }
    case GuiMessage::kFocusLost: {
      const std::uint16_t r = InputStateWidget::Message(m);
      selected_ = false;
      caret_ = false;
      SetState(new (std::nothrow) MathEditInactiveState());
      Redraw();
      Notice(math_edit_msg::kFocusOut, 0, true);
      return r;
    }
    case GuiMessage::kPointerEntered:
    case GuiMessage::kPointerLeft: {
      PromotePending();
      auto* state = static_cast<MathEditInputState*>(CurrentState());
      EditCommand e = PointerCommand(m.type == GuiMessage::kPointerEntered ? 4 : 5,
                                     GuiPoint{static_cast<std::int16_t>(m.X() - client.left),
                                              static_cast<std::int16_t>(m.Y() - client.top)});
      if (state != nullptr) {
        if (m.type == GuiMessage::kPointerEntered) {
          state->OnPointerEnter(e);
        } else {
          state->OnPointerLeave(e);
        }
      }
      return 0;
    }
    case math_edit_msg::kDragData:
      if (IsDragSource()) {
        PromotePending();
        if (auto* state = static_cast<MathEditInputState*>(CurrentState())) state->ProvideDragData(m.Pointer<ClipHolder>());
      }
      return 0;
    case GuiMessage::kTimer:
      AutoScrollStep();
      return 0;
    case GuiMessage::kSaveState:
      SaveState(m.Pointer<GuiMementoHolder>());
      return 0;
    case GuiMessage::kCut:
      Cut();
      return 0;
    case GuiMessage::kCopy:
      Copy();
      return 0;
    case GuiMessage::kPaste:
      if (Paste() != 0) return 0;
      return InputStateWidget::Message(m);
    case GuiMessage::kClear:
      if (!IsReadOnly()) {
        BeginChange();
        SelectAll();
        DeleteSelectionNow();
      }
      return 0;
    default:
      return InputStateWidget::Message(m);
  }
}

void MathEdit::Key(GuiMessage& m) {
  if (selected_) {
    caret_ = true;
    CursorToAnchor();
    SetState(new (std::nothrow) MathEditSelectionState());
  }
  InputStateWidget::Key(m);
}

void MathEdit::ForwardKey(int code) {
  if (Parent() == nullptr) return;
  GuiMessage m(GuiMessage::kKey, Parent());
  m.code = static_cast<std::uint16_t>(code);
  m.source = this;
  Parent()->Message(m);
}

void MathEdit::HandleKey(int code) {
  switch (code) {
    case gui_key::kLeft:
    case gui_key::kRight: {
      if (!caret_) return;
      MathCursor c = cursor_;
      if (root_->MoveCursor(c, code == gui_key::kLeft ? 2 : 3, true) == 0) {
        MoveCursorTo(c);
      } else {
        ForwardKey(code);
      }
      return;
    }
    case gui_key::kUp:
    case gui_key::kDown: {
      MathCursor c = cursor_;
      if (!selected_ && caret_ && root_->MoveCursor(c, code == gui_key::kUp ? 0 : 1, false) == 0) {
        MoveCursorTo(c);
      } else {
        ForwardKey(code);
      }
      return;
    }
    case gui_key::kHome: MoveCursorTo(MathCursor(root_, 0)); return;
    case gui_key::kEnd: MoveCursorTo(MathCursor(root_, root_->Length())); return;
    case gui_key::kBackspace: DeleteBackward(); return;
    case gui_key::kDelete: DeleteForward(); return;
    default: ForwardKey(code); return;
  }
}

void MathEdit::InsertChar(int code) {
  if (IsReadOnly()) return;
  CalcString one;
  one.InitFromChar(code);
  PasteText(one);
}

void MathEdit::CursorToPoint(MathPoint p) {
  if (root_.IsSet()) MoveCursorTo(root_->CursorAt(p));
}

void MathEdit::ExtendSelectionToPoint(MathPoint p) {
  if (!caret_ || !root_.IsSet()) return;
  const MathCursor c = root_->CursorAt(p);
  if (selected_) {
    const MathRange r = RangeBetween(c);
    if (!r.Equals(selection_)) {
      selection_ = r;
      selectionEnd_ = c;
      SelectionChanged();
    }
  } else if (!c.Equals(cursor_)) {
    SelectTo(c);
  }
}

void MathEdit::ExtendSelection(int direction) {
  MathCursor moved = selected_ ? selectionEnd_ : cursor_;
  if (root_->MoveCursor(moved, direction, false) != 0) return;
  SelectTo(moved);
  Notice(math_edit_msg::kSelectionMoved, 0, false);
}

void MathEdit::CollapseTo(bool end) {
  SetCursor(MathCursor(root_, end ? root_->Length() : 0));
  Notice(math_edit_msg::kCaretMoved, 0, false);
}

void MathEdit::DeleteSelectionNow() {
  InvalidateRect(bounds);
  MathNodeHandle r;
  root_->DeleteSelection(r, selection_, cursor_);
  root_ = r;
  selected_ = false;
  // Pending: a state may be running this (the next dispatch promotes it).
  if (GuiRoot* g = GuiGetRoot(); g != nullptr && g->Focus() == this) {
    SetPendingState(new (std::nothrow) MathEditEditingState());
    caret_ = true;
  } else {
    caret_ = false;
    SetPendingState(new (std::nothrow) MathEditInactiveState());
  }
  Relayout();
  Redraw();
}

void MathEdit::DeleteStep(int direction) {
  if (IsReadOnly()) return;
  BeginChange();
  if (selected_) {
    DeleteSelectionNow();
    return;
  }
  if (!caret_) return;
  MathCursor moved = cursor_;
  if (root_->MoveCursor(moved, direction, false) != 0) {
    ForwardKey(direction == 2 ? gui_key::kBackspace : gui_key::kDelete);
    return;
  }
  if (direction == 2) {
    DeleteBetween(moved, cursor_, direction);
  } else {
    DeleteBetween(cursor_, moved, direction);
  }
  selectionEnd_ = moved;
}

bool MathEdit::RemoveEmptyFraction(const MathNodeHandle& target) {
  HolderSearch search(target);
  search.Visit(root_.Get());
  auto* fraction = dynamic_cast<MathFractionNode*>(search.found);
  if (fraction == nullptr || fraction->First()->Length() != 0 || fraction->Second()->Length() != 0) return false;
  MathNodeHandle r;
  MathCursor caret = cursor_;
  root_->DeleteSelection(r, MathRange(fraction, 0, 1), caret);
  root_ = r;
  cursor_ = caret;
  return true;
}

void MathEdit::DeleteBetween(const MathCursor& before, const MathCursor& after, int direction) {
  InvalidateRect(bounds);
  if (cursor_.Node()->IsEmptyNode()) {
    const MathNodeHandle target = cursor_.Node();
    MathNodeHandle r;
    int code = 2;
    MathCursor c = cursor_;
    root_->LocateNode(r, target, direction, c, code);
    root_ = r;
    // A fraction left with both parts empty goes as a whole.
    if (code == 0 || (code == 1 && RemoveEmptyFraction(target))) {
      if (code == 0) cursor_ = c;
      Relayout();
      Redraw();
      return;
    }
  }
  if (!before.Node().SameNode(after.Node())) {
    cursor_ = direction == 2 ? before : after;
    Redraw();
    Notice(math_edit_msg::kCaretMoved, 0, false);
    return;
  }
  MathNode* node = before.Node().NodeOrNull();
  if (node->IsTextRange(before.Position(), after.Position())) {
    MathNodeHandle r;
    root_->DeleteSelection(r, MathRange(before.Node(), before.Position(), after.Position()), cursor_);
    root_ = r;
    if (!EnforceLimits()) Relayout();
    Redraw();
    return;
  }
  MathCursor a = before, b = after;
  MathRange out;
  root_->ResolveSelection(a, b, out);
  selection_ = out;
  selectionEnd_ = direction == 2 ? before : after;
  SelectionChanged();
  if (selected_) SetPendingState(new (std::nothrow) MathEditSelectionState());
}
