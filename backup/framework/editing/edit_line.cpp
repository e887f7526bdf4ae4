/*
 * Runs a one-line text field with single-step undo and pen dragging of its selected text, plus a
 * variant with copy and paste buttons. A press inside the selection is held back until the pen
 * moves out, which starts a drag, or lifts, which replays it as a click. A drop goes through
 * InsertText, which rebuilds the whole string, stores it and then places the caret. Conversions
 * between pixels and offsets depend on firstVisible_ and lastVisible_, so LastVisibleIndex has to
 * run after scrolling or changing the text. The drop marker borrows the shared caret.
 */
#include "backup/framework/editing/edit_line.h"

#include <algorithm>
#include <string>

#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr std::uint16_t kCaretKindEdit = 2;

bool IsArrowKey(const GuiMessage& m) {
  // The range test relies on the four arrow codes lying together, from kUp to kRight.
  return m.type == GuiMessage::kKey && m.code >= gui_key::kUp && m.code <= gui_key::kRight;
}

GuiBitmap Mark(const std::uint8_t* rows) {
  GuiBitmap b;
  b.bitsPerPixel = 1;
  b.width = 10;
  b.height = 7;
  b.transparent = 255;
  // The bitmap keeps this pointer, so the rows must outlive it; the callers pass static arrays.
  // Ten pixels at one bit each take two bytes per row, 14 bytes for the seven rows.
  b.pixels = rows;
  return b;
}

}  // namespace

const GuiBitmap& EditLineCopyMark() {
  static const std::uint8_t rows[] = {0x00, 0x00, 0x04, 0x00, 0x0E, 0x00, 0x1F, 0x00, 0x04, 0x00, 0x3C, 0x00, 0x00, 0x00};
  static const GuiBitmap mark = Mark(rows);
  return mark;
}

const GuiBitmap& EditLinePasteMark() {
  static const std::uint8_t rows[] = {0x00, 0x00, 0x3C, 0x00, 0x04, 0x00, 0x1F, 0x00, 0x0E, 0x00, 0x04, 0x00, 0x00, 0x00};
  static const GuiBitmap mark = Mark(rows);
  return mark;
}

// ---- EditLine -----------------------------------------------------------

EditLine::EditLine(const Rect& b, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength)
    : EditString(b, text, id, style, maxLength, 1) {
  Init();
}

EditLine::EditLine(int x, int y, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength)
    : EditString(x, y, text, id, style, maxLength, 1) {
  Init();
}

EditLine::EditLine(int x, int y, int width, const char* text, std::uint16_t id, std::uint16_t style,
                   std::uint16_t maxLength)
    : EditString(x, y, width, text, id, style, maxLength, 1) {
  Init();
}

void EditLine::Init() { undoText_.InitFromText(""); }

EditLine::~EditLine() { KillTimer(kAutoScrollTimer); }

void EditLine::RememberForUndo(const CalcString& before) {
  // There is one level of undo: each call overwrites the text remembered before.
  undoText_.Assign(before);
  client_.Activate();
}

void EditLine::Undo() {
  const std::string before = Text() != nullptr ? Text() : "";
  // The current text is saved before StoreText replaces it and then becomes the new undo text, so
  // a second Undo brings it back.
  const CalcString current(Text());
  StoreText(undoText_.Text());
  undoText_.Assign(current);
  PlaceCaretAfterSwap(before);
  Redraw();
}

// The caret goes to the end of what the swap put back, as if those
// characters had just been typed: left at the start, the next key would
// land in front of the text.
void EditLine::PlaceCaretAfterSwap(const std::string& before) {
  const std::string after = Text() != nullptr ? Text() : "";
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  // The common tail may not overlap the common head. Going from "abd" to "abcd", the head is 2 and
  // the tail 1, so the target is 4 - 1 = 3, just after the "c". Going from "aa" to "aaa", the head
  // already uses up the old text, the tail stays 0 and the target is 3.
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const int target = static_cast<int>(after.size() - suffix);
  const int length = Length();
  // Walking by whole characters keeps the caret from landing inside one that takes several bytes;
  // a target in the middle is rounded up to that character's end.
  int offset = 0;
  while (offset < target && offset < length) offset += CharSizeAt(offset);
  caret_ = static_cast<std::uint16_t>(std::min(offset, length));
  anchor_ = caret_;
  // 0xFFFF in both ends means no selection.
  selStart_ = 0xFFFF;
  selEnd_ = 0xFFFF;
  UpdateCaretPosition();
  ScrollToCaret();
}

