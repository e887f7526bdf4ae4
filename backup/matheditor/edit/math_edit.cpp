// MathEdit: content, layout, drawing, selection, limits and undo.
#include "backup/matheditor/edit/math_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/matheditor/edit/math_edit_states.h"
#include "backup/matheditor/edit/math_edit_window.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/matheditor/nodes/math_linear_text.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

constexpr std::uint8_t kInvertMode = 2;
// The glyphs keep their blank column on their left, so a caret bar on the
// caret line itself would join the last column of the character before
// it: the bar stands one column further right.
constexpr int kCaretGap = 1;

// Gives the top-level text nodes (those reached through pairs before the
// first template) the kind, or every text node with allLevels.
class KindSetter : public MathNodeVisitor {
 public:
  KindSetter(int kind, bool allLevels) : kind_(kind), all_(allLevels) {}
  // The test comes before the descent, so a node decides whether its own children are reached.
  // descend_ is switched back on only inside Test, so once a template has switched it off, a walk
  // without kind 2 or allLevels touches nothing further: with text a, a root sign and text b
  // joined by pairs, a gets the kind and b keeps its old one.
  int Visit(MathNode* node) override {
    if (node == nullptr) return 0;
    if (descend_ || kind_ == 2 || all_) {
      Test(node);
      if (descend_ || kind_ == 2 || all_) node->Accept(*this);
    }
    return 0;
  }
  int Test(MathNode* node) override {
    descend_ = true;
    if (node->TypeId() == MathTextNode::kTypeId) {
      // The empty node is shared between trees, so giving it a kind here would change it for its
      // other users as well.
      if (node != MathEmptyNodeGet()) static_cast<MathTextNode*>(node)->SetKind(kind_);
    } else if (node->TypeId() != MathPairNode::kTypeId) {
      descend_ = false;
    }
    return 0;
  }

 private:
  int kind_;
  bool all_;
  bool descend_ = true;
};

// Finds a node whose laid-out box no longer fits the 16-bit coordinates:
// past 32767 pixels an edge wraps round, so a box ends left of (or above)
// its start, or starts left of (or above) the root's origin.
class MathCoordinateWrapSearch : public MathNodeVisitor {
 public:
  int Visit(MathNode* node) override {
    if (node == nullptr || wrapped) return 0;
    Test(node);
    if (!wrapped) node->Accept(*this);
    return 0;
  }
  int Test(MathNode* node) override {
    // For example, a box starting at 32760 and 20 pixels wide should end at 32780, which is stored
    // as -32756 and so lies left of its start.
    if (node->Right() < node->Left() || node->Bottom() < node->Top() || node->Left() < 0 || node->Top() < 0)
      wrapped = true;
    return 0;
  }
  bool wrapped = false;
};

}  // namespace

MathEditSnapshot::MathEditSnapshot(const MathEditSnapshot& other) { *this = other; }

// The input state is owned by its snapshot, so it is cloned and two snapshots never share one. A
// source without a state leaves this one without a state too.
MathEditSnapshot& MathEditSnapshot::operator=(const MathEditSnapshot& other) {
  if (this == &other) return *this;
  root = other.root;
  cursor = other.cursor;
  selection = other.selection;
  inputState.reset(other.inputState != nullptr ? other.inputState->Clone() : nullptr);
  caret = other.caret;
  selected = other.selected;
  valid = other.valid;
  return *this;
}

void MathEditUndoClient::Undo() { owner_->Undo(); }
void MathEditUndoClient::Forget() { owner_->ForgetUndo(); }

// Accepts the control itself, its frame or its window, tried in that order, and gives null for any
// other widget.
const MathEdit* MathEditOf(const Widget& widget) {
  if (const auto* edit = dynamic_cast<const MathEdit*>(&widget)) return edit;
  if (const auto* host = dynamic_cast<const MathEditFrame*>(&widget)) return host->Edit();
  const auto* window = dynamic_cast<const MathEditWindow*>(&widget);
  return window != nullptr ? window->Edit() : nullptr;
}

