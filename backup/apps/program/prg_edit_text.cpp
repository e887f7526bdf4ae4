/*
 * Makes an editor of a text box: keys, pen and clipboard messages move a caret or change the text.
 * Changes go through Replace, which checks the length, sets the new text, places the caret and
 * signals the change. Offsets count bytes while a character may take two, so the code walks the
 * text by whole characters from its start. The selection lies between anchor_ and caret_, with -1
 * in anchor_ for none; it must be cleared before a change moves the caret. Drawing and pen input
 * use two opposite conversions between offsets and screen points.
 */
#include "backup/apps/program/prg_edit_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "backup/widgets/gui_message.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/modal_memento.h"
#include "backup/widgets/text_mixin.h"

namespace {

// A break is one byte, which is why the code finds the next line at a line's end plus one.
constexpr char kLineBreak = 13;
// The text box draws its lines this far inside its client area.
constexpr int kTextInset = 2;

int TextLength(const char* text) { return text != nullptr ? static_cast<int>(std::strlen(text)) : 0; }

}  // namespace

PrgEditText::PrgEditText(const Rect& bounds, std::uint16_t id, std::uint16_t style, const char* text,
                         std::uint16_t maxLength)
    : TextBox(bounds, id, style, text, maxLength) {
  SetTypeCode(kTypeCode);
  caret_ = TextLength(Text());
}

// Returns the offset after the last break before offset. In "ab", break, "cd", offset 4 gives 3;
// offset 2, on the break itself, still belongs to the first line and gives 0.
int PrgEditText::LineStart(int offset) const {
  const char* t = Text();
  int start = 0;
  for (int i = 0; i < offset; i = CharAfter(i))
    if (t[i] == kLineBreak) start = i + 1;
  return start;
}

// Returns the offset of the break, or the text's length on the last line. The offset given must be
// the start of a character.
int PrgEditText::LineEnd(int offset) const {
  const char* t = Text();
  const int length = TextLength(t);
  int i = offset;
  while (i < length && t[i] != kLineBreak) i = CharAfter(i);
  return i;
}

// The end of the text returns itself, so walks with CharAfter need a target no greater than the
// length; a larger one would never be reached.
int PrgEditText::CharAfter(int offset) const {
  const char* t = Text();
  const int length = TextLength(t);
  if (offset >= length) return length;
  // A lead byte that ends the text counts as one byte, so the result never passes the length.
  const bool pair = GuiIsLeadBytePtr(t + offset) && offset + 1 < length;
  return offset + (pair ? 2 : 1);
}

int PrgEditText::CharBefore(int offset) const {
  // Walk from the line's start: a trail byte may look like a lead byte.
  int previous = 0;
  // The walk covers the whole text before offset, so from the start of a line it steps back onto
  // the break. At offset 0 it returns 0.
  for (int i = 0; i < offset; i = CharAfter(i)) previous = i;
  return previous;
}

int PrgEditText::CaretLine() const {
  const char* t = Text();
  int line = 0;
  for (int i = 0; i < caret_; i = CharAfter(i))
    if (t[i] == kLineBreak) ++line;
  return line;
}

// The column counts bytes: a two-byte character before the caret adds two.
int PrgEditText::CaretColumn() const { return caret_ - LineStart(caret_); }

void PrgEditText::SetCaret(int offset) {
  const int length = TextLength(Text());
  offset = std::clamp(offset, 0, std::min<int>(length, MaxLength()));
  int i = 0;
  while (i < offset) {
    const int next = CharAfter(i);
    // An offset inside a two-byte character falls back to its first byte: with such a character at
    // 0, offset 1 becomes 0.
    if (next > offset) break;
    i = next;
  }
  caret_ = i;
  KeepCaretInView();
}

void PrgEditText::KeepCaretInView() {
  const int line = CaretLine();
  if (line < TopLine()) {
    ScrollTo(line);
  } else if (line >= TopLine() + VisibleLines()) {
    ScrollTo(line - VisibleLines() + 1);
  }
  // Sideways: a caret right of the visible width moves the lines left by
  // the overshoot and one; a caret left of the client's edge moves them back.
  const int x = client.left + kTextInset - HorizontalOffset() + WidthTo(LineStart(caret_), caret_);
  int offset = HorizontalOffset();
  if (x > client.right - 1) {
    // With client.right 100 and x 104 the offset grows by 6, which puts the caret at 98, just
    // inside the edge.
    offset += x - (client.right - 1) + 1;
  } else if (x < client.left + 1) {
    // With client.left 10 and x 7 the offset shrinks by 4 and the caret lands on 11, unless the
    // offset reaches 0 first.
    offset = std::max(0, offset - (client.left + 1 - x));
  }
  if (offset != HorizontalOffset()) {
    GuiMessage scroll(GuiMessage::kHScroll, this);
    scroll.source = this;
    scroll.SetU32(0, static_cast<std::uint32_t>(offset));
    // Sent straight to the base class, which does the scrolling, and only when the offset has
    // changed.
    TextBox::Message(scroll);
  }
}

