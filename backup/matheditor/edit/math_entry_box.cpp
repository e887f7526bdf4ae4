// Viewport hosts of the math edit: scrolling, fitting and the arrows.
#include "backup/matheditor/edit/math_entry_box.h"

#include <algorithm>
#include <new>

#include "backup/framework/controls/picture_art.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Scrolls a math edit by moving the edit's bounds under the host's client area. Caret, selection
// and arrow messages arrive in Message, which turns them into a point or rectangle to show, and
// MathScrollOffset gives the distance to move. The entry box adds a second stage: it realigns the
// edit after a change, then decides which arrows to show, and adding or dropping one changes the
// client and so starts the alignment again. The hosted edit can be null, so the methods test for
// it before they use it.
constexpr std::uint16_t kLeftArrowSignal = 128 + 16 * MathEntryBox::kLeftArrowId + 8;
// Message compares m.type with these two values: 6552 for the button id 401 and 6568 for 402.
constexpr std::uint16_t kRightArrowSignal = 128 + 16 * MathEntryBox::kRightArrowId + 8;

// The static keeps the picture at one address, as UpdateArrows hands that address to each left
// arrow it makes.
const GuiBitmap& LeftArrowPicture() {
  static const PictureArt art = PictureArt::Transparent({"...#.", "..##.", ".###.", "####.", ".###.", "..##.", "...#."});
  return art.Bitmap();
}

const GuiBitmap& RightArrowPicture() {
  static const PictureArt art = PictureArt::Transparent({".#...", ".##..", ".###.", ".####", ".###.", ".##..", ".#..."});
  return art.Bitmap();
}

Rect Shifted(const Rect& r, int dx, int dy) { return geo::Offset(r, dx, dy); }

}  // namespace

// MathEditFrame.

MathEditFrame::MathEditFrame(const Rect& b, std::uint16_t frameFlags) : FrameBox(b, frameFlags) {
  // The code equals MathEditWindow's and the derived boxes keep it, so 82 does not tell one kind
  // of host from another.
  typeCode = kTypeCode;
  status &= static_cast<std::uint16_t>(~0x8200);
}

// Each axis is worked out alone, and one on which r is as large as c or larger is left as it is.
// With c from 10 to 70, e from 10 to 130 and r from 100 to 101, centring asks for 40 - 101 = -61,
// but the limit 70 - 130 = -60 wins and the edit's right edge lands on the client's. With exact
// the move is 70 - 101 = -31.
GuiPoint MathScrollOffset(const Rect& r, const Rect& c, const Rect& e, bool exact) {
  const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  int dx = 0, dy = 0;
  if (r.right - r.left < c.right - c.left) {
    if (r.left < c.left) {
      dx = std::min((exact ? c.left : cx) - r.left, c.left - e.left);
    } else if (r.right > c.right) {
      dx = std::max((exact ? c.right : cx) - r.right, c.right - e.right);
    }
  }
  if (r.bottom - r.top < c.bottom - c.top) {
    if (r.top < c.top) {
      dy = std::min((exact ? c.top : cy) - r.top, c.top - e.top);
    } else if (r.bottom > c.bottom) {
      dy = std::max((exact ? c.bottom : cy) - r.bottom, c.bottom - e.bottom);
    }
  }
  return GuiPoint{static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)};
}

void MathEditFrame::ScrollToShow(const Rect& r, bool exact) {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  const GuiPoint d = MathScrollOffset(r, client, edit->bounds, exact);
  if (d.x != 0 || d.y != 0) edit->Resize(Shifted(edit->bounds, d.x, d.y));
}

// Bounds and read-only mode are taken over even when the snapshot cannot be used. A missing hosted
// edit, or either edit not being ready, stops the whole copy.
void MathEditFrame::CopyStateFrom(MathEdit& other) {
  MathEdit* edit = Edit();
  if (edit == nullptr || !edit->IsReady() || !other.IsReady()) return;
  MathEditSnapshot state;
  other.TakeSnapshot(state);
  if (state.valid && state.IsUsable()) {
    edit->RestoreSnapshot(state, true);
    edit->Relayout();
  }
  edit->Resize(other.bounds);
  edit->SetMode2(other.IsReadOnly());
}