MathEdit::MathEdit(const Rect& bounds, bool autoSize, std::uint16_t id, bool readOnly, std::int16_t nodeLimit,
                   std::int16_t charLimit)
    : InputStateWidget(bounds, 0), undoClient_(this), nodeLimit_(nodeLimit), charLimit_(charLimit) {
  mode_ = static_cast<std::uint8_t>((autoSize ? kAutoSize : 0) | (readOnly ? kReadOnly : 0) | kPlaceholders);
  if (readOnly) mode_ = static_cast<std::uint8_t>(mode_ & ~kPlaceholders);
  // Paired with GuiReleaseCaret in the destructor.
  GuiAddCaretUser();
  // The content has to exist before Layout, and Layout has to run before AutoSize, which reads the
  // edges of the laid-out tree.
  InitEmptyContent();
  SetState(new (std::nothrow) MathEditInactiveState());
  Layout();
  AutoSize();
  SetId(id);
  // Only the clicked signal (8, sent on Enter) goes to the parent.
  SetSignalMask(0x100);
  typeCode = kTypeCode;
  status |= 0x80;
  status &= static_cast<std::uint16_t>(~0x8200);
}

// The bar is hidden while the caret is still held; only then is this control's use of it given
// back.
MathEdit::~MathEdit() {
  StopAutoScroll();
  HideCaret();
  GuiReleaseCaret();
}

void MathEdit::InitEmptyContent() {
  // A failed allocation leaves the handle unset, which GuardRoot turns into a read-only control.
  root_ = MathNodeHandle(new (std::nothrow) MathTextNode("", TextKind()));
  GuardRoot();
}

void MathEdit::GuardRoot() {
  if (!root_.IsSet()) mode_ = static_cast<std::uint8_t>(mode_ | kReadOnly | 0x40);
}

// Kind 1 over all levels takes two passes: the first gives every text node kind 0, the second
// gives kind 1 back to the top-level ones, so text inside templates ends with 0. In the other
// order the first pass's result would be overwritten. Kind 2 reaches every level even without
// allLevels, because KindSetter does not stop at templates for it.
void MathEdit::ApplyKinds(const MathNodeHandle& tree, bool allLevels) {
  if (!tree.IsSet()) return;
  if (allLevels && TextKind() == 1) {
    KindSetter all(0, true);
    all.Visit(tree.Get());
    KindSetter top(1, false);
    top.Visit(tree.Get());
    return;
  }
  KindSetter walk(TextKind(), allLevels);
  walk.Visit(tree.Get());
}

// Layout.

void MathEdit::Layout() {
  if (!root_.IsSet()) return;
  root_->Layout(this);
  // With the root at 0,0, node coordinates are offsets from the client origin, so adding
  // client.left and client.top gives screen points.
  root_->MoveTo(MathPoint{0, 0});
}

// The size is taken from the fresh layout, and the parent hears of the change only after the box
// has its new size.
void MathEdit::Relayout() {
  Layout();
  AutoSize(true);
  ContentChanged();
}

// The kinds are reapplied even when the control does not size itself. The constructor passes no
// clear; the later callers do, because a shrinking box leaves old pixels behind.
void MathEdit::AutoSize(bool clear) {
  if ((mode_ & kPlaceholders) == 0) ApplyKinds(root_, false);
  if ((mode_ & kAutoSize) == 0 || !root_.IsSet()) return;
  Rect target = bounds;
  // Room after the last character for the caret bar, which stands one
  // column off the caret line; a read-only edit shows no caret.
  const int caretRoom = IsReadOnly() ? 1 : 1 + kCaretGap;
  // Left and top stay fixed, and the border widths between bounds and client are carried over.
  // With the client at 10, a tree ending at 50, an editable control (caret room 2) and a right
  // border of 3, the new right edge is 10 + 50 + 2 + 3 = 65.
  target.right = static_cast<std::int16_t>(client.left + root_->Right() + caretRoom + (bounds.right - client.right));
  target.bottom = static_cast<std::int16_t>(client.top + root_->Bottom() + (bounds.bottom - client.bottom));
  // An unchanged box ends here, so the parent gets no resize message and nothing is cleared.
  if (target == bounds) return;
  InvalidateRect(bounds);
  // This must precede Resize, after which bounds no longer holds the old box.
  if (clear) ClearUncovered(bounds, target);
  Resize(target);
  InvalidateRect(bounds);
  if (Parent() != nullptr) {
    GuiMessage m(math_edit_msg::kResized, Parent());
    m.source = this;
    Parent()->Message(m);
  }
}

