// The content operations the applications call beyond typing: read-only
// and placeholder modes, fonts, pasting a node, wrapping the selection,
// collapsing it, splitting at the cursor, and the position memento kept
// over a modal run.
#include <new>

#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_states.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/modal_memento.h"
#include "backup/widgets/text_mixin.h"

namespace {

// The font walk: text nodes reached through pairs before the first other
// node, as the kind walk of the top-level text.
class FontWalk : public MathNodeVisitor {
 public:
  explicit FontWalk(const GuiFont* set) : set_(set) {}
  // Once Test clears descend_, later calls return before they can reach Test again, so a single
  // node of another type ends the walk for good, siblings still to come included.
  int Visit(MathNode* node) override {
    if (node == nullptr || !descend_) return 0;
    Test(node);
    if (descend_) node->Accept(*this);
    return 0;
  }
  int Test(MathNode* node) override {
    descend_ = true;
    if (node->TypeId() == MathTextNode::kTypeId) {
      auto* text = static_cast<MathTextNode*>(node);
      // A null set_ turns the walk into a pure query. The node from MathEmptyNodeGet is never
      // given a font, though its font is still recorded below.
      if (set_ != nullptr && node != MathEmptyNodeGet()) text->SetFont(set_);
      // Overwritten at every text node, so with mixed fonts the last one reached decides what
      // UsesFont1 and ToggleFont see.
      found_ = text->Font();
    } else if (node->TypeId() != MathPairNode::kTypeId) {
      descend_ = false;
    }
    return 0;
  }
  const GuiFont* Found() const { return found_; }

 private:
  const GuiFont* set_;
  const GuiFont* found_ = nullptr;
  bool descend_ = true;
};

}  // namespace

void MathEdit::SetMode2(bool readOnly) {
  if (readOnly == IsReadOnly()) return;
  mode_ = static_cast<std::uint8_t>(readOnly ? (mode_ | kReadOnly) : (mode_ & ~kReadOnly));
  ApplyKinds(root_, false);
}

void MathEdit::SetPlaceholderMode(bool on) {
  if (on == ((mode_ & kPlaceholders) != 0)) return;
  mode_ = static_cast<std::uint8_t>(on ? (mode_ | kPlaceholders) : (mode_ & ~kPlaceholders));
  ApplyKinds(root_, false);
}

// Fonts change the measurements of the text, so the layout is remade before drawing. No snapshot
// is taken here.
void MathEdit::SetTextFont(const GuiFont* font) {
  FontWalk walk(font);
  walk.Visit(root_.Get());
  Relayout();
  Redraw();
}

bool MathEdit::UsesFont1() const {
  FontWalk walk(nullptr);
  walk.Visit(root_.Get());
  // The null test keeps a tree without a reachable text node from matching when GuiGetFont(1) is
  // itself null.
  return walk.Found() != nullptr && walk.Found() == GuiGetFont(1);
}

// Font 1 becomes font 0 and any other font becomes font 1; without a reachable text node nothing
// changes.
void MathEdit::ToggleFont() {
  FontWalk walk(nullptr);
  walk.Visit(root_.Get());
  if (walk.Found() == nullptr) return;
  SetTextFont(GuiGetFont(walk.Found() == GuiGetFont(1) ? 0 : 1));
}

int MathEdit::PasteNode(const MathNodeHandle& node) {
  // Tested before the read-only mode, so an empty node answers 1 even in a read-only control.
  if (node.NodeOrNull() == nullptr || node->IsEmptyNode()) return 1;
  if (IsReadOnly()) return 0;
  MathNodeHandle copy(node);
  copy.Detach();
  // Taken while the selection still stands, so one undo brings back both the replaced part and its
  // selection.
  BeginChange();
  InvalidateRect(bounds);
  if (selected_) {
    MathNodeHandle r;
    // The new root comes back in r, and cursor_ receives the place where the deleted part stood,
    // which is where the insertion below goes.
    root_->DeleteSelection(r, selection_, cursor_);
    root_ = r;
    selected_ = false;
    caret_ = true;
  } else if (!caret_) {
    return 1;
  }
  MathNodeHandle r;
  root_->InsertNodeAtCursor(r, cursor_, copy);
  root_ = r;
  // EnforceLimits answers true when it has put the snapshot back; only content that was kept needs
  // a new layout here.
  if (!EnforceLimits()) Relayout();
  Redraw();
  Notice(math_edit_msg::kCaretMoved, 0, false);
  return 1;
}