int PrgEditText::WidthTo(int lineStart, int offset) {
  if (offset <= lineStart) return 0;
  Screen* screen = GuiGetScreen();
  // Without a screen each byte is taken as six pixels wide.
  return screen != nullptr ? screen->TextWidth(Text() + lineStart, Font(), offset - lineStart) : (offset - lineStart) * 6;
}

int PrgEditText::OffsetAtX(int lineStart, int x) {
  const int end = LineEnd(lineStart);
  int offset = lineStart;
  while (offset < end) {
    const int next = CharAfter(offset);
    // The middle of a character decides its side: with characters six wide, x 2 stays before the
    // first and x 3 goes behind it. An x beyond the line gives its end, before the break.
    if (x < (WidthTo(lineStart, offset) + WidthTo(lineStart, next)) / 2) break;
    offset = next;
  }
  return offset;
}

void PrgEditText::Replace(int from, int count, const char* bytes, int n) {
  // A copy, because SetText replaces the text while its old parts are still needed.
  const std::string old = Text() != nullptr ? Text() : "";
  // A change that would be too long is dropped whole: 10 bytes less 2 plus 5 make 13, and with a
  // limit of 12 neither text nor caret changes and no signal is sent.
  if (static_cast<int>(old.size()) - count + n > MaxLength()) return;
  std::string text = old.substr(0, static_cast<std::size_t>(from));
  text.append(bytes, static_cast<std::size_t>(n));
  text.append(old, static_cast<std::size_t>(from + count), std::string::npos);
  SetText(text.c_str());
  caret_ = std::min<int>(from + n, MaxLength());
  KeepCaretInView();
  // Comes last, so a receiver finds text, caret and scrolling already in step.
  SendSignal(kChangedSignal);
}

int PrgEditText::OffsetAt(int x, int y) {
  const int height = std::max(1, LineHeight());
  // A point above the client area counts as the top line.
  int line = TopLine() + std::max(0, y - client.top - kTextInset) / height;
  const char* t = Text();
  const int length = TextLength(t);
  int start = 0;
  for (; line > 0; --line) {
    const int end = LineEnd(start);
    // A point below the last line stays on that line.
    if (end >= length) break;
    start = end + 1;
  }
  // Adding the sideways scroll turns the screen position into a distance from the line's start, as
  // OffsetAtX expects.
  return OffsetAtX(start, x - (client.left + kTextInset) + HorizontalOffset());
}

bool PrgEditText::PlaceOf(int offset, int* x, int* y) {
  const int height = std::max(1, LineHeight());
  int line = 0;
  const char* t = Text();
  for (int i = 0; i < offset; i = CharAfter(i))
    if (t[i] == kLineBreak) ++line;
  if (line < TopLine()) return false;
  *y = client.top + kTextInset + (line - TopLine()) * height;
  // A line that does not fit whole above the bottom edge counts as hidden, so no caret or
  // selection is drawn on it.
  if (*y + height - 1 > client.bottom - 1) return false;
  *x = std::clamp<int>(client.left + kTextInset - HorizontalOffset() + WidthTo(LineStart(offset), offset), client.left,
                       client.right - 1);
  return true;
}

void PrgEditText::Draw() {
  // The base class must draw first: the marks below are inversions, and inverting the same pixels
  // twice would wipe them out.
  TextBox::Draw();
  Screen* screen = GuiGetScreen();
  if (screen == nullptr || !HasStatus(gui_status::kVisible) || Text() == nullptr) return;
  const int height = std::max(1, LineHeight());
  if (HasSelection()) {
    // Each selected part of a line, from its start (or the selection's) to
    // its end (or the selection's), inverted.
    int from = SelectionStart();
    const int to = SelectionEnd();
    while (from < to) {
      const int end = std::min(LineEnd(from), to);
      int x1 = 0;
      int y = 0;
      int x2 = 0;
      int y2 = 0;
      if (PlaceOf(from, &x1, &y) && PlaceOf(end, &x2, &y2) && x2 > x1)
        for (int row = 0; row < height; ++row) screen->InvertHorizontalLineRaw(x1, x2 - 1, y + row);
      // Steps over the break. In "ab", break, "cd" a selection from 1 to 5 is drawn as 1 to 2 and
      // then 3 to 5.
      from = end + 1;
    }
    return;
  }
  GuiRoot* root = GuiGetRoot();
  int x = 0;
  int y = 0;
  if (root != nullptr && root->Focus() == this && PlaceOf(caret_, &x, &y))
    screen->InvertVerticalLineRaw(y, y + height - 2, x);
}