// A point is a rectangle of no width or height, so it passes the size test in MathScrollOffset for
// any client that has some extent.
void MathEditFrame::ShowPoint(GuiPoint p, bool exact) { ScrollToShow(Rect{p.x, p.y, p.x, p.y}, exact); }

bool MathEditFrame::KeepCaretVisible(bool exact) {
  MathEdit* edit = Edit();
  if (edit == nullptr || !edit->HasCaret()) return false;
  const Rect caret = edit->CaretScreenRect();
  if (geo::ContainsRect(client, caret)) return false;
  ScrollToShow(caret, exact);
  return true;
}

std::uint16_t MathEditFrame::Message(GuiMessage& m) {
  MathEdit* edit = Edit();
  switch (m.type) {
    // The viewport is the edit's to the pointer. The edit is often narrower
    // than the box: a drag that enters the box beside a short content and
    // is released there drops into the edit.
    case GuiMessage::kPenMove:
    case GuiMessage::kPenUp:
    case GuiMessage::kPointerEntered:
    case GuiMessage::kPointerLeft:
      return edit != nullptr ? edit->Message(m) : FrameBox::Message(m);
    case GuiMessage::kPenDown:
      if (edit == nullptr) return FrameBox::Message(m);
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit);
      return edit->Message(m);
    case GuiMessage::kFocusGained: {
      const std::uint16_t r = Widget::Message(m);
      GuiRoot* root = GuiGetRoot();
      // Passed on only while the box still holds the focus, so that a focus which has gone
      // elsewhere is not pulled back.
      if (edit != nullptr && root != nullptr && root->Focus() == this) root->SetFocus(edit);
      // What was queued while the focus moved (the notices of the widget
      // that lost it among them) is handled before the caret is brought
      // into view, so that it scrolls to the state those messages leave.
      // The pen and the keys queued behind the press that moved the focus
      // wait: handled now they would reach the edit before that press (a
      // drag's moves and release, keys typed after a tap).
      // One of them may close the window the box stands in: the box is
      // not touched again then.
      const bool shown = root != nullptr && root->HasInSubtree(this);
      if (MessageQueue* queue = GuiGetMessageQueue()) queue->DispatchPendingExcept(UserInputMatcher());
      if (shown && !root->HasInSubtree(this)) return r;
      KeepCaretVisible(false);
      return r;
    }
    case math_edit_msg::kResized:
      if (edit != nullptr && Parent() != nullptr && Parent()->HasStatus(gui_status::kVisible)) {
        InvalidateRect(edit->bounds);
        Draw();
      }
      return 0;
    case math_edit_msg::kCaretMoved:
      // The message's code carries the exact flag: nonzero scrolls by just enough, zero towards
      // the middle.
      if (KeepCaretVisible(m.code != 0) && HasStatus(gui_status::kVisible)) {
        InvalidateRect(client);
        Draw();
      }
      return FrameBox::Message(m);
    case math_edit_msg::kSelectionMoved:
      // The moving end of a selection left the viewport (a drag past the
      // edge, an arrow key): the edit scrolls to bring it back.
      if (edit != nullptr && !geo::ContainsXY(client, m.X(), m.Y())) {
        ShowPoint(GuiPoint{m.X(), m.Y()}, m.code != 0);
        if (HasStatus(gui_status::kVisible)) {
          InvalidateRect(client);
          Draw();
        }
      }
      return 0;
    default:
      return FrameBox::Message(m);
  }
}

// MathEditBox.

MathEditBox::MathEditBox(GuiPoint topLeft, GuiPoint bottomRight, std::uint16_t id, std::uint16_t frameFlags,
                         bool readOnly, std::int16_t nodeLimit, std::int16_t charLimit)
    : MathEditFrame(geo::Make(topLeft.x, topLeft.y, std::max<int>(bottomRight.x, topLeft.x + 2),
                              std::max<int>(bottomRight.y, topLeft.y + 2)),
                    frameFlags) {
  // The last two numbers are the right and bottom edges, not a size. If the allocation fails,
  // edit_ stays null and the box stands without an edit.
  auto* edit = new (std::nothrow) MathEdit(geo::Make(client.left, client.top, 100, 100), true, id, readOnly, nodeLimit,
                                           charLimit);
  if (edit != nullptr) {
    edit_ = edit;
    Add(edit, 0);
  }
}