void MathEdit::WrapSelection(const CalcString& before, const CalcString& after) {
  if (IsReadOnly() || (before.ByteLength() == 0 && after.ByteLength() == 0) || !selected_) return;
  BeginChange();
  InvalidateRect(bounds);
  selected_ = false;
  const MathNodeHandle node = selection_.Node();
  const std::int16_t start = selection_.Start(), end = selection_.End();
  // The end first, so that the start's position still holds; the
  // control's own cursor is not moved by these insertions.
  MathCursor atEnd(node, end);
  MathNodeHandle r;
  if (after.ByteLength() > 0) {
    // With "abc" and the range 1 to 2, ")" at 2 gives "ab)c" and "(" at 1 then gives "a(b)c". In
    // the other order, position 2 would fall before the "b".
    root_->InsertTextAtCursor(r, atEnd, after);
    root_ = r;
  }
  MathCursor atStart(node, start);
  if (before.ByteLength() > 0) {
    MathNodeHandle r2;
    root_->InsertTextAtCursor(r2, atStart, before);
    root_ = r2;
  }
  if (!EnforceLimits()) Relayout();
  Redraw();
}

// Any key but kLeft goes to the end. selected_ is not tested, so callers must come with a valid
// selection_.
void MathEdit::CollapseSelection(int key) {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr || root->Focus() != this) return;
  SetCursor(MathCursor(selection_.Node(), key == gui_key::kLeft ? selection_.Start() : selection_.End()));
  selected_ = false;
  // Input states decide how keys act, so the selection's state has to give way to the editing one
  // along with the flag.
  SetPendingState(new (std::nothrow) MathEditEditingState());
  Notice(math_edit_msg::kCaretMoved, 0, false);
  Redraw();
}

// Works only with the cursor directly in the root node; in a nested node, or at the root's end,
// out stays unset. With a root of length 5 and the cursor at 2, the range 2 to 5 moves out.
void MathEdit::SplitAtCursor(MathNodeHandle& out) {
  out.Release();
  if (!cursor_.Node().SameNode(root_)) return;
  selection_ = MathRange(root_, cursor_.Position(), root_->Length());
  selected_ = !selection_.IsEmpty();
  if (!selected_) return;
  BeginChange();
  MathNodeHandle part;
  // Copied and detached before the deletion, which works on the same selection_.
  selection_.Copy(part);
  part.Detach();
  DeleteSelectionNow();
  ApplyKinds(root_, false);
  KindOf(part);
  out = part;
}

void MathEdit::KindOf(const MathNodeHandle& tree) { ApplyKinds(tree, false); }

void MathEdit::DropSelection() {
  // Remembered because dropping the selection clears caret_; a caret that was on returns with a
  // second drawing, otherwise neither remains.
  const bool hadCaret = caret_;
  if (selected_) {
    selected_ = false;
    caret_ = false;
    Redraw();
  }
  if (hadCaret) {
    caret_ = true;
    Redraw();
  }
}

// The position memento.

namespace {

// Places are kept as node indexes, not handles, so they can be looked up again in a tree whose
// nodes were replaced meanwhile. A null owner marks a control that had no focus when saved.
class PositionMemento final : public EditMemento {
 public:
  void Restore() override;
  EditMemento* Clone() const override { return new (std::nothrow) PositionMemento(*this); }
  MathEdit* owner = nullptr;
  int cursorIndex = -1;
  std::int16_t cursorPosition = 0;
  int endIndex = -1;
  std::int16_t endPosition = 0;
  bool selected = false;
};

// The node at the index (the root's end when the index no longer exists),
// the position clamped to its length.
MathCursor CursorFor(const MathNodeHandle& root, int index, int position) {
  MathNode* node = MathNodeAt(root.Get(), index);
  if (node == nullptr) return MathCursor(root, root->Length());
  return MathCursor(node, position > node->Length() ? node->Length() : position);
}

void PositionMemento::Restore() {
  GuiRoot* root = GuiGetRoot();
  // The pointer is compared with the focus before anything is called through it.
  if (owner == nullptr || root == nullptr || root->Focus() != owner) return;
  const MathNodeHandle& tree = owner->Root();
  // The cursor is the anchor, so it must stand before SelectTo moves the other end.
  owner->MoveCursorTo(CursorFor(tree, cursorIndex, cursorPosition));
  if (selected) {
    const MathCursor end = CursorFor(tree, endIndex, endPosition);
    // Clamping can bring both ends together: saved positions 5 and 8 in a node now 3 long both
    // become 3, and only the caret is restored.
    if (!end.Equals(owner->Cursor()) && !tree->IsEmptyNode()) owner->SelectTo(end);
  }
}

}  // namespace

void MathEdit::SaveState(GuiMementoHolder* holder) {
  if (holder == nullptr) return;
  PositionMemento memento;
  GuiRoot* root = GuiGetRoot();
  if (root != nullptr && root->Focus() == this) {
    memento.owner = this;
    memento.cursorIndex = MathIndexOf(root_.Get(), cursor_.Node().NodeOrNull());
    memento.cursorPosition = cursor_.Position();
    memento.selected = selected_;
    if (selected_) {
      memento.endIndex = MathIndexOf(root_.Get(), selectionEnd_.Node().NodeOrNull());
      memento.endPosition = selectionEnd_.Position();
    }
  }
  // The local memento dies with this call, so the holder receives a heap copy, even for an
  // unfocused control, whose Restore then does nothing.
  holder->memento.reset(memento.Clone());
}