void EditLine::Redraw() {
  // Outside the focus path the caret flag is dropped first, so that the drawing below does not
  // treat the caret as shown.
  if (!HasStatus(gui_status::kFocusPath)) flags_ &= static_cast<std::uint16_t>(~edit_flag::kCaretShown);
  HideCaretBar();
  InvalidateClient();
  Draw();
}

void EditLine::SelectionText(CalcString& out) const {
  const int length = Length();
  // Clamping also handles the 0xFFFF of an absent selection: in a text of length 5 both ends
  // become 5, and the empty range gives an empty result.
  const int s = std::min<int>(selStart_, length);
  const int e = std::min<int>(selEnd_, length);
  if (Text() == nullptr || e <= s) {
    out.InitFromText("");
    return;
  }
  out.InitFromText(std::string(Text() + s, static_cast<std::size_t>(e - s)).c_str());
}

int EditLine::OffsetAtX(int x) {
  if (x <= client.left || Text() == nullptr) return firstVisible_;
  const int length = Length();
  // Called for its effect on lastVisible_, which is the start of the last visible character;
  // adding that character's size gives the end of the visible text.
  LastVisibleIndex(firstVisible_);
  const int end = std::min(length, lastVisible_ + CharSizeAt(lastVisible_));
  int px = client.left;
  int offset = firstVisible_;
  while (offset < end) {
    const int w = CharWidthAt(offset);
    // The nearer edge of a character wins. For one 10 pixels wide starting at 20, x = 24 gives the
    // offset before it and x = 25 moves on to the one after it.
    if (x < px + w / 2) return offset;
    px += w;
    const int size = CharSizeAt(offset);
    if (size == 0) break;
    offset += size;
  }
  return std::min(offset, end);
}

GuiPoint EditLine::PointOfOffset(int offset) {
  const int end = Text() != nullptr ? std::min(Length(), lastVisible_ + CharSizeAt(lastVisible_)) : 0;
  // An offset scrolled out of view gets the point of the nearest visible edge. The inner max keeps
  // the upper bound from falling below the lower one, which std::clamp requires. lastVisible_ is
  // used as it stands, so it must be current.
  offset = std::clamp(offset, static_cast<int>(firstVisible_), std::max(end, static_cast<int>(firstVisible_)));
  return GuiPoint{static_cast<std::int16_t>(client.left + 1 + WidthBetween(firstVisible_, offset)), client.top};
}

void EditLine::ScrollToOffset(int offset) {
  offset = std::clamp(offset, 0, Length());
  if (offset < firstVisible_) {
    firstVisible_ = static_cast<std::uint16_t>(offset);
  } else if (offset >= lastVisible_) {
    firstVisible_ = static_cast<std::uint16_t>(FirstVisibleFor(offset));
  }
  LastVisibleIndex(firstVisible_);
}

void EditLine::SetCaretOffset(int offset) {
  caret_ = static_cast<std::uint16_t>(std::clamp(offset, 0, Length()));
  // Scrolling comes first because PointOfOffset clamps to the visible text and would otherwise
  // give an edge instead of the caret's place.
  ScrollToOffset(caret_);
  const GuiPoint p = PointOfOffset(caret_);
  caretX_ = p.x;
  caretY_ = p.y;
}

bool EditLine::IsInsideSelection(int x) {
  if (HasSelection() == 0 || Text() == nullptr) return false;
  // Both edges count as inside. For a partly scrolled-out selection the test covers its visible
  // part.
  return x >= PointOfOffset(selStart_).x && x <= PointOfOffset(selEnd_).x;
}