// Fills the parts of the old box that the target leaves free. The side strips take the full
// height, and the top and bottom strips only the columns both boxes share, so no corner is painted
// twice. Edges are inclusive: shrinking the right edge from 100 to 80 fills columns 81 to 100. The
// min and max calls keep a strip inside the old box even when the two boxes do not overlap.
void MathEdit::ClearUncovered(const Rect& old, const Rect& target) {
  if (!HasStatus(gui_status::kVisible)) return;
  // The pixels saved under the bar would bring old content back.
  HideCaretBar();
  const ColorSet back(1, colors[0], ColorSet::kFilled);
  const auto fill = [&](int left, int top, int right, int bottom) {
    DrawRect(Rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                  static_cast<std::int16_t>(bottom)},
             back, 0);
  };
  // Hiding the bar ends a drawing of its own, which spends what was invalid.
  InvalidateRect(old);
  BeginDraw();
  if (old.left < target.left) fill(old.left, old.top, std::min<int>(target.left - 1, old.right), old.bottom);
  if (old.right > target.right) fill(std::max<int>(target.right + 1, old.left), old.top, old.right, old.bottom);
  const int left = std::max(old.left, target.left);
  const int right = std::min(old.right, target.right);
  if (left <= right) {
    if (old.top < target.top) fill(left, old.top, right, std::min<int>(target.top - 1, old.bottom));
    if (old.bottom > target.bottom) fill(left, std::max<int>(target.bottom + 1, old.top), right, old.bottom);
  }
  EndDraw();
  // The rest of the old box is redrawn with the control.
  InvalidateRect(old);
}

void MathEdit::ContentChanged() {
  if (Parent() != nullptr && Parent()->HasStatus(gui_status::kVisible)) Notice(math_edit_msg::kChanged, 0, false);
}

// Sends a notice to the parent, directly with atOnce and otherwise through the message queue.
// Without a parent, or without a queue for a deferred notice, it is dropped. The point is worked
// out now, not on delivery, so the layout must be up to date before the call.
void MathEdit::Notice(std::uint16_t type, std::uint16_t code, bool atOnce) {
  if (Parent() == nullptr) return;
  // A hidden host has nothing to scroll into view.
  if (type == math_edit_msg::kSelectionMoved && !Parent()->HasStatus(gui_status::kVisible)) return;
  GuiMessage m(type, Parent());
  m.code = code;
  m.source = this;
  // The caret's or the selection end's screen point goes with the notice.
  if (type == math_edit_msg::kCaretMoved) {
    const Rect caret = CaretScreenRect();
    m.SetPoint(caret.left, caret.top);
  } else if (type == math_edit_msg::kSelectionMoved) {
    const MathPoint end = selectionEnd_.CaretPoint();
    m.SetPoint(static_cast<std::int16_t>(end.x + client.left), static_cast<std::int16_t>(end.y + client.top));
  }
  if (atOnce) {
    Parent()->Message(m);
  } else if (MessageQueue* q = GuiGetMessageQueue()) {
    q->PostOrReplace(m);
  }
}

// Drawing.

