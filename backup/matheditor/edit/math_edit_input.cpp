// What a math edit does with messages and keys, its cursor moves and its
// deletion.
#include <cstring>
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

// The control.

std::uint16_t MathEdit::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kFocusGained: {
      // The notice climbs to the host, which may run the queued messages;
      // one of them may take this edit off the screen (its window rebuilt
      // its lines): the edit then takes neither the caret nor a state.
      GuiRoot* root = GuiGetRoot();
      const bool shown = root != nullptr && root->HasInSubtree(this);
      const std::uint16_t r = InputStateWidget::Message(m);
      if (shown && !root->HasInSubtree(this)) return r;
      selected_ = false;
      if (!IsReadOnly()) AttachCaret();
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
      HideCaret();
      SetState(new (std::nothrow) MathEditInactiveState());
      Redraw();
      Notice(math_edit_msg::kFocusOut, 0, true);
      return r;
    }
    case GuiMessage::kPenDown: {
      const std::uint16_t r = InputStateWidget::Message(m);
      // A tap that moves the focus here has its release handled first: the
      // host runs the queued messages when it gains the focus, before the
      // press reaches this control. The press is then ended at once as that
      // release would end it; the capture it took would otherwise wait for
      // a release that never comes and keep every later tap and key.
      GuiRoot* gui = GuiGetRoot();
      if (gui != nullptr && !gui->PenDown() && HasStatus(gui_status::kCaptured)) {
        GuiMessage up = m;
        up.type = GuiMessage::kPenUp;
        InputStateWidget::Message(up);
      }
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
  // The caret line goes with it as a rectangle (client coordinates), so
  // that the host can move to the field or row beside it.
  const MathSegment caret = cursor_.CaretLine();
  const std::int16_t box[4] = {caret.top.x, caret.top.y, caret.bottom.x, caret.bottom.y};
  std::memcpy(m.payload, box, sizeof box);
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