// edit_ is already null while the old edit is taken out, so nothing reaches that edit through
// Edit() meanwhile. After a null argument the box holds no pointer to the removed edit, so the
// caller must have kept its own.
void MathEditBox::SetEdit(MathEdit* edit) {
  if (edit_ != nullptr) {
    MathEdit* old = edit_;
    edit_ = nullptr;
    Remove(old, 0);
    if (edit != nullptr) Destroy(old);
  }
  if (edit != nullptr) {
    edit_ = edit;
    Add(edit, 0);
  }
}

// MathEntryBox.

MathEntryBox::MathEntryBox(GuiPoint topLeft, GuiPoint bottomRight, int alignment, std::uint16_t id,
                           std::uint16_t frameFlags, bool readOnly, std::int16_t nodeLimit, std::int16_t charLimit)
    : MathEditBox(topLeft, bottomRight, id, frameFlags, readOnly, nodeLimit, charLimit),
      leftLimit_(topLeft.x),
      rightLimit_(bottomRight.x) {
  // Bit 0 of flags_ means drag scrolling is on, bit 1 that a drag is under way, and bits 2 and 3
  // hold the alignment: alignment 1 is stored as 4.
  flags_ = static_cast<std::uint8_t>((alignment & 3) << 2);
  if (MathEdit* edit = Edit()) {
    // Set before FitToContent, because Align moves short right-aligned content back to this edge.
    anchoredRight_ = edit->bounds.right;
    FitToContent();
    UpdateArrows();
  }
}

MathEntryBox::~MathEntryBox() {
  if (leftArrow_ != nullptr) Destroy(leftArrow_);
  if (rightArrow_ != nullptr) Destroy(rightArrow_);
}

void MathEntryBox::Redraw() {
  if (!HasStatus(gui_status::kVisible)) return;
  InvalidateRect(bounds);
  Draw();
}

// Leaves a gap of two beside each arrow. With limits 10 and 70 the arrows span 10 to 14 and 66 to
// 70, and the client runs from 16 to 64. A side without an arrow keeps the edge it had.
void MathEntryBox::ApplyArrowEdges() {
  if (leftArrow_ != nullptr) client.left = static_cast<std::int16_t>(leftArrow_->bounds.right + 2);
  if (rightArrow_ != nullptr) client.right = static_cast<std::int16_t>(rightArrow_->bounds.left - 2);
}

// The limits are taken first because the arrows are placed from them, and the client is narrowed
// only once the arrows stand in their new places.
void MathEntryBox::Resize(const Rect& b) {
  const bool wider = b.left != bounds.left || b.right != bounds.right;
  leftLimit_ = b.left;
  rightLimit_ = b.right;
  InitClient();
  MathEditFrame::Resize(b);
  InitClient();
  if (leftArrow_ != nullptr) leftArrow_->Resize(geo::Make(leftLimit_, client.top, leftLimit_ + 4, client.bottom));
  if (rightArrow_ != nullptr) rightArrow_->Resize(geo::Make(rightLimit_ - 4, client.top, rightLimit_, client.bottom));
  ApplyArrowEdges();
  FrameBox::Resize(bounds);  // the children clip to the narrowed client
  // True for any change of the left or right edge, a plain move or a narrowing included; a purely
  // vertical change needs no new alignment.
  if (wider) Align();
}

void MathEntryBox::MoveEdit(int dx) {
  MathEdit* edit = Edit();
  if (edit == nullptr || dx == 0) return;
  edit->Resize(Shifted(edit->bounds, dx, 0));
}