void MathEdit::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  // The bar goes before anything is painted, since the pixels saved under it belong to the old
  // picture.
  HideCaretBar();
  DrawFrame(1);
  if (root_.IsSet()) root_->Draw(this, 0);
  if (selected_) {
    const MathBounds b = selection_.Bounds();
    // The range's right and bottom edges lie one past its last pixel, while a Rect includes its
    // edges: bounds from 5 to 20 mark columns 5 to 19.
    const Rect r{b.left, b.top, static_cast<std::int16_t>(b.right - 1), static_cast<std::int16_t>(b.bottom - 1)};
    if (b.right > b.left) DrawRect(ClientToScreenRect(r), ColorSet(0, 0, ColorSet::kFilled), 0, kInvertMode);
  } else if (caret_) {
    ShowCaret();
  }
  EndDraw();
}

void MathEdit::Resize(const Rect& b) {
  // The pixels saved under the bar belong where the control stood.
  HideCaretBar();
  InputStateWidget::Resize(b);
}

// Caret.

namespace {
constexpr std::uint32_t kMathCaretShape = 2;  // the edit kind: a bar two pixels wide
}  // namespace

void MathEdit::AttachCaret() {
  CaretPlacement placement;
  const MathSegment s = cursor_.CaretLine();
  // The two ends of the caret line may come in either vertical order, hence the absolute value.
  placement.height = static_cast<std::int16_t>(std::abs(s.bottom.y - s.top.y));
  GuiAcquireCaret()->Cursor().Place(this, kMathCaretShape, placement);
}

// A passing hide for repainting and moving: enabled stays as it is, unlike in HideCaret, which
// also switches the cursor off. A caret owned by another widget is left alone.
void MathEdit::HideCaretBar() {
  if (GuiCaretExists() != 0 && GuiGetCaretOwner() == this) GuiAcquireCaret()->Cursor().Hide();
}

// A read-only control never shows the bar, even though caret_ may be set there and the cursor
// still moves. A caret without an owner is taken over at once; one that another widget owns is
// taken only when this control is on the focus path.
void MathEdit::ShowCaret() {
  if (IsReadOnly()) return;
  if (GuiGetCaretOwner() != this) {
    // The focused widget keeps its caret.
    if (GuiGetCaretOwner() != nullptr && !HasStatus(gui_status::kFocusPath)) return;
    AttachCaret();
  }
  const MathSegment s = cursor_.CaretLine();
  const int top = std::min(s.top.y, s.bottom.y);
  const int height = std::abs(s.bottom.y - s.top.y);
  const Rect at = ClientToScreenRect(Rect{static_cast<std::int16_t>(std::min(s.top.x, s.bottom.x) + 1 + kCaretGap),
                                          static_cast<std::int16_t>(top), 0, 0});
  TextCursor& cursor = GuiAcquireCaret()->Cursor();
  cursor.enabled = 1;
  cursor.Show(GuiPoint{at.left, at.top}, 0, height);
}

void MathEdit::HideCaret() {
  if (GuiCaretExists() == 0 || GuiGetCaretOwner() != this) return;
  TextCursor& cursor = GuiAcquireCaret()->Cursor();
  cursor.Hide();
  cursor.enabled = 0;
}

void MathEdit::Redraw() {
  InvalidateRect(bounds);
  Draw();
}

void MathEdit::OutlineSelection() {
  if (!selected_) return;
  const MathBounds b = selection_.Bounds();
  BeginDraw();
  DrawLine(GuiPoint{b.left, b.top}, GuiPoint{b.right, b.top});
  DrawLine(GuiPoint{b.right, b.top}, GuiPoint{b.right, b.bottom});
  DrawLine(GuiPoint{b.right, b.bottom}, GuiPoint{b.left, b.bottom});
  DrawLine(GuiPoint{b.left, b.bottom}, GuiPoint{b.left, b.top});
  EndDraw();
}

