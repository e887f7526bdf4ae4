// The input states of a math edit: what a press, move, release, character
// or key does while editing, selecting, dragging or without the focus.
#include "backup/matheditor/edit/math_edit_states.h"

#include <new>

#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

// Translates pointer, character and key events into calls on the math edit, according to the state
// it is in. A press in the editing state places the caret and sets pressed, moves then extend the
// selection, and the release settles whether the selection state follows. The selection state
// reuses these handlers and goes back to editing once no selection is left. A press on the
// selection leads to the drag source state, while the inactive state follows a drag coming in from
// elsewhere. Successors are handed over as pending states, so the running handler can finish
// first.
MathPoint ToMath(const EditCommand& e) {
  const GuiPoint p = InputStateWidget::PointOf(e);
  return MathPoint{p.x, p.y};
}

}  // namespace

// The cast is unchecked, so these states may only be installed on a MathEdit.
MathEdit* MathEditInputState::Edit() const { return static_cast<MathEdit*>(Owner()); }

void MathEditEditingState::OnPress(EditCommand& e) {
  MathEdit* edit = Edit();
  edit->CapturePointer();
  edit->StopAutoScroll();
  // pressed still set here means the last press had no release handled; its selection is settled
  // before the new press counts.
  if (pressed) {
    if (edit->HasSelection()) edit->SetPendingState(new (std::nothrow) MathEditSelectionState());
    pressed = false;
  }
  // pressed stays false on this path, so the moves that follow drag the selection instead of
  // extending it.
  if (edit->HasSelection() && edit->SelectionContains(ToMath(e))) {
    edit->SetPendingState(new (std::nothrow) MathEditDragSourceState());
    edit->BeginDrag();
    edit->SetCaretFlag(false);
    return;
  }
  edit->CursorToPoint(ToMath(e));
  pressed = true;
}

// Takes the capture back when a selecting drag returns, but only while this edit still has the
// focus.
void MathEditEditingState::OnPointerEnter(EditCommand&) {
  GuiRoot* root = GuiGetRoot();
  if (pressed && root != nullptr && root->Focus() == Edit()) Edit()->CapturePointer();
}

// Tells the host where a selecting drag left. The message is queued, so the host handles it after
// this handler has returned.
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

// Once the capture is given up, the caret no longer follows the pointer.
void MathEditDragSourceState::OnMove(EditCommand& e) {
  if (Edit()->GiveUpCaptureOutside(ToMath(e), false)) return;
  Edit()->TrackPointer(ToMath(e));
}

void MathEditDragSourceState::OnPointerLeave(EditCommand&) { Edit()->EndTracking(); }

void MathEditDragSourceState::ProvideDragData(ClipHolder* holder) { Edit()->ProvideDragData(holder); }

InputState* MathEditDragSourceState::Clone() const { return new (std::nothrow) MathEditDragSourceState(); }

// The drop target.

void MathEditInactiveState::OnPointerEnter(EditCommand&) {
  MathNodeHandle node;
  // The fetched node is only a test of whether the drag carries usable data; it is dropped on
  // return, and dragOver keeps the answer for the moves and the release.
  dragOver = Edit()->FetchDragData(node);
  if (dragOver) {
    Edit()->CapturePointer();
    Edit()->StopAutoScroll();
  }
}

void MathEditInactiveState::OnMove(EditCommand& e) {
  if (!dragOver) return;
  if (Edit()->GiveUpCaptureOutside(ToMath(e), true)) return;
  Edit()->CheckAutoScroll(ToMath(e), false);
  // While the view scrolls by itself, the caret is not moved to the pointer as well.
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
    // Extends to the release point first, so a release that differs from the last move still
    // counts.
    edit->ExtendSelectionToPoint(ToMath(e));
    if (edit->HasSelection()) {
      edit->SetPendingState(new (std::nothrow) MathEditSelectionState());
    } else if (edit->IsReadOnly()) {
      // A tap that selects nothing in a read-only edit selects the whole content.
      edit->SelectAll();
    }
    pressed = false;
  }
  edit->StopAutoScroll();
  edit->ReleasePointer();
}

int MathEditEditingState::OnChar(EditCommand& e) {
  // Carriage return has to be tested before the check below, which turns away control characters
  // under 32.
  if (e.value == 13) {
    Edit()->NotifyParent(8);
    return 1;
  }
  if (e.value < 32) return 0;
  Edit()->InsertChar(e.value);
  return 1;
}

int MathEditEditingState::OnKey(EditCommand& e) {
  // Codes in this range arrive as keys but stand for characters, so they are inserted like typed
  // text.
  if (e.value >= 0xEC00 && e.value <= 0xEEFF) {
    Edit()->InsertChar(e.value);
  } else {
    Edit()->HandleKey(e.value);
  }
  // Reported as handled in either case, since HandleKey itself forwards to the host what it can't
  // use.
  return 1;
}

InputState* MathEditEditingState::Clone() const {
  auto* s = new (std::nothrow) MathEditEditingState();
  if (s != nullptr) s->pressed = pressed;
  return s;
}

// pressedNow carries a press still under way into the new state, which would otherwise start with
// pressed false and ignore the moves that follow.
void MathEditSelectionState::Settle(bool pressedNow) {
  if (Edit()->HasSelection()) return;
  auto* s = new (std::nothrow) MathEditEditingState();
  if (s != nullptr) s->pressed = pressedNow;
  Edit()->SetPendingState(s);
}

void MathEditSelectionState::OnPress(EditCommand& e) {
  MathEditEditingState::OnPress(e);
  // A press on the selection keeps it, so Settle does nothing and the drag source state stays
  // pending.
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
    // After a select-all, Left puts the caret at position 0 and Right at the end; otherwise the
    // arrows move the free end of the selection.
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

// Needs its own override: the inherited one would turn a copied selection state into an editing
// state.
InputState* MathEditSelectionState::Clone() const {
  auto* s = new (std::nothrow) MathEditSelectionState();
  if (s != nullptr) s->pressed = pressed;
  return s;
}

InputState* MathEditInactiveState::Clone() const {
  auto* s = new (std::nothrow) MathEditInactiveState();
  if (s != nullptr) s->dragOver = dragOver;
  return s;
}