// Gives the offset a cursor key leads to without moving the caret, or -1 for other keys. At the
// text's edge it returns the caret's own place, so the key still counts as handled.
int PrgEditText::CaretKeyTarget(std::uint16_t code) {
  const int length = TextLength(Text());
  switch (code) {
    case gui_key::kHome:
      return LineStart(caret_);
    case gui_key::kEnd:
      return LineEnd(caret_);
    case gui_key::kLeft:
      return CharBefore(caret_);
    case gui_key::kRight:
      return CharAfter(caret_);
    case gui_key::kUp:
    case gui_key::kDown: {
      const int start = LineStart(caret_);
      // Up and down keep the distance in pixels, not the column, so the caret stays under its
      // place with letters of unequal width.
      const int x = WidthTo(start, caret_);
      int target = 0;
      if (code == gui_key::kUp) {
        if (start == 0) return caret_;
        // start - 1 is the break that ends the line above and belongs to it. From offset 4 in
        // "ab", break, "cd", the line starts at 3, LineStart(2) gives 0 and the caret goes to 1.
        target = LineStart(start - 1);
      } else {
        const int end = LineEnd(caret_);
        if (end >= length) return caret_;
        target = end + 1;
      }
      return OffsetAtX(target, x);
    }
    default:
      return -1;
  }
}

void PrgEditText::DeleteSelection() {
  if (!HasSelection()) return;
  const int from = SelectionStart();
  const int count = SelectionEnd() - from;
  // Start and count are read first because they depend on the anchor; an anchor left set would
  // form a new selection once Replace moves the caret.
  anchor_ = -1;
  Replace(from, count, "", 0);
}

void PrgEditText::Copy() {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr || !HasSelection()) return;
  const std::string selected(Text() + SelectionStart(), static_cast<std::size_t>(SelectionEnd() - SelectionStart()));
  root->SetClipboardText(selected.c_str());
}

void PrgEditText::Paste() {
  GuiRoot* root = GuiGetRoot();
  const char* pasted = root != nullptr ? root->ClipboardText() : nullptr;
  if (pasted == nullptr || pasted[0] == '\0') return;
  const int n = TextLength(pasted);
  if (HasSelection()) {
    const int from = SelectionStart();
    const int count = SelectionEnd() - from;
    anchor_ = -1;
    // One Replace for both steps: the bytes taken out count towards the room, and the change is
    // signalled once.
    Replace(from, count, pasted, n);
    return;
  }
  // Inserted only when the text keeps room for it.
  if (TextLength(Text()) + n + 2 > MaxLength()) return;
  // Without a selection two bytes must stay free: at 90 bytes with a limit of 100, a paste of 8
  // goes in and one of 10 is dropped.
  Replace(caret_, 0, pasted, n);
}

bool PrgEditText::ShiftKey(std::uint16_t code) {
  if (code == gui_key::kEnd) return false;
  const int target = CaretKeyTarget(code);
  if (target < 0) return false;
  // The anchor is set before the caret moves and only for a new selection; further shifted keys
  // move just the caret's end.
  if (!HasSelection()) anchor_ = caret_;
  SetCaret(target);
  return true;
}

bool PrgEditText::Key(std::uint16_t code) {
  const int length = TextLength(Text());
  // Enter and Backspace are taken out of the text codes because they have their own cases below.
  const bool text = GuiIsTextCode(code) && code != gui_key::kEnter && code != gui_key::kBackspace;
  if (!HasSelection()) anchor_ = -1;  // an anchor left where the caret is
  if (HasSelection()) {
    if (code == 604 || code == 605) return false;
    if (text || code == gui_key::kDelete || code == gui_key::kBackspace || code == gui_key::kEnter) {
      DeleteSelection();
      // Delete and Backspace end with the selection gone; going on would remove one more
      // character. Text and Enter go on and are inserted where it began.
      if (code == gui_key::kDelete || code == gui_key::kBackspace) return true;
    } else if (CaretKeyTarget(code) >= 0) {
      anchor_ = -1;
    }
  }
  if (text) {
    char bytes[2];
    int n = 0;
    // The high byte is the lead byte and must come first.
    if (GuiIsTwoByteCode(code)) bytes[n++] = static_cast<char>(code >> 8);
    bytes[n++] = static_cast<char>(code & 0xFF);
    Replace(caret_, 0, bytes, n);
    return true;
  }
  switch (code) {
    case gui_key::kEnter: {
      const char lineBreak = kLineBreak;
      Replace(caret_, 0, &lineBreak, 1);
      return true;
    }
    case gui_key::kDelete:
      // The count comes from CharAfter, so a two-byte character goes whole; at the text's end the
      // key is handled without a change.
      if (caret_ < length) Replace(caret_, CharAfter(caret_) - caret_, "", 0);
      return true;
    case gui_key::kBackspace:
      if (caret_ > 0) {
        const int before = CharBefore(caret_);
        Replace(before, caret_ - before, "", 0);
      }
      return true;
    default: {
      const int target = CaretKeyTarget(code);
      if (target < 0) return false;
      SetCaret(target);
      return true;
    }
  }
}