// The gap and the bar's width are both counted: a caret line at x 10 gives columns 11 to 12,
// before the shift to the screen.
Rect MathEdit::CaretScreenRect() const {
  const MathSegment s = cursor_.CaretLine();
  const Rect r{static_cast<std::int16_t>(s.top.x + kCaretGap), s.top.y,
               static_cast<std::int16_t>(s.top.x + kCaretGap + kMathCaretShape - 1), s.bottom.y};
  return ClientToScreenRect(r);
}

// Content.

bool MathEdit::FitsCoordinates(const MathNodeHandle& tree) {
  if (!tree.IsSet()) return true;
  tree->Layout(this);
  tree->MoveTo(MathPoint{0, 0});
  MathCoordinateWrapSearch search;
  search.Visit(tree.Get());
  // This has to be settled first: a wrapped edge reads as a small or negative number and would
  // pass the sums below.
  if (search.wrapped) return false;
  // The box grows round the tree from its home position: a host that has
  // scrolled the control left or up brings it back there (Home, a shorter
  // content), so where it stands now says nothing about what fits.
  int homeLeft = bounds.left, homeTop = bounds.top;
  if (const Widget* host = Parent()) {
    // For example, a control scrolled to -200 in a host whose bounds and client both start at 4 is
    // measured from 4.
    homeLeft = std::max<int>({homeLeft, host->bounds.left, host->client.left});
    homeTop = std::max<int>({homeTop, host->bounds.top, host->client.top});
  }
  // The sums are made in int, so a value past 32767 is still seen as such and can be refused.
  const int right = homeLeft + (client.left - bounds.left) + tree->Right() + 1 + (bounds.right - client.right);
  const int bottom = homeTop + (client.top - bounds.top) + tree->Bottom() + (bounds.bottom - client.bottom);
  return right <= INT16_MAX && bottom <= INT16_MAX;
}

// A negative limit turns both counts off and leaves only the coordinate test. With raise, the
// limits grow to what the tree needs and stay raised for later edits: 4000 characters against a
// limit of 3072 lift it to 4000. They never shrink, and they stop at 0x7FFF, the most a 16-bit
// limit holds. A raised tree can still be refused for its coordinates.
bool MathEdit::CheckLimits(const MathNodeHandle& tree, bool raise) {
  if (nodeLimit_ < 0 || charLimit_ < 0) return FitsCoordinates(tree);
  MathSizeCount count;
  if (tree.IsSet()) tree->CountNodes(count);
  if (raise) {
    nodeLimit_ = static_cast<std::int16_t>(std::max<std::int32_t>(nodeLimit_, std::min(count.nodes, 0x7FFF)));
    charLimit_ = static_cast<std::int16_t>(std::max<std::int32_t>(charLimit_, std::min(count.characters, 0x7FFF)));
    return FitsCoordinates(tree);
  }
  return count.nodes <= nodeLimit_ && count.characters <= charLimit_ && FitsCoordinates(tree);
}

// Replaces the whole content with the node, rather than adding at the caret. The limits are tested
// first, so a refused node leaves the old content and cursor in place. An unset node gives empty
// content.
bool MathEdit::InsertNode(const MathNodeHandle& node, bool raise) {
  if (!CheckLimits(node, raise)) return false;
  InvalidateRect(bounds);
  // Read before the root is replaced, while cursor_ still belongs to the tree it was placed in.
  const Rect caretAt = CaretScreenRect();
  root_ = node;
  if (!root_.IsSet()) InitEmptyContent();
  ApplyKinds(root_, false);
  selected_ = false;
  // A cursor into the old tree must not outlive it, because Relayout can end in calls that use the
  // cursor.
  cursor_ = MathCursor(root_, 0);
  Relayout();
  // The caret stays under the same screen point.
  if (caret_) cursor_ = root_->CursorAt(MathPoint::Make(caretAt.left - client.left, caretAt.top - client.top));
  // A negative position means that no place was found at that point, so the cursor goes to the
  // start.
  if (cursor_.Position() < 0) cursor_ = MathCursor(root_, 0);
  Redraw();
  return IsReady();
}