// Answers whether the edit ended up elsewhere than it began. The bounds are read afresh at each
// step, since every move changes what the next test sees.
bool MathEntryBox::Align() {
  MathEdit* edit = Edit();
  if (edit == nullptr) return false;
  const Rect before = edit->bounds;
  const int alignment = (flags_ >> 2) & 3;
  auto c = [this] { return client; };
  auto e = [edit] { return edit->bounds; };
  if (alignment == 1 && e().right - e().left < c().right - c().left && e().right != anchoredRight_) {
    MoveEdit(anchoredRight_ - e().right);
  }
  // No empty space stays on the right while the start is hidden. With the client from 10 to 70 and
  // the edit from -20 to 50, the gaps are 20 and 30, and the smaller one moves the edit to 0 to
  // 70.
  if (e().right < c().right && e().left < c().left) MoveEdit(std::min(c().right - e().right, c().left - e().left));
  // Left-aligned content starts where the viewport does: inside the frame
  // (the client's left), not on the frame's own column at the left limit.
  const int viewLeft = leftArrow_ != nullptr ? leftLimit_ : client.left;
  // Moved back to the left limit, the edit no longer reaches past it, so UpdateArrows below drops
  // the left arrow.
  if (alignment == 0 && e().left > viewLeft) MoveEdit(viewLeft - e().left);
  if (alignment == 1) {
    if (e().left > c().left && e().right > c().right) MoveEdit(-std::min(e().left - c().left, e().right - c().right));
    if (e().right < rightLimit_) MoveEdit(rightLimit_ - e().right);
    // Remembered for the next call, so that content which changes its width keeps its right edge
    // in place.
    anchoredRight_ = e().right;
  }
  const bool moved = !(before == edit->bounds);
  // May call Align again when an arrow comes or goes, so the comparison with the starting bounds
  // is made before it.
  UpdateArrows();
  if (moved) {
    InvalidateRect(before);
    InvalidateRect(edit->bounds);
  }
  return moved;
}

// The height follows the edit while the margins above and below the client are kept. With bounds
// 20 to 34, client 22 to 32 and an edit from 22 to 45, the box becomes 20 to 47. The width stays,
// and Align deals with the horizontal place.
void MathEntryBox::FitToContent() {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  const Rect old = bounds;
  if (edit->bounds.top != client.top || edit->bounds.bottom != client.bottom) {
    const int above = client.top - bounds.top, below = bounds.bottom - client.bottom;
    Rect b = bounds;
    b.top = static_cast<std::int16_t>(edit->bounds.top - above);
    b.bottom = static_cast<std::int16_t>(edit->bounds.bottom + below);
    if (!(b == bounds)) {
      MathEditFrame::Resize(b);
      ApplyArrowEdges();
      FrameBox::Resize(bounds);
      if (Parent() != nullptr) {
        // Posted rather than sent, so the parent handles it from the queue and not in the middle
        // of this resize.
        GuiMessage m(math_edit_msg::kResized, Parent());
        m.source = edit;
        if (MessageQueue* q = GuiGetMessageQueue()) q->Post(m);
      }
    }
  }
  const bool moved = Align();
  if ((moved || !(old == bounds)) && HasStatus(gui_status::kVisible)) {
    // The old rectangle is invalidated too, as a box that shrank no longer covers all of it.
    InvalidateRect(old);
    Redraw();
  }
}

void MathEntryBox::UpdateArrows() {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  // Measured against the outer limits and not the client: an arrow narrows the client, and would
  // otherwise change the very test that called for it.
  const bool wantLeft = edit->bounds.left < leftLimit_;
  const bool wantRight = edit->bounds.right > rightLimit_;
  // Ends the mutual calls between this method and Align once the shown arrows match the wanted
  // ones.
  if (wantLeft == (leftArrow_ != nullptr) && wantRight == (rightArrow_ != nullptr)) return;
  InitClient();
  if (wantLeft && leftArrow_ == nullptr) {
    leftArrow_ = new (std::nothrow) BitmapButton(geo::Make(leftLimit_, client.top, leftLimit_ + 4, client.bottom),
                                                 &LeftArrowPicture(), kLeftArrowId, 0xA000, 0, 1);
    if (leftArrow_ != nullptr) {
      leftArrow_->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
      leftArrow_->status |= 0x1020;
      Add(leftArrow_, 0);
    }
  } else if (!wantLeft && leftArrow_ != nullptr) {
    BitmapButton* arrow = leftArrow_;
    // Cleared before Destroy, so that ApplyArrowEdges and the shown tests do not use a button that
    // is going away.
    leftArrow_ = nullptr;
    Destroy(arrow);
  }
  if (wantRight && rightArrow_ == nullptr) {
    rightArrow_ = new (std::nothrow) BitmapButton(geo::Make(rightLimit_ - 4, client.top, rightLimit_, client.bottom),
                                                  &RightArrowPicture(), kRightArrowId, 0xA000, 0, 1);
    if (rightArrow_ != nullptr) {
      rightArrow_->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
      rightArrow_->status |= 0x1020;
      Add(rightArrow_, 0);
    }
  } else if (!wantRight && rightArrow_ != nullptr) {
    BitmapButton* arrow = rightArrow_;
    rightArrow_ = nullptr;
    Destroy(arrow);
  }
  ApplyArrowEdges();
  FrameBox::Resize(bounds);
  Align();
  Redraw();
}