std::uint16_t PrgEditText::Message(GuiMessage& m) {
  // Keys edit only while the caret or a selection is shown.
  if (m.type == GuiMessage::kKey && (style & kEditable) != 0 && ((state_ & kCaretShown) != 0 || HasSelection())) {
    const bool shift = (m.Modifiers() & 0x07) != 0;
    // A key that neither method takes goes on through the switch to the base class.
    if (shift ? ShiftKey(m.code) : Key(m.code)) {
      InvalidateRect(bounds);
      Draw();
      return 0;
    }
  }
  switch (m.type) {
    case GuiMessage::kCut:
      // Copy must come first, since deleting ends the selection it reads.
      Copy();
      DeleteSelection();
      return 0;
    case GuiMessage::kCopy:
      Copy();
      return 0;
    case GuiMessage::kPaste:
      Paste();
      InvalidateRect(bounds);
      Draw();
      return 0;
    case GuiMessage::kPenDown: {
      anchor_ = -1;
      SetCaret(OffsetAt(m.X(), m.Y()));
      // Set after the caret is placed: anchor and caret are equal, so nothing is selected until
      // the pen moves.
      anchor_ = caret_;
      state_ |= kDragging;
      // The capture keeps the pen's moves coming here when it leaves the box, which the scrolling
      // below relies on.
      if (GuiRoot* root = GuiGetRoot()) root->CapturePointer(this);
      return 0;
    }
    case GuiMessage::kPenMove:
      if ((state_ & kDragging) == 0) break;
      // Each move above the client area scrolls one line before the caret is placed, so the
      // selection can grow past the visible text.
      if (m.Y() < client.top && TopLine() > 0) LineUp();
      SetCaret(OffsetAt(m.X(), m.Y()));
      InvalidateRect(bounds);
      Draw();
      return 0;
    case GuiMessage::kPenUp:
      if ((state_ & kDragging) == 0) break;
      state_ &= static_cast<std::uint16_t>(~kDragging);
      if (GuiRoot* root = GuiGetRoot()) root->ReleasePointer(this);
      // A tap without a drag leaves only a caret.
      if (anchor_ == caret_) anchor_ = -1;
      return 0;
    case GuiMessage::kSaveState:
      if (auto* holder = m.Pointer<GuiMementoHolder>()) holder->memento.reset(PrgEditTextMemento(this).Clone());
      return 0;
    case GuiMessage::kFocusLost:
      anchor_ = -1;
      // With caret and selection gone, keys no longer edit until the focus returns.
      state_ &= static_cast<std::uint16_t>(~kCaretShown);
      break;
    case GuiMessage::kFocusGained:
      if ((state_ & kKeepCaretOnFocus) == 0) {
        // Coming back to a text whose caret sits at its very start puts the
        // caret at the end, where typing usually goes on.
        if (TextLength(Text()) == 0 || caret_ == 0) SetCaret(TextLength(Text()));
      }
      state_ |= kCaretShown;
      // A read-only text is selected whole.
      if ((style & kReadOnly) != 0 && TextLength(Text()) != 0) {
        // With the anchor at 0 and the caret at the end, Copy takes the whole text.
        anchor_ = 0;
        caret_ = TextLength(Text());
      }
      break;
    default:
      break;
  }
  return TextBox::Message(m);
}

PrgEditTextMemento::PrgEditTextMemento(PrgEditText* widget) : target_(widget) {
  if (widget == nullptr) return;
  caret_ = widget->caret_;
  anchor_ = widget->anchor_;
  topLine_ = widget->TopLine();
  textLength_ = TextLength(widget->Text());
}

void PrgEditTextMemento::Restore() {
  // The offsets were saved for a text of the saved length; in a shorter one they could lie past
  // its end, so nothing is restored.
  if (target_ == nullptr || TextLength(target_->Text()) != textLength_) return;
  target_->ScrollTo(topLine_);
  // Set directly: SetCaret would bring the caret into view and could undo the top line just
  // restored.
  target_->caret_ = caret_;
  target_->anchor_ = anchor_;
}