// The text becomes one text node, with no evaluation on the way.
bool MathEdit::InsertText(const CalcString& text, bool raise) {
  const bool done = InsertNode(MathNodeHandle(new (std::nothrow) MathTextNode(text, 1, TextKind())), raise);
  GuardRoot();
  return done && IsReady();
}

void MathEdit::GetText(CalcString& out, bool markSelection) {
  if (!root_.IsSet()) {
    out.InitFromText("");
    return;
  }
  // The selection is marked only when asked for and when there is one.
  root_->ToLinearText(out, markSelection && selected_ ? &selection_ : nullptr);
}

// Works on the caller's string, so the control keeps its content. "2*x" comes back as "2x", while
// "1+", which cannot be read back, comes back unchanged.
void MathEdit::GetAnswerText(CalcString& out, bool markSelection) {
  GetText(out, markSelection);
  AppEvalStringInPlace(out);
}

void MathEdit::PlaceCursorAt(int offset, bool countBytes) {
  MoveCursorTo(MathCursorAtTextOffset(root_.Get(), offset, countBytes));
}

// SetCursor alone tells the parent nothing; this adds the notice that lets a host follow the
// caret.
void MathEdit::MoveCursorTo(const MathCursor& c) {
  SetCursor(c);
  Notice(math_edit_msg::kCaretMoved, 0, false);
}

void MathEdit::SetCursor(const MathCursor& c) {
  cursor_ = c;
  selected_ = false;
  // Without a selection there is no select-all selection to collapse.
  SetSelectAllMark(false);
  caret_ = true;
  Redraw();
}

// Selection.

MathRange MathEdit::RangeBetween(const MathCursor& other) {
  MathCursor a = cursor_, b = other;
  if (b.CaretPoint().x < a.CaretPoint().x) std::swap(a, b);
  MathRange out;
  if (root_.IsSet()) root_->ResolveSelection(a, b, out);
  return out;
}

void MathEdit::SelectionChanged() {
  selected_ = !selection_.IsEmpty();
  Redraw();
}

// cursor_ stays where it was and serves as the anchor; c is the moving end. An empty range counts
// as no selection.
void MathEdit::SelectTo(const MathCursor& c) {
  selection_ = RangeBetween(c);
  SelectionChanged();
  selectionEnd_ = c;
  SetSelectAllMark(false);
}

void MathEdit::SetSelectAllMark(bool on) {
  mode_ = static_cast<std::uint8_t>(on ? (mode_ | kSelectAllMark) : (mode_ & ~kSelectAllMark));
}

void MathEdit::SelectAll() {
  cursor_ = MathCursor(root_, 0);
  caret_ = true;
  SelectTo(MathCursor(root_, root_->Length()));
  // Set after SelectTo, which clears the mark.
  if (!IsReadOnly()) SetSelectAllMark(true);
}

// Puts the cursor at the end of the range opposite the moving one. For a range from 2 to 5 whose
// moving end stands at 2, the cursor goes to 5. If the moving end lies in another node, the start
// of the range is taken.
void MathEdit::CursorToAnchor() {
  const MathNodeHandle& n = selection_.Node();
  const bool endAtStart = selectionEnd_.Node().SameNode(n) && selectionEnd_.Position() == selection_.Start();
  cursor_ = MathCursor(n, endAtStart ? selection_.End() : selection_.Start());
  caret_ = true;
}

// Limits and undo.

bool MathEdit::EnforceLimits() {
  if (CheckLimits(root_, false)) return false;
  RestoreSnapshot(snapshot_, false, true);
  Redraw();
  return true;
}

// To be called before the tree is touched, or the snapshot would already hold the change.
void MathEdit::BeginChange() {
  TakeSnapshot(snapshot_);
  undoClient_.Activate();
}