void MathEntryBox::EnableDragScroll() {
  flags_ = static_cast<std::uint8_t>(flags_ | 1);
  if (MathEdit* edit = Edit()) edit->status &= static_cast<std::uint16_t>(~(gui_status::kSelectable | gui_status::kPointerInput));
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
}

void MathEntryBox::DisableDragScroll() {
  // Clears the drag under way together with the mode and keeps the alignment bits.
  flags_ = static_cast<std::uint8_t>(flags_ & ~3);
  if (MathEdit* edit = Edit()) edit->status |= gui_status::kSelectable | gui_status::kPointerInput;
}

// Moves of up to four are ignored without updating dragX_, so slow steps add up. After a press at
// 40, a move to 44 does nothing and one to 50 shifts the edit by 10.
void MathEntryBox::DragScroll(int x) {
  if (Edit() == nullptr || (x - dragX_ <= 4 && dragX_ - x <= 4)) return;
  InvalidateRect(Edit()->bounds);
  MoveEdit(x - dragX_);
  FitToContent();
  dragX_ = static_cast<std::int16_t>(x);
  UpdateArrows();
  Redraw();
}

void MathEntryBox::CopyStateFrom(MathEdit& other) {
  MathEditFrame::CopyStateFrom(other);
  // The copied bounds may reach past other limits than before, so the arrows are decided anew.
  UpdateArrows();
}

void MathEntryBox::ScrollBy(int dx) {
  if (Edit() == nullptr) return;
  InvalidateRect(Edit()->bounds);
  // The grabbed spot travels with the content, so a drag under way still measures from the right
  // place.
  dragX_ = static_cast<std::int16_t>(dragX_ + dx);
  MoveEdit(dx);
  FitToContent();
  UpdateArrows();
  Redraw();
}

std::uint16_t MathEntryBox::Message(GuiMessage& m) {
  MathEdit* edit = Edit();
  switch (m.type) {
    case math_edit_msg::kResized:
      FitToContent();
      return 0;
    case GuiMessage::kParentResized:
      return 0;
    case GuiMessage::kPenMove:
      if ((flags_ & 3) == 3) {
        DragScroll(m.X());
        return 0;
      }
      return MathEditFrame::Message(m);
    case GuiMessage::kPenDown:
      if ((flags_ & 1) != 0) {
        // A second press during a drag does not reset its starting point.
        if ((flags_ & 2) == 0) {
          dragX_ = m.X();
          flags_ = static_cast<std::uint8_t>(flags_ | 2);
        }
        return 0;
      }
      return MathEditFrame::Message(m);
    case GuiMessage::kPenUp:
      if ((flags_ & 3) == 3) {
        DragScroll(m.X());
        flags_ = static_cast<std::uint8_t>(flags_ & ~2);
        return 0;
      }
      return MathEditFrame::Message(m);
    case math_edit_msg::kCaretMoved:
      if (edit != nullptr && !geo::ContainsRect(client, edit->CaretScreenRect())) {
        ScrollToShow(edit->CaretScreenRect(), m.code != 0);
        UpdateArrows();
        Redraw();
      }
      // Goes straight to FrameBox, since MathEditFrame's handler would test and scroll for the
      // caret again.
      return FrameBox::Message(m);
    case math_edit_msg::kSelectionMoved:
      if (edit != nullptr && !geo::ContainsXY(client, m.X(), m.Y())) {
        ShowPoint(GuiPoint{m.X(), m.Y()}, m.code != 0);
        UpdateArrows();
        Redraw();
      }
      return 0;
    case kLeftArrowSignal:
      // A point just outside the limit is brought towards the middle, so one press scrolls about
      // half a viewport, or less where the content ends. Using client.top keeps the vertical
      // place.
      ShowPoint(GuiPoint{static_cast<std::int16_t>(leftLimit_ - 1), client.top}, false);
      UpdateArrows();
      Redraw();
      return 0;
    case kRightArrowSignal:
      ShowPoint(GuiPoint{static_cast<std::int16_t>(rightLimit_ + 1), client.top}, false);
      UpdateArrows();
      Redraw();
      return 0;
    default:
      return MathEditFrame::Message(m);
  }
}