void EditLine::InsertText(const char* text, int x, bool move) {
  const CalcString before(Text());
  if (!HasStatus(gui_status::kFocusPath)) MoveFocusTo(this);
  RememberForUndo(before);
  // The drop offset is measured on the text as displayed, before a moved selection is cut out, and
  // is corrected afterwards.
  int pos = OffsetAtX(x);
  int first = firstVisible_;
  std::string copy = before.Text();
  if (move && HasSelection() != 0) {
    const int s = std::min<int>(selStart_, static_cast<int>(copy.size()));
    const int e = std::min<int>(selEnd_, static_cast<int>(copy.size()));
    if (e > s) {
      copy.erase(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
      // Maps an offset to the text without the selection. With "abcdef", "bc" selected (1 to 3)
      // and a drop at 5, the offset becomes 5 - 2 = 3, and "adef" turns into "adebcf". An offset
      // within the selection falls back to its start.
      const auto corrected = [s, e](int v) { return v > s ? (v < e ? s : v - (e - s)) : v; };
      pos = corrected(pos);
      first = corrected(first);
    }
  }
  const std::string inserted = text != nullptr ? text : "";
  pos = std::min(pos, static_cast<int>(copy.size()));
  const std::string result = copy.substr(0, static_cast<std::size_t>(pos)) + inserted + copy.substr(static_cast<std::size_t>(pos));
  StoreText(result.c_str());
  // Limited to the length of the text as stored, since firstVisible_ must not point past its end.
  firstVisible_ = static_cast<std::uint16_t>(std::min(first, Length()));
  LastVisibleIndex(firstVisible_);
  ShowCaret(true);
  flags_ &= static_cast<std::uint16_t>(
      ~(edit_flag::kSelection | edit_flag::kArrivalSelection | edit_flag::kPointerSelecting));
  // The old selection offsets belong to the replaced text, so they are dropped before the caret is
  // placed.
  selStart_ = selEnd_ = 0xFFFF;
  SetCaretOffset(pos + static_cast<int>(inserted.size()));
  Redraw();
}

void EditLine::MoveSelectionTo(int x) {
  CalcString selected;
  // The text is copied out first, because InsertText removes the selection from the line.
  SelectionText(selected);
  InsertText(selected.Text(), x, true);
}

bool EditLine::RequestDropText(CalcString& out) { return AppAskDraggedText(this, out); }

void EditLine::ClickAt(GuiPoint point) {
  if (!HasStatus(gui_status::kFocusPath)) MoveFocusTo(this);
  GuiMessage press = GuiMessage::Point(GuiMessage::kPenDown, point.x, point.y);
  press.target = this;
  // Goes straight to EditString: this class's own Message would see the press inside the selection
  // and hold it back again.
  EditString::Message(press);
  GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, point.x, point.y);
  release.target = this;
  EditString::Message(release);
}

void EditLine::ShowDropMarker(GuiPoint point) {
  const GuiPoint at = PointOfOffset(OffsetAtX(point.x));
  // The marker snaps to character boundaries, so small pen moves within the same half of a
  // character change nothing and cause no redraw.
  if (markerShown_ != 0 && at == marker_) return;
  Caret* shared = GuiAcquireCaret();
  TextCursor& cursor = shared->Cursor();
  cursor.Hide();
  CaretPlacement placement;
  placement.height = static_cast<std::int16_t>(lineHeight_);
  cursor.Place(this, kCaretKindEdit, placement);
  cursor.enabled = 1;
  cursor.Show(at, 0, lineHeight_);
  marker_ = at;
  markerShown_ = 1;
}

void EditLine::HideDropMarker() {
  if (markerShown_ == 0) return;
  // Another widget may have taken over the shared caret since; then it is left alone and only the
  // flag is reset. If it is still ours, it goes back to serving as the edit caret, enabled only
  // while kCaretShown is set.
  if (GuiCaretExists() != 0 && GuiGetCaretOwner() == this) {
    TextCursor& cursor = GuiAcquireCaret()->Cursor();
    cursor.Hide();
    cursor.enabled = (flags_ & edit_flag::kCaretShown) != 0 ? 1 : 0;
  }
  markerShown_ = 0;
}

void EditLine::Resize(const Rect& b) {
  HideDropMarker();
  EditString::Resize(b);
}

int EditLine::AutoScrollDirection(int x) const {
  // Two pixels at either side count as the scroll zone. For a client from 10 to 110, x up to 12
  // scrolls left, 13 to 107 does not scroll, and 108 onwards scrolls right.
  if (x <= client.left + 2) return kScrollLeft;
  if (x < client.right - 2) return kNoScroll;
  return kScrollRight;
}

void EditLine::StopAutoScroll() {
  scrollDirection_ = kNoScroll;
  KillTimer(kAutoScrollTimer);
}

void EditLine::UpdateAutoScroll(int x) {
  const int direction = AutoScrollDirection(x);
  // An unchanged direction leaves the running timer alone; restarting it on every pen move would
  // keep putting off the next step. A new direction scrolls once at once and then by timer.
  if (direction == static_cast<int>(scrollDirection_)) return;
  StopAutoScroll();
  if (direction == kNoScroll) return;
  scrollDirection_ = static_cast<std::uint32_t>(direction);
  AutoScrollStep();
  SetTimer(kAutoScrollTimer, 18, 9);
}