void MathEdit::TakeSnapshot(MathEditSnapshot& s) const {
  s.root = root_;
  // Gives the snapshot a tree of its own, so later edits to the content do not reach it. The
  // cursor and the selection point into the live tree and are therefore translated to the matching
  // nodes of the copy below.
  s.root.Detach();
  s.caret = caret_;
  s.selected = selected_;
  s.valid = true;
  if (caret_ || selected_) {
    s.cursor = MathTranslateCursor(root_.Get(), s.root.Get(), cursor_);
    // A cursor with no counterpart in the copy falls back to the start.
    if (!s.cursor.Node().IsSet()) s.cursor = MathCursor(s.root, 0);
  }
  s.inputState.reset(CurrentState() != nullptr ? CurrentState()->Clone() : nullptr);
  if (selected_) {
    s.selection = MathTranslateRange(root_.Get(), s.root.Get(), selection_);
    if (!s.selection.Node().IsSet()) {
      // No selection to come back to: keys then act on the caret.
      s.selected = false;
      s.inputState.reset(new (std::nothrow) MathEditEditingState());
    }
  }
}

// A snapshot does not hold the moving end, so it is worked out from the cursor: with a range from
// 2 to 5 and the cursor at 5, the moving end is 2. It is the counterpart of CursorToAnchor.
void MathEdit::SelectionEndFromRange() {
  const MathNodeHandle& n = selection_.Node();
  const bool cursorAtEnd = cursor_.Node().SameNode(n) && cursor_.Position() == selection_.End();
  selectionEnd_ = MathCursor(n, cursorAtEnd ? selection_.Start() : selection_.End());
}

// With a snapshot that is not valid, the content stays and only the layout and the notices are
// renewed. Without notify, the box keeps its size and no change is announced, but the caret or
// selection notice is still posted.
void MathEdit::RestoreSnapshot(const MathEditSnapshot& s, bool withState, bool notify) {
  if (s.valid) {
    if (withState && s.inputState != nullptr) {
      // A clone is handed over, so the snapshot keeps its own state.
      if (InputState* state = s.inputState->Clone()) SetState(state);
    }
    root_ = s.root;
    cursor_ = s.cursor;
    selection_ = s.selection;
    caret_ = s.caret;
    selected_ = s.selected;
    if (selected_) SelectionEndFromRange();
  }
  ApplyKinds(root_, false);
  Layout();
  InvalidateRect(bounds);
  if (notify) {
    AutoSize(true);
    ContentChanged();
  }
  if (selected_) {
    Notice(math_edit_msg::kSelectionMoved, 0, false);
  } else if (caret_) {
    Notice(math_edit_msg::kCaretMoved, 0, false);
  }
}

void MathEdit::ReleaseUndo() {
  if (AppMainWindow* main = AppFindMainWindow()) main->ReleaseInputClient(&undoClient_);
}

// Swaps the content with the snapshot: the present is saved first and becomes the new snapshot, so
// a second call brings back what the first one undid. Without a valid snapshot it does nothing,
// not even taking the focus.
void MathEdit::Undo() {
  if (!snapshot_.valid) return;
  if (GuiRoot* r = GuiGetRoot()) r->SetFocus(this);
  MathEditSnapshot present;
  TakeSnapshot(present);
  InvalidateRect(bounds);
  RestoreSnapshot(snapshot_, true, true);
  snapshot_ = present;
  // A snapshot taken during a drop holds the drag source's state, which
  // ignores presses, characters and keys: it gives way as the inactive
  // state does, to editing.
  const std::int16_t kind = CurrentState() != nullptr ? CurrentState()->Kind() : MathEditInactiveState::kKind;
  if (kind == MathEditInactiveState::kKind || kind == MathEditDragSourceState::kKind) {
    SetState(new (std::nothrow) MathEditEditingState());
  }
  // RestoreSnapshot has posted a notice only if there was a caret or a selection; this covers the
  // remaining case, as the caret is switched on next.
  if (!caret_ && !selected_) Notice(math_edit_msg::kCaretMoved, 0, false);
  caret_ = true;
  Redraw();
}