void EditLine::AutoScrollStep() {
  if (scrollDirection_ == kNoScroll || Text() == nullptr) return;
  const std::uint16_t before = firstVisible_;
  const int length = Length();
  int x = client.left + 1;
  if (scrollDirection_ == kScrollLeft) {
    // Adds up the widths of the characters brought in on the left until they reach the quarter
    // mark or the text's start.
    while (x < QuarterMark() && firstVisible_ > 0) {
      const int previous = PrevCharStart(firstVisible_);
      x += CharWidthAt(previous);
      firstVisible_ = static_cast<std::uint16_t>(previous);
    }
  } else {
    // Forward by the same quarter of the width, while text remains hidden
    // beyond the right edge.
    LastVisibleIndex(firstVisible_);
    while (x < QuarterMark() && lastVisible_ + CharSizeAt(lastVisible_) < length) {
      x += CharWidthAt(firstVisible_);
      firstVisible_ = static_cast<std::uint16_t>(firstVisible_ + CharSizeAt(firstVisible_));
      // Characters differ in width, so the last visible one is worked out again after each step;
      // the loop condition depends on it.
      LastVisibleIndex(firstVisible_);
    }
  }
  // Nothing moved because the text's end was already reached, so redrawing is skipped.
  if (firstVisible_ == before) return;
  LastVisibleIndex(firstVisible_);
  caret_ = scrollDirection_ == kScrollLeft ? static_cast<std::uint16_t>(lastVisible_ + CharSizeAt(lastVisible_))
                                           : firstVisible_;
  const GuiPoint p = PointOfOffset(caret_);
  caretX_ = p.x;
  caretY_ = p.y;
  const bool shown = markerShown_ != 0;
  const GuiPoint at = marker_;
  // The marker is taken down before the text moves beneath it. Showing it again at the old point
  // snaps it to the character boundary now there.
  HideDropMarker();
  Redraw();
  if (shown) ShowDropMarker(at);
}

std::uint16_t EditLine::Message(GuiMessage& m) {
  const GuiPoint point{m.X(), m.Y()};
  switch (m.type) {
    case GuiMessage::kKey:
    case GuiMessage::kCut:
    case GuiMessage::kPaste: {
      HideDropMarker();
      // Copied before EditString changes the text. Arrow keys only move the caret, so they must
      // not overwrite the undo text.
      const CalcString before(Text());
      const std::uint16_t answer = EditString::Message(m);
      if (!IsArrowKey(m)) RememberForUndo(before);
      return answer;
    }
    case app_msg::kAskClip: {
      // The line supplies its selection only as the source of a running drag; other requests get
      // the usual answer.
      if (dragState_ != kDragging || !IsDragSource()) return EditString::Message(m);
      auto* holder = m.Pointer<ClipHolder>();
      if (holder != nullptr) {
        CalcString selected;
        SelectionText(selected);
        holder->Hold(new TextClipData(selected));
      }
      return 0;
    }
    case GuiMessage::kTimer:
      if (m.code == kAutoScrollTimer) AutoScrollStep();
      return EditString::Message(m);
    case GuiMessage::kPenMove:
      if (dragState_ == kPressedInSelection) {
        // The drag starts once the pen leaves the selection, so a slightly shaky tap still counts
        // as a click.
        if (!IsInsideSelection(point.x)) {
          dragState_ = kDragging;
          BeginDrag();
        }
        return 0;
      }
      if (HasStatus(gui_status::kFocusPath)) {
        if (dragState_ == kIdle) return EditString::Message(m);
        if (IsInsideSelection(point.x)) {
          HideDropMarker();
          // Coming back over the selection returns to the pressed state: lifting there is a click,
          // and leaving again starts another drag.
          dragState_ = kPressedInSelection;
        } else {
          UpdateAutoScroll(point.x);
          ShowDropMarker(point);
        }
        return 0;
      }
      // Another line's text is dragged over this one.
      UpdateAutoScroll(point.x);
      ShowDropMarker(point);
      return 0;
    case GuiMessage::kPenDown:
      HideDropMarker();
      if (IsInsideSelection(point.x)) {
        // EditString does not see this press, so the selection survives for a possible drag.
        dragState_ = kPressedInSelection;
        return 0;
      }
      dragState_ = kIdle;
      return EditString::Message(m);
    case GuiMessage::kPenUp: {
      StopAutoScroll();
      HideDropMarker();
      // Without the focus, the pen was lifted at the end of a drag from elsewhere, so the text is
      // asked for and inserted, with nothing removed from this line.
      if (!HasStatus(gui_status::kFocusPath)) {
        CalcString dropped;
        if (RequestDropText(dropped)) InsertText(dropped.Text(), point.x, false);
        dragState_ = kIdle;
        if (HasStatus(gui_status::kCaptured)) ReleasePointer();
        return 0;
      }
      if (dragState_ == kPressedInSelection || (dragState_ == kDragging && IsInsideSelection(point.x))) {
        // Text dropped on its own selection is not moved; the held-back press and its release are
        // replayed as a click instead.
        dragState_ = kIdle;
        if (HasStatus(gui_status::kCaptured)) ReleasePointer();
        ClickAt(point);
        return 0;
      }
      if (dragState_ == kDragging) {
        dragState_ = kIdle;
        MoveSelectionTo(point.x);
        if (HasStatus(gui_status::kCaptured)) ReleasePointer();
        return 0;
      }
      return EditString::Message(m);
    }
    case GuiMessage::kFocusLost:
      StopAutoScroll();
      HideDropMarker();
      dragState_ = kIdle;
      return EditString::Message(m);
    case GuiMessage::kPointerLeft:
      // Leaving the widget can skip the move outside the selection that normally starts the drag,
      // so it is started here.
      if (dragState_ == kPressedInSelection) {
        dragState_ = kDragging;
        BeginDrag();
      }
      StopAutoScroll();
      HideDropMarker();
      return EditString::Message(m);
    default:
      return EditString::Message(m);
  }
}

// ---- CopyPasteEditLine --------------------------------------------------

CopyPasteEditLine::CopyPasteEditLine(const Rect& b, const char* text, std::uint16_t id, std::uint16_t style,
                                     std::uint16_t maxLength)
    : EditLine(b, text, id, style, maxLength) {
  CreateButtons();
}

CopyPasteEditLine::CopyPasteEditLine(int x, int y, const char* text, std::uint16_t id, std::uint16_t style,
                                     std::uint16_t maxLength)
    : EditLine(x, y, text, id, style, maxLength) {
  CreateButtons();
}

CopyPasteEditLine::CopyPasteEditLine(int x, int y, int width, const char* text, std::uint16_t id,
                                     std::uint16_t style, std::uint16_t maxLength)
    : EditLine(x, y, width, text, id, style, maxLength) {
  CreateButtons();
}

void CopyPasteEditLine::CreateButtons() {
  const auto make = [this](const GuiBitmap& mark, std::uint16_t id) {
    // The buttons start with empty rectangles and get their places in LayoutButtons when the line
    // is shown. That method uses both pointers unchecked, so every constructor has to create them.
    auto* button = new BitmapButton(Rect{0, 0, 0, 0}, &mark, id, 0x8002, app_type::kToolButton, 1);
    button->AddStatus(gui_status::kDecoration);
    button->RemoveStatus(gui_status::kSelectable);
    Add(button, 1);
    return button;
  };
  copy_ = make(EditLineCopyMark(), kCopyId);
  paste_ = make(EditLinePasteMark(), kPasteId);
}

void CopyPasteEditLine::LayoutButtons() {
  Rect b = bounds;
  // The height is fixed at 16 whatever was asked for, giving two stacked buttons of 8. With bounds
  // from 0 to 100 across and top 0, the buttons span 89 to 100 and the text area spans 6 to 83 by
  // 3 to 13.
  b.bottom = static_cast<std::int16_t>(b.top + 16);
  bounds = b;
  copy_->Resize(geo::Make(b.right - 11, b.top, b.right, b.top + 8));
  paste_->Resize(geo::Make(b.right - 11, b.top + 8, b.right, b.top + 16));
  client = geo::Make(b.left + 6, b.top + 3, b.right - 17, b.bottom - 3);
  EditLine::Resize(b);
}

std::uint16_t CopyPasteEditLine::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kShow) {
    LayoutButtons();
    return EditString::Message(m);
  }
  if (m.type == GuiMessage::SignalType(kCopyId, gui_signal::kClicked) ||
      m.type == GuiMessage::SignalType(kPasteId, gui_signal::kClicked)) {
    // A click becomes a copy or paste command sent back through Message, so a button paste takes
    // the same path as any other and is remembered for undo.
    GuiMessage command(m.type == GuiMessage::SignalType(kCopyId, gui_signal::kClicked) ? GuiMessage::kCopy : GuiMessage::kPaste,
                       this);
    return Message(command);
  }
  return EditLine::Message(m);
}

void CopyPasteEditLine::Draw() {
  if (parent == nullptr) return;
  BeginDraw();
  const ColorSet frame(1, colors[0], ColorSet::kFilled);
  DrawRect(bounds, frame, 1);
  DrawRect(geo::Inflate(client, 1), frame, 1);
  const Rect saved = clip;
  // Narrowed so that long text cannot paint over the frame and the buttons, and restored before
  // drawing ends.
  clip = geo::Intersect(clip, client);
  EditString::Draw();
  clip = saved;
  EndDraw();
}
